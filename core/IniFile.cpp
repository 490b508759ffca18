#include "IniFile.h"

#include "GbkCodec.h"
#include "IniFileError.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

namespace {

constexpr char LineEnd[] = "\r\n";
constexpr char CtrlZ = '\x1A';

// The bytes that the profile functions ignore around names and values.
bool isProfileSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == CtrlZ;
}

// Half-open range of offsets into the file's bytes.
struct Range
{
    qsizetype begin = 0;
    qsizetype end = 0;

    bool isEmpty() const { return begin >= end; }
};

// One line of the file: its text without the line end, and the offset just after the line end.
struct Line
{
    Range text;
    qsizetype end = 0;

    bool hasLineEnd() const { return end > text.end; }
};

// A line inside a section: "name=value", or a bare name without "=".
struct Entry
{
    Range name;
    Range value;
    bool hasValue = false;
};

QList<Line> splitLines(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype begin = 0;
    while (begin < bytes.size()) {
        const qsizetype lineFeed = bytes.indexOf('\n', begin);
        if (lineFeed < 0) {
            lines.append({{begin, bytes.size()}, bytes.size()});
            break;
        }
        qsizetype textEnd = lineFeed;
        if (textEnd > begin && bytes[textEnd - 1] == '\r')
            --textEnd;
        lines.append({{begin, textEnd}, lineFeed + 1});
        begin = lineFeed + 1;
    }
    return lines;
}

Range trimmed(const QByteArray &bytes, Range range)
{
    while (range.begin < range.end && isProfileSpace(bytes[range.begin]))
        ++range.begin;
    while (range.end > range.begin && isProfileSpace(bytes[range.end - 1]))
        --range.end;
    return range;
}

QByteArray trimmed(const QByteArray &bytes)
{
    const Range range = trimmed(bytes, Range{0, bytes.size()});
    return bytes.mid(range.begin, range.end - range.begin);
}

// Offset of the first (or last) character in the range that is the ASCII character ch, or -1.
// Walks character by character, since "[", "]" and letters can be the second byte of a
// double-byte character.
qsizetype findCharacter(const QByteArray &bytes, Range range, char ch, bool last)
{
    qsizetype found = -1;
    for (qsizetype at = range.begin; at < range.end; at += GbkCodec::characterWidth(bytes, at)) {
        if (bytes[at] != ch)
            continue;
        found = at;
        if (!last)
            break;
    }
    return found;
}

// ASCII letters in lower case; double-byte characters untouched.
QByteArray foldedCase(const QByteArray &name)
{
    QByteArray folded = name;
    for (qsizetype at = 0; at < folded.size(); at += GbkCodec::characterWidth(folded, at)) {
        const char c = folded[at];
        if (c >= 'A' && c <= 'Z')
            folded[at] = char(c - 'A' + 'a');
    }
    return folded;
}

QByteArray foldedCase(const QByteArray &bytes, Range range)
{
    return foldedCase(bytes.mid(range.begin, range.end - range.begin));
}

// The name between "[" and the last "]" when the line is a section header.
bool sectionName(const QByteArray &bytes, const Line &line, Range *name)
{
    const Range text = trimmed(bytes, line.text);
    if (text.isEmpty() || bytes[text.begin] != '[')
        return false;
    const qsizetype close = findCharacter(bytes, text, ']', true);
    if (close < 0)
        return false;
    *name = Range{text.begin + 1, close};
    return true;
}

Entry parseEntry(const QByteArray &bytes, const Line &line)
{
    const Range text = trimmed(bytes, line.text);
    const qsizetype equals = findCharacter(bytes, text, '=', false);
    if (equals < 0)
        return Entry{text, Range{text.end, text.end}, false};
    const Range name = trimmed(bytes, Range{text.begin, equals});
    Range value{equals + 1, text.end};
    while (value.begin < value.end && isProfileSpace(bytes[value.begin]))
        ++value.begin;
    return Entry{name, value, true};
}

// Where a section and a key are in the file; -1 where missing.
struct Location
{
    qsizetype header = -1;     // line index of the section header
    qsizetype sectionEnd = -1; // line index just after the section's last line
    qsizetype entry = -1;      // line index of the key's line
};

Location locate(const QByteArray &bytes, const QList<Line> &lines, const QByteArray &section,
                const QByteArray &key)
{
    const QByteArray wantedSection = foldedCase(trimmed(section));
    const QByteArray wantedKey = foldedCase(trimmed(key));
    Location location;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        Range name;
        const bool isHeader = sectionName(bytes, lines[index], &name);
        if (location.header >= 0) {
            if (isHeader) {
                location.sectionEnd = index;
                return location;
            }
            if (location.entry < 0 && !trimmed(bytes, lines[index].text).isEmpty() &&
                foldedCase(bytes, parseEntry(bytes, lines[index]).name) == wantedKey)
                location.entry = index;
        } else if (isHeader && foldedCase(bytes, name) == wantedSection) {
            location.header = index;
        }
    }
    if (location.header >= 0)
        location.sectionEnd = lines.size();
    return location;
}

