/*
 * Loads pinyin-pro's complete.json into a hash from word or character to its tone-marked reading.
 * Only the first element of each [reading, frequency] array is kept, and the frequency is dropped.
 * Every entry must start with a non-blank string, or the whole file is refused.
 */
#include "tools/catalogue/sources/PinyinProReadings.h"

#include "tools/catalogue/CatalogueError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qcat {

PinyinProReadings PinyinProReadings::read(const QString &completeJsonPath)
{
    QFile file(completeJsonPath);
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogueError::inFile(completeJsonPath,
                                     QStringLiteral("cannot read: %1").arg(file.errorString()));
    return parse(completeJsonPath, file.readAll());
}

PinyinProReadings PinyinProReadings::parse(const QString &path, const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw CatalogueError::inFile(
            path,
            QStringLiteral("not JSON at byte %1: %2").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        throw CatalogueError::inFile(path, QStringLiteral("not a JSON object of readings"));
    PinyinProReadings readings;
    const QJsonObject entries = document.object();
    readings.m_readings.reserve(entries.size());
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
        // A value that is not an array becomes an empty one, whose first element is undefined and
        // so fails the string check below.
        const QJsonValue reading = entry.value().toArray().at(0);
        if (!reading.isString() || reading.toString().trimmed().isEmpty())
            throw CatalogueError::inFile(
                path, QStringLiteral("entry \"%1\" is not [reading, frequency]").arg(entry.key()));
        // simplified trims and collapses inner whitespace, e.g. " yì  xīn " becomes "yì xīn".
        readings.m_readings.insert(entry.key(), reading.toString().simplified());
    }
    return readings;
}

std::optional<QString> PinyinProReadings::readingOf(const QString &wordOrCharacter) const
{
    const auto found = m_readings.constFind(wordOrCharacter);
    if (found == m_readings.cend())
        return std::nullopt;
    return *found;
}

} // namespace qcat
