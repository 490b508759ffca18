/*
 * Reads and edits one INI entry on the file's raw bytes. splitLines splits the file into lines
 * that keep their own terminators, and findEntry finds the first [SYSTEM] section and its first
 * DatabasePassword line. joined writes the lines back, so lines left alone come out unchanged.
 * withPassword replaces that line, inserts one under the header, or appends header and entry; read
 * returns the entry's value.
 */
#include "tools/SettingsFilePassword.h"

#include <QList>

namespace qcat {

namespace {

struct IniLine
{
    QByteArray text;       // without its line end
    QByteArray terminator; // "\r\n", "\n" or empty for a last line without one
};

// Splits at each LF and moves a CR right before it into the terminator, so "a\r\nb" gives {"a",
// "\r\n"} and {"b", ""}. Empty input gives no lines, and a final LF adds no empty line.
QList<IniLine> splitLines(const QByteArray &ini)
{
    QList<IniLine> lines;
    qsizetype start = 0;
    while (start < ini.size()) {
        const qsizetype lf = ini.indexOf('\n', start);
        if (lf < 0) {
            lines.append({ini.mid(start), {}});
            break;
        }
        qsizetype textEnd = lf;
        if (textEnd > start && ini.at(textEnd - 1) == '\r')
            --textEnd;
        lines.append({ini.mid(start, textEnd - start), ini.mid(textEnd, lf + 1 - textEnd)});
        start = lf + 1;
    }
    return lines;
}

QByteArray trimmedBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text.toByteArray();
}

// The section name of a header line "[name]", or nothing for any other line.
std::optional<QByteArray> sectionName(const QByteArray &line)
{
    const QByteArray text = trimmedBlanks(line);
    const qsizetype close = text.indexOf(']');
    if (!text.startsWith('[') || close < 0)
        return std::nullopt;
    return trimmedBlanks(QByteArrayView(text).sliced(1, close - 1));
}

// Only the part before the first '=' is compared, trimmed and without regard to case; a line
// without '=' never matches.
bool isKeyLine(const QByteArray &line, const char *key)
{
    const qsizetype equals = line.indexOf('=');
    return equals >= 0 &&
           trimmedBlanks(QByteArrayView(line).first(equals)).compare(key, Qt::CaseInsensitive) == 0;
}

// Index of the first line of the first [SYSTEM] section's body and of its entry, -1 if absent.
struct EntryPlace
{
    qsizetype header = -1;
    qsizetype entry = -1;
};

// Lines before any header are skipped, and the scan stops at the header after [SYSTEM], so a later
// [SYSTEM] section is never searched.
EntryPlace findEntry(const QList<IniLine> &lines)
{
    EntryPlace place;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i].text)) {
            if (inSection)
                break;
            inSection = name->compare(SettingsFilePassword::Section, Qt::CaseInsensitive) == 0;
            if (inSection)
                place.header = i;
            continue;
        }
        if (inSection && isKeyLine(lines[i].text, SettingsFilePassword::Key)) {
            place.entry = i;
            break;
        }
    }
    return place;
}

QByteArray joined(const QList<IniLine> &lines)
{
    QByteArray out;
    for (const IniLine &line : lines)
        out += line.text + line.terminator;
    return out;
}

} // namespace

QByteArray SettingsFilePassword::withPassword(const QByteArray &ini, const QByteArray &password)
{
    const QByteArray entry = QByteArray(Key) + '=' + password;
    QList<IniLine> lines = splitLines(ini);
    const EntryPlace place = findEntry(lines);
    if (place.entry >= 0) {
        lines[place.entry].text = entry;
    } else if (place.header >= 0) {
        // Without CR LF, the new entry would run on at the end of a header that closes the file.
        if (lines[place.header].terminator.isEmpty())
            lines[place.header].terminator = "\r\n";
        lines.insert(place.header + 1, {entry, "\r\n"});
    } else {
        if (!lines.isEmpty() && lines.last().terminator.isEmpty())
            lines.last().terminator = "\r\n";
        lines.append({QByteArray("[") + Section + ']', "\r\n"});
        lines.append({entry, "\r\n"});
    }
    return joined(lines);
}

std::optional<QByteArray> SettingsFilePassword::read(const QByteArray &ini)
{
    const QList<IniLine> lines = splitLines(ini);
    const EntryPlace place = findEntry(lines);
    if (place.entry < 0)
        return std::nullopt;
    const QByteArray &line = lines[place.entry].text;
    // Everything after the first '=' is kept, so "DatabasePassword = a=b " reads "a=b", and an
    // empty value reads as an empty array rather than nothing.
    return trimmedBlanks(QByteArrayView(line).sliced(line.indexOf('=') + 1));
}

} // namespace qcat
