/*
 * Looks up a word's Chinese explanation in a folder of JSON files, one per first character, each
 * an object that maps words to raw explanation text. explanationOf picks the file by the word's
 * first character and takes the word's string value. fileFor loads each file once and caches it in
 * m_files; a missing or unopenable file is cached as an empty object. tidied then trims the text.
 */
#include "tools/CncharExplanations.h"

#include "tools/CatalogueError.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStringList>

namespace qcat {

namespace {

QString firstCharacterOf(const QString &word)
{
    // A character outside the Basic Multilingual Plane takes two UTF-16 units, so the whole
    // surrogate pair is kept to name its file.
    if (word.size() >= 2 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate())
        return word.left(2);
    return word.left(1);
}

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

} // namespace

QString CncharExplanations::tidied(const QString &raw)
{
    QStringList lines = nonEmptyLines(raw);
    if (lines.isEmpty())
        return {};
    // A single sense numbered "1." loses its number, so "1. 比喻…" on one line becomes "比喻…". When
    // the second line starts with "2.", every number is kept.
    const bool severalSenses = lines.size() > 1 && lines.at(1).startsWith(QLatin1String("2."));
    if (!severalSenses && lines.first().startsWith(QLatin1String("1.")))
        lines.first() = lines.first().mid(2).trimmed();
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
    // Empty objects are cached too, so each first character's file is opened at most once.
    return *m_files.insert(firstCharacter, entries);
}

} // namespace qcat
