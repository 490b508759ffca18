#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace qcat {

// The reviewed readings that the rules of the data cannot decide, kept in the repository as
// tools/catalogue/rules/reading-corrections.tsv and built into the builder: a row per idiom,
//     idiom <TAB> tone-marked syllables, one per character <TAB> the reason
// Lines starting with "#" and empty lines are comments.
class ReadingCorrections
{
public:
    ReadingCorrections() = default;

    // The table built into the builder.
    [[nodiscard]] static const ReadingCorrections &builtIn();

    // Throws CatalogueError naming the line of a row without three fields, without a reason, or
    // whose syllables do not match its characters one to one or carry a capital, or a second row
    // for an idiom.
    [[nodiscard]] static ReadingCorrections parse(const QString &name, const QString &text);

    [[nodiscard]] std::optional<QStringList> readingOf(const QString &idiom) const;
    [[nodiscard]] qsizetype size() const { return m_readings.size(); }

private:
    QHash<QString, QStringList> m_readings;
};

} // namespace qcat
