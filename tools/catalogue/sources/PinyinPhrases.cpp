/*
 * Reads the phrases_dict literal of the pinyin package's script one line at a time, without a
 * JavaScript parser. parse finds the opening line, then feeds each following line to parseLine
 * until a line starting with }; closes the object. Each line's array of per-character readings is
 * parsed as JSON on its own, and only the first reading of each character is kept. readingOf looks
 * phrases up by exact text.
 */
#include "tools/catalogue/sources/PinyinPhrases.h"

#include "tools/catalogue/CatalogueError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace qcat {

namespace {

const QString DictionaryStart = QStringLiteral("const phrases_dict = {");

// "朝令暮改": [["zhāo"], ["lìng"]],  ->  the phrase and its first readings; false when the line
// is not of that form.
bool parseLine(QStringView line, QString &phrase, QStringList &syllables)
{
    // Example: "朝令暮改": [["zhāo"], ["lìng"]], loses its comma, colon is 5 (the quote before ": "),
    // the phrase is the four characters and the JSON starts at index 8. colon < 2 refuses the
    // empty phrase "".
    line = line.trimmed();
    if (line.endsWith(u','))
        line.chop(1);
    const qsizetype colon = line.indexOf(u"\": ");
    if (!line.startsWith(u'"') || colon < 2)
        return false;
    phrase = line.mid(1, colon - 1).toString();
    const QJsonDocument readings = QJsonDocument::fromJson(line.mid(colon + 3).toUtf8());
    if (!readings.isArray() || phrase.isEmpty())
        return false;
    syllables.clear();
    for (const QJsonValue &character : readings.array()) {
        // A character whose entry is not a non-empty array of strings makes the whole line
        // invalid.
        const QString first = character.toArray().at(0).toString().trimmed();
        if (first.isEmpty())
            return false;
        syllables.append(first);
    }
    return !syllables.isEmpty();
}

} // namespace

PinyinPhrases PinyinPhrases::read(const QString &scriptPath)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogueError::inFile(scriptPath,
                                     QStringLiteral("cannot read: %1").arg(file.errorString()));
    return parse(scriptPath, QString::fromUtf8(file.readAll()));
}

PinyinPhrases PinyinPhrases::parse(const QString &path, const QString &script)
{
    const qsizetype start = script.indexOf(DictionaryStart);
    if (start < 0)
        throw CatalogueError::inFile(
            path, QStringLiteral("no phrase dictionary (%1) in the script").arg(DictionaryStart));
    PinyinPhrases phrases;
    // Counts the line that holds the opening brace; each loop step then moves on one line, so
    // errors name the file's line, counted from 1. Anything after the brace on that same line is
    // skipped.
    qsizetype lineNumber = script.left(start).count(QLatin1Char('\n')) + 1;
    qsizetype lineStart = script.indexOf(QLatin1Char('\n'), start);
    while (lineStart >= 0) {
        ++lineStart;
        ++lineNumber;
        const qsizetype lineEnd = script.indexOf(QLatin1Char('\n'), lineStart);
        const QStringView line =
            QStringView(script).mid(lineStart, lineEnd < 0 ? -1 : lineEnd - lineStart).trimmed();
        // When no newline follows, lineStart becomes -1 and the loop ends after this line; ending
        // that way without }; is an error.
        lineStart = lineEnd;
        if (line.startsWith(u"};"))
            return phrases;
        if (line.isEmpty())
            continue;
        QString phrase;
        QStringList syllables;
        if (!parseLine(line, phrase, syllables))
            throw CatalogueError::inFile(
                path, QStringLiteral("line %1 is not a phrase and its readings").arg(lineNumber));
        // A phrase given twice keeps the later readings.
        phrases.m_phrases.insert(phrase, syllables);
    }
    throw CatalogueError::inFile(path, QStringLiteral("the phrase dictionary is not closed"));
}

std::optional<QStringList> PinyinPhrases::readingOf(const QString &phrase) const
{
    const auto found = m_phrases.constFind(phrase);
    if (found == m_phrases.cend())
        return std::nullopt;
    return *found;
}

} // namespace qcat
