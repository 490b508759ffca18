#include "tools/ExplanationRepair.h"

#include <QRegularExpression>
#include <QSet>

namespace qcat {

namespace {

bool isHan(QChar c)
{
    return (c >= QChar(0x4E00) && c <= QChar(0x9FFF)) ||
           (c >= QChar(0x3400) && c <= QChar(0x4DBF)) || c.isSurrogate();
}

// The start of the first clause's glossed word: the longest run of idiom characters at the start
// of clause that is also a piece of the idiom at or after from, and its place in the idiom.
struct GlossedWord
{
    qsizetype length = 0;
    qsizetype place = -1;
};

GlossedWord glossedWordOf(const QString &idiom, QStringView clause, qsizetype from)
{
    for (qsizetype length = std::min<qsizetype>(clause.size() - 1, idiom.size() - 1); length > 0;
         --length) {
        const qsizetype place = idiom.indexOf(clause.left(length), from);
        if (place >= 0)
            return {length, place};
    }
    return {};
}

} // namespace

std::optional<QString> ExplanationRepair::referenceOf(const QString &explanation)
{
    static const QRegularExpression Reference(
        QStringLiteral("^(?:参见|见|同)(?:“([^“”]+)”|〖([^〖〗]+)〗)。?$"));
    const QRegularExpressionMatch match = Reference.match(explanation.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
}

std::optional<QString>
ExplanationRepair::followed(const QString &idiom, const QString &explanation,
                            const std::function<std::optional<QString>(const QString &)> &lookup,
                            bool &unresolved)
{
    unresolved = false;
    std::optional<QString> target = referenceOf(explanation);
    if (!target)
        return explanation;
    if (*target == idiom)
        return std::nullopt;
    QSet<QString> seen{idiom};
    std::optional<QString> text;
    while (target && !seen.contains(*target)) {
        seen.insert(*target);
        text = lookup(*target);
        if (!text)
            break;
        target = referenceOf(*text);
    }
    if (!text || target) {
        unresolved = true;
        return explanation;
    }
    return explanation + QLatin1Char('\n') + *text;
}

QStringList
ExplanationRepair::referenceForms(const QString &word,
                                  const std::function<QString(const QString &)> &toSimplified)
{
    QStringList forms{word};
    QString plain = word;
    if (plain.endsWith(u'。'))
        plain.chop(1);
    forms.append(plain);
    // Variant characters of the source that the conversion to simplified characters leaves: the
    // Japanese form of 髮, the variant of 飲, and 馀, which the standard now writes 余.
    static const QList<std::pair<QChar, QChar>> Variants{
        {u'髪', u'发'}, {u'飮', u'饮'}, {u'馀', u'余'}};
    QString simplified = toSimplified(plain);
    for (const auto &[variant, standard] : Variants)
        simplified.replace(variant, standard);
    forms.append(simplified);
    forms.removeDuplicates();
    forms.removeAll(QString());
    return forms;
}

QString ExplanationRepair::withGlossColons(const QString &idiom, const QString &explanation)
{
    // The leading clauses (ended by ；or 。) that each start with a piece of the idiom, in the
    // idiom's order, followed by the gloss itself.
    QList<qsizetype> colonsAt;
    qsizetype longest = 0;
    qsizetype from = 0;
    qsizetype clauseStart = 0;
    while (clauseStart < explanation.size()) {
        qsizetype clauseEnd = clauseStart;
        while (clauseEnd < explanation.size() && explanation.at(clauseEnd) != u'；' &&
               explanation.at(clauseEnd) != u'。' && explanation.at(clauseEnd) != u'\n')
            ++clauseEnd;
        const QStringView clause =
            QStringView(explanation).sliced(clauseStart, clauseEnd - clauseStart);
        const GlossedWord word = glossedWordOf(idiom, clause, from);
        if (word.length == 0 || clause.contains(u'：') || clause.contains(u':') ||
            !(isHan(clause.at(word.length)) || clause.at(word.length) == u'“'))
            break;
        colonsAt.append(clauseStart + word.length);
        longest = std::max(longest, word.length);
        from = word.place;
        if (clauseEnd >= explanation.size() || explanation.at(clauseEnd) == u'\n')
            break;
        clauseStart = clauseEnd + 1;
    }
    // One glossed clause alone is certain only for a word of two characters or more that does
    // not open the idiom: an explanation often starts by repeating the idiom's first word.
    if (colonsAt.size() == 1 && (longest < 2 || from == 0))
        return explanation;
    QString repaired = explanation;
    for (qsizetype i = colonsAt.size() - 1; i >= 0; --i)
        repaired.insert(colonsAt.at(i), u'：');
    return repaired;
}

QString ExplanationRepair::withFullWidthBetweenHan(QString text)
{
    static const QString HalfWidth = QStringLiteral(";?(),");
    static const QString FullWidth = QStringLiteral("；？（），");
    for (qsizetype at = 1; at + 1 < text.size(); ++at) {
        const qsizetype mark = HalfWidth.indexOf(text.at(at));
        if (mark >= 0 && isHan(text.at(at - 1)) && isHan(text.at(at + 1)))
            text[at] = FullWidth.at(mark);
    }
    return text;
}

QString ExplanationRepair::withoutGarble(const QString &text, QStringList &removed)
{
    // A lost character left its code in hex before a full-width mark, after a character or a
    // mark ("涅fd21！", "，c07d＞"); where the bytes after it were decoded out of step, they ran on
    // as characters up to a full-width < or > ("fd21！本辰纭＜"). Bytes read in the wrong encoding
    // show as characters of blocks that Chinese prose never uses (box drawing, kana, numbers in
    // brackets or with a stop, Roman numerals, private use; not ・ and ー, which stand for · and
    // —), with the odd ideograph between them ("汉┦椤ぱ钽⒋"): the run from the first such
    // character to the last, up to three ideographs apart, is one piece. The circled numbers ①②
    // that number senses are not among them.
    static const QString Odd =
        QStringLiteral("[\\x{E000}-\\x{F8FF}\\x{2150}-\\x{218F}"
                       "\\x{2474}-\\x{249B}\\x{2500}-\\x{257F}"
                       "\\x{3040}-\\x{30FA}\\x{30FD}-\\x{30FF}\\x{3220}-\\x{3243}]");
    static const QString Han = QStringLiteral("[\\x{3400}-\\x{9FFF}]");
    static const QRegularExpression Garble(
        QStringLiteral("(?<=%1|%3)[0-9a-f]{4}[！＜＞](?:%1{0,4}[＜＞])?|%2(?:%1{0,3}%2)*")
            .arg(Han, Odd, QStringLiteral("[\\x{3000}-\\x{303F}\\x{FF00}-\\x{FF65}]")));
    QString repaired;
    qsizetype last = 0;
    QRegularExpressionMatchIterator matches = Garble.globalMatch(text);
    if (!matches.hasNext())
        return text;
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        repaired += QStringView(text).sliced(last, match.capturedStart() - last);
        removed.append(match.captured());
        last = match.capturedEnd();
    }
    return repaired + QStringView(text).sliced(last);
}

QString ExplanationRepair::tidiedEnglish(QString line)
{
    static const QRegularExpression BlankBeforeSemicolon(QStringLiteral("\\s+;"));
    return line.replace(BlankBeforeSemicolon, QStringLiteral(";"));
}

} // namespace qcat
