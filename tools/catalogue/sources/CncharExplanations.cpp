#include "tools/catalogue/sources/CncharExplanations.h"

#include "tools/catalogue/CatalogueError.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStringList>
#include <algorithm>

namespace qcat {

namespace {

QStringList nonEmptyLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

// The source's small-form punctuation (﹐﹑﹕﹔) as the ordinary full-width marks.
QString withFullWidthPunctuation(QString text)
{
    static const std::pair<QChar, QChar> Replacements[] = {
        {u'﹐', u'，'}, {u'﹑', u'、'}, {u'﹕', u'：'}, {u'﹔', u'；'}};
    for (const auto &[small, full] : Replacements)
        text.replace(small, full);
    return text;
}

// "◇" runs a source quotation into what later usage made of it: it becomes a line break.
QString withRunOnsBroken(const QString &text)
{
    QString broken = text;
    broken.replace(QStringLiteral("◇"), QStringLiteral("\n"));
    return broken;
}

// Straight quotes that pair up in a line become “…” (and ‘…’ inside); an odd count is left.
QString withCurlyQuotes(QString line, QChar straight, QChar opening, QChar closing)
{
    if (line.count(straight) % 2 != 0)
        return line;
    bool open = false;
    for (QChar &c : line) {
        if (c == straight) {
            c = open ? closing : opening;
            open = !open;
        }
    }
    return line;
}

bool isClauseBreak(QChar c)
{
    return QStringView(u"。，；：！？、“”《》（）\"'()").contains(c);
}

bool isSentenceEnd(QChar c)
{
    return QStringView(u"。！？!?").contains(c);
}

// Words after which the source dropped the “ of a quoted word: 同“旁”, 通“傲”, 亦作“…”, 用“…”比喻.
bool opensQuotedWord(QChar c)
{
    return QStringView(u"同通见作即称为以用与或").contains(c);
}

// Where the “ of the unmatched ” at closing belongs, or -1 when it cannot be told for sure:
// - a quoted sentence ("…矣。”") opens after the title it is quoted from: 《老子》“…”, or
//   《可叹》诗“…”;
// - a quoted word opens after the first of 同, 通, 见, 作, ... in its clause (or in the clause
//   before, for a word that holds a comma), or right after a "”、" that ends the word before it
//   (亦作“甲”、“乙”).
qsizetype missingOpeningQuote(const QString &line, qsizetype closing)
{
    if (closing > 0 && isSentenceEnd(line.at(closing - 1))) {
        const qsizetype title = line.lastIndexOf(u'》', closing);
        if (title < 0)
            return -1;
        const QStringView quoted = QStringView(line).sliced(title + 1, closing - title - 1);
        if (quoted.contains(u'“') || quoted.contains(u'”'))
            return -1;
        qsizetype at = title + 1;
        while (at < closing && QStringView(u"诗词曰云载").contains(line.at(at)))
            ++at;
        return at;
    }
    // The word's own clause first, then the clause before it when the word holds a comma.
    qsizetype end = closing;
    for (int clause = 0; clause < 2; ++clause) {
        qsizetype start = end;
        while (start > 0 && closing - start < 14 && !isClauseBreak(line.at(start - 1)))
            --start;
        if (start >= 2 && line.at(start - 1) == u'、' && line.at(start - 2) == u'”' &&
            start < closing)
            return start;
        for (qsizetype at = start; at < std::min(end, closing - 1); ++at) {
            if (opensQuotedWord(line.at(at)))
                return at + 1;
        }
        if (start == 0 || line.at(start - 1) != u'，')
            break;
        end = start - 1;
    }
    return -1;
}

// Puts back the “ that the source lost before many quoted words and sentences.
QString withOpeningQuotesRestored(QString line)
{
    int open = 0;
    for (qsizetype at = 0; at < line.size(); ++at) {
        if (line.at(at) == u'“') {
            ++open;
        } else if (line.at(at) == u'”') {
            if (open > 0) {
                --open;
                continue;
            }
            const qsizetype opening = missingOpeningQuote(line, at);
            if (opening >= 0) {
                line.insert(opening, u'“');
                ++at;
            }
        }
    }
    return line;
}

QString tidiedLine(QString line)
{
    line = withCurlyQuotes(line, u'"', u'“', u'”');
    line = withCurlyQuotes(line, u'\'', u'‘', u'’');
    return withOpeningQuotesRestored(line);
}

} // namespace

QString CncharExplanations::tidied(const QString &raw)
{
    QStringList lines = nonEmptyLines(withRunOnsBroken(withFullWidthPunctuation(raw)));
    if (lines.isEmpty())
        return {};
    const bool severalSenses = lines.size() > 1 && lines.at(1).startsWith(QLatin1String("2."));
    if (!severalSenses && lines.first().startsWith(QLatin1String("1.")))
        lines.first() = lines.first().mid(2).trimmed();
    for (QString &line : lines)
        line = tidiedLine(line);
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> CncharExplanations::explanationOf(const QString &word)
{
    if (word.isEmpty())
        return std::nullopt;
    const QJsonValue value = fileFor(firstCharacterOf(word)).value(word);
    if (!value.isString())
        return std::nullopt;
    const QString text = tidied(value.toString());
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QStringList CncharExplanations::wordsStartingWith(const QString &firstCharacter)
{
    return fileFor(firstCharacter).keys();
}

QStringList CncharExplanations::rawTextsStartingWith(const QString &firstCharacter)
{
    QStringList texts;
    const QJsonObject &entries = fileFor(firstCharacter);
    texts.reserve(entries.size());
    for (auto it = entries.begin(); it != entries.end(); ++it)
        texts.append(it.value().toString());
    return texts;
}

QString CncharExplanations::rawExplanationOf(const QString &word)
{
    if (word.isEmpty())
        return {};
    return fileFor(firstCharacterOf(word)).value(word).toString();
}

bool CncharExplanations::hasWord(const QString &word)
{
    return !word.isEmpty() && fileFor(firstCharacterOf(word)).contains(word);
}

QString CncharExplanations::firstCharacterOf(const QString &word)
{
    if (word.size() >= 2 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate())
        return word.left(2);
    return word.left(1);
}

const QJsonObject &CncharExplanations::fileFor(const QString &firstCharacter)
{
    if (const auto known = m_files.constFind(firstCharacter); known != m_files.cend())
        return *known;
    QJsonObject entries;
    // The name comes from an idiom's first character; one that could leave the folder is never
    // looked up.
    const bool plainName =
        firstCharacter != QLatin1String(".") && !firstCharacter.contains(QLatin1Char('/'));
    const QString path = QDir(m_folder).filePath(firstCharacter + QLatin1String(".json"));
    QFile file(path);
    if (plainName && file.open(QIODevice::ReadOnly)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw CatalogueError::inFile(
                path,
                QStringLiteral("not a JSON object of explanations: %1").arg(error.errorString()));
        entries = document.object();
    }
    return *m_files.insert(firstCharacter, entries);
}

} // namespace qcat
