#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace qcat {

// The readings of the @pinyin-pro/data npm package: json/complete.json maps words and single
// characters to [tone-marked reading, frequency], e.g. "一心一意": ["yì xīn yí yì", 2.31e-10].
// Readings follow speech: the tone changes of 一 and 不 are in them.
class PinyinProReadings
{
public:
    static constexpr char DataFile[] = "json/complete.json";

    PinyinProReadings() = default;

    // Throws CatalogueError ("path: reason") for a file that is not a JSON object of
    // [reading, frequency] entries.
    [[nodiscard]] static PinyinProReadings read(const QString &completeJsonPath);
    [[nodiscard]] static PinyinProReadings parse(const QString &path, const QByteArray &json);

    [[nodiscard]] std::optional<QString> readingOf(const QString &wordOrCharacter) const;
    [[nodiscard]] const QHash<QString, QString> &all() const { return m_readings; }

private:
    QHash<QString, QString> m_readings;
};

} // namespace qcat