bool inQuotes(const QByteArray &bytes, Range value)
{
    if (value.end - value.begin < 2)
        return false;
    const char first = bytes[value.begin];
    return (first == '"' || first == '\'') && bytes[value.end - 1] == first;
}

// A value in a pair of equal quotes is taken without them.
Range withoutQuotes(const QByteArray &bytes, Range value)
{
    return inQuotes(bytes, value) ? Range{value.begin + 1, value.end - 1} : value;
}

// A value that reading would change, one with blanks around it or already in a pair of quotes,
// goes into quotes that reading takes away again: what is written reads back the same.
QByteArray oneLine(const QString &value)
{
    QString line = value;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QChar(u'\0'), QLatin1Char(' '));
    const QByteArray bytes = GbkCodec::encode(line);
    if (bytes.isEmpty())
        return bytes;
    const bool blankAround = isProfileSpace(bytes.front()) || isProfileSpace(bytes.back());
    if (blankAround || inQuotes(bytes, Range{0, bytes.size()}))
        return '"' + bytes + '"';
    return bytes;
}

QByteArray withNewSection(const QByteArray &bytes, const QByteArray &section, const QByteArray &key,
                          const QByteArray &value)
{
    QByteArray result = bytes;
    if (!result.isEmpty() && !result.endsWith('\n'))
        result += LineEnd;
    return result + '[' + section + ']' + LineEnd + key + '=' + value + LineEnd;
}

// Adds the key after the last non-blank line of its section, so that blank lines that part
// sections stay where they are.
QByteArray withNewEntry(const QByteArray &bytes, const QList<Line> &lines, const Location &location,
                        const QByteArray &key, const QByteArray &value)
{
    qsizetype last = location.header;
    for (qsizetype index = location.header + 1; index < location.sectionEnd; ++index) {
        if (!trimmed(bytes, lines[index].text).isEmpty())
            last = index;
    }
    QByteArray inserted;
    if (!lines[last].hasLineEnd())
        inserted += LineEnd;
    inserted += key + '=' + value + LineEnd;
    QByteArray result = bytes;
    return result.insert(lines[last].end, inserted);
}

QByteArray withReplacedValue(const QByteArray &bytes, const Line &line, const QByteArray &value)
{
    const Entry entry = parseEntry(bytes, line);
    QByteArray result = bytes;
    if (!entry.hasValue)
        return result.insert(entry.name.end, QByteArray(1, '=') + value);
    return result.replace(entry.value.begin, entry.value.end - entry.value.begin, value);
}

// The whole file, unless it cannot be read or holds more than IniFile::MaxFileBytes (reading
// stops there, so that a device such as /dev/zero ends too).
bool readWhole(const QString &fileName, QByteArray *bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.read(IniFile::MaxFileBytes + 1);
    return file.error() == QFileDevice::NoError && bytes->size() <= IniFile::MaxFileBytes;
}

} // namespace

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    QByteArray bytes;
    if (!readWhole(m_fileName, &bytes))
        return defaultValue;
    const QList<Line> lines = splitLines(bytes);
    const Location location =
        locate(bytes, lines, GbkCodec::encode(section), GbkCodec::encode(key));
    if (location.entry < 0)
        return defaultValue;
    const Entry entry = parseEntry(bytes, lines[location.entry]);
    if (!entry.hasValue)
        return defaultValue;
    const Range value = withoutQuotes(bytes, entry.value);
    const QByteArray stored = bytes.mid(value.begin, value.end - value.begin);
    return GbkCodec::decode(GbkCodec::truncated(stored, MaxValueBytes));
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Read what is there first: a file that exists but cannot be read must not be replaced by
    // one that holds only this key.
    QByteArray bytes;
    if (QFile::exists(m_fileName) && !readWhole(m_fileName, &bytes))
        throw IniFileError(m_fileName);

    const QByteArray sectionBytes = trimmed(GbkCodec::encode(section));
    const QByteArray keyBytes = trimmed(GbkCodec::encode(key));
    const QByteArray valueBytes = oneLine(value);
    const QList<Line> lines = splitLines(bytes);
    const Location location = locate(bytes, lines, sectionBytes, keyBytes);
    QByteArray updated;
    if (location.header < 0)
        updated = withNewSection(bytes, sectionBytes, keyBytes, valueBytes);
    else if (location.entry < 0)
        updated = withNewEntry(bytes, lines, location, keyBytes, valueBytes);
    else
        updated = withReplacedValue(bytes, lines[location.entry], valueBytes);

    // Unbuffered: a write that fails when a buffer is flushed inside commit() goes unnoticed by
    // QSaveFile (Qt 6.4), which then puts the cut file in place of the old one.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(updated) != updated.size() || !file.commit())
        throw IniFileError(m_fileName);
}
