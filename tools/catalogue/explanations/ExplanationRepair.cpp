/*
 * Repairs catalogue explanations: it finds cross-reference-only explanations, follows them through
 * a caller-supplied lookup, strips notes that name the idiom itself, and removes blanks before
 * English semicolons. Unnumbered helpers spot sense numbers such as "2." and renumber the lines
 * that are left, which withoutSelfNames uses after dropping notes. referenceForms supplies the
 * spellings an idiom is compared under, so withoutSelfNames depends on the same toSimplified
 * conversion that the caller uses elsewhere.
 */
#include "tools/catalogue/explanations/ExplanationRepair.h"

#include <QRegularExpression>
#include <QSet>

namespace qcat {

namespace {

// A note that names other forms of the word: 亦作“甲”、“乙”。 or 同“甲”。
const QRegularExpression &nameNote()
{
    // Capture 1 is the note word, capture 2 the run of quoted names (each optionally followed by
    // 、), and capture 3 an optional closing mark that is kept or dropped with the note.
    static const QRegularExpression Note(
        QStringLiteral("(亦作|也作|又作|参见|见|同)((?:“[^“”]+”、?)+)([。；]?)"));
    return Note;
}

bool isSenseNumber(QStringView line)
{
    qsizetype digits = 0;
    while (digits < line.size() && line.at(digits).isDigit())
        ++digits;
    // A sense number is one or more digits followed by a dot: "2.x" qualifies, while "2", ".x" and
    // "2x" do not.
    return digits > 0 && digits < line.size() && line.at(digits) == u'.';
}

QString withoutSenseNumber(const QString &line)
{
    return isSenseNumber(line) ? line.mid(line.indexOf(u'.') + 1) : line;
}

// Numbers the senses 1., 2., ... again; one sense alone keeps no number.
QString renumbered(const QStringList &lines)
{
    // The count of numbered lines is taken first, because a lone sense loses its number: "2.a"
    // becomes "a", while "1.a","3.b" become "1.a","2.b".
    qsizetype numbered = 0;
    for (const QString &line : lines)
        numbered += isSenseNumber(line) ? 1 : 0;
    QStringList result;
    int next = 1;
    for (const QString &line : lines) {
        if (!isSenseNumber(line))
            result.append(line);
        else if (numbered == 1)
            result.append(withoutSenseNumber(line));
        else
            result.append(QString::number(next++) + QLatin1Char('.') + withoutSenseNumber(line));
    }
    return result.join(QLatin1Char('\n'));
}

} // namespace

std::optional<QString> ExplanationRepair::referenceOf(const QString &explanation)
{
    static const QRegularExpression Reference(
        QStringLiteral("^(?:参见|见|同|亦作|也作)(?:“([^“”]+)”|〖([^〖〗]+)〗)。?$"));
    const QRegularExpressionMatch match = Reference.match(explanation.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // Only one of the two alternatives can match, so an empty capture 1 means the 〖〗 form supplied
    // the name.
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
    // A reference to the idiom itself carries nothing, so the whole explanation is dropped.
    if (*target == idiom)
        return std::nullopt;
    // Seeding the set with the idiom makes a chain that returns to it count as a loop.
    QSet<QString> seen{idiom};
    std::optional<QString> text;
    while (target && !seen.contains(*target)) {
        seen.insert(*target);
        text = lookup(*target);
        if (!text)
            break;
        target = referenceOf(*text);
    }
    // A null text means a lookup failed, and a non-null target means the loop stopped on a
    // repeated word; either leaves the original unchanged.
    if (!text || target) {
        unresolved = true;
        return explanation;
    }
    // Only the final explanation of the chain is appended, not the intermediate references.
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
    // The variant replacement runs after toSimplified, so it affects only this third form.
    QString simplified = toSimplified(plain);
    for (const auto &[variant, standard] : Variants)
        simplified.replace(variant, standard);
    forms.append(simplified);
    forms.removeDuplicates();
    // Chopping a word that is just "。" yields an empty form, which is removed here.
    forms.removeAll(QString());
    return forms;
}

std::optional<QString>
ExplanationRepair::withoutSelfNames(const QString &idiom, const QString &explanation,
                                    const std::function<QString(const QString &)> &toSimplified)
{
    static const QRegularExpression Name(QStringLiteral("“([^“”]+)”"));
    QStringList lines;
    bool dropped = false;
    for (const QString &line : explanation.split(QLatin1Char('\n'))) {
        QString kept;
        qsizetype last = 0;
        QRegularExpressionMatchIterator notes = nameNote().globalMatch(line);
        while (notes.hasNext()) {
            const QRegularExpressionMatch note = notes.next();
            QStringList others;
            int named = 0;
            QRegularExpressionMatchIterator names = Name.globalMatch(note.captured(2));
            while (names.hasNext()) {
                const QString name = names.next().captured(1);
                ++named;
                // A name is dropped when any of its forms equals the idiom exactly.
                if (!referenceForms(name, toSimplified).contains(idiom))
                    others.append(QStringLiteral("“%1”").arg(name));
            }
            kept += QStringView(line).sliced(last, note.capturedStart() - last);
            if (!others.isEmpty())
                kept += note.captured(1) + others.join(u'、') + note.captured(3);
            dropped = dropped || others.size() != named;
            last = note.capturedEnd();
        }
        kept += QStringView(line).sliced(last);
        // A line reduced to a bare sense number or blanks is dropped entirely.
        if (!withoutSenseNumber(kept).trimmed().isEmpty())
            lines.append(kept);
    }
    // An explanation with nothing removed is returned as-is, so its numbering is never touched.
    if (!dropped)
        return explanation;
    if (lines.isEmpty())
        return std::nullopt;
    return renumbered(lines);
}

QString ExplanationRepair::tidiedEnglish(QString line)
{
    static const QRegularExpression BlankBeforeSemicolon(QStringLiteral("\\s+;"));
    // For example, "to go  ; to leave" becomes "to go; to leave".
    return line.replace(BlankBeforeSemicolon, QStringLiteral(";"));
}

} // namespace qcat
