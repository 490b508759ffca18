/*
 * Loads the reviewed per-idiom readings from tab-separated text into a hash from idiom to its
 * syllables. builtIn() parses the text compiled into the program on first use and keeps it for the
 * run. parse() checks every row and throws a CatalogueError naming the file and line of the first
 * bad one, and readingOf() looks an idiom up.
 */
#include "tools/catalogue/rules/ReadingCorrections.h"

#include "tools/catalogue/CatalogueError.h"

namespace qcat {

// The table's text, generated from tools/catalogue/rules/reading-corrections.tsv at configure time.
extern const char ReadingCorrectionsText[];

const ReadingCorrections &ReadingCorrections::builtIn()
{
    static const ReadingCorrections table =
        parse(QStringLiteral("reading-corrections.tsv"), QString::fromUtf8(ReadingCorrectionsText));
    return table;
}

ReadingCorrections ReadingCorrections::parse(const QString &name, const QString &text)
{
    ReadingCorrections table;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Line numbers count every line of the text from 1, blank and comment lines included, so
        // they match the file as it is edited.
        const auto fail = [&name, i](const QString &what) {
            return CatalogueError::inFile(name, QStringLiteral("line %1: %2").arg(i + 1).arg(what));
        };
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3 || fields.at(2).trimmed().isEmpty())
            throw fail(QStringLiteral("not an idiom, its reading and the reason"));
        const QString idiom = fields.at(0).trimmed();
        // simplified() collapses runs of blanks, so doubled spaces still give one syllable per
        // character; the characters are counted as code points, not UTF-16 units.
        const QStringList syllables = fields.at(1).simplified().split(QLatin1Char(' '));
        if (syllables.size() != idiom.toUcs4().size())
            throw fail(QStringLiteral("%1 has %2 characters and %3 syllables")
                           .arg(idiom)
                           .arg(idiom.toUcs4().size())
                           .arg(syllables.size()));
        if (fields.at(1) != fields.at(1).toLower())
            throw fail(QStringLiteral("%1 has a capital in its reading").arg(idiom));
        // A repeated idiom is an error, not an override, so the table never depends on the order
        // of its rows.
        if (table.m_readings.contains(idiom))
            throw fail(QStringLiteral("a second row for %1").arg(idiom));
        table.m_readings.insert(idiom, syllables);
    }
    return table;
}

std::optional<QStringList> ReadingCorrections::readingOf(const QString &idiom) const
{
    const auto found = m_readings.constFind(idiom);
    if (found == m_readings.cend())
        return std::nullopt;
    return *found;
}

} // namespace qcat
