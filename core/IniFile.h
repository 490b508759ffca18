#pragma once

#include <QByteArray>
#include <QString>

// A Windows private-profile (INI) file in code page 936, read and written with the rules of the
// profile functions:
// - section and key names are matched without regard to ASCII case; the first matching section
//   and the first matching key in it are the ones used;
// - blanks and control characters (tab, CR, LF, VT, FF, Ctrl-Z) around names and values are
//   ignored, and a value enclosed in a pair of equal quotes (' or ") is read without them;
// - a value is read up to MaxValueBytes bytes; a double-byte character that the limit would
//   split is left out whole;
// - writing replaces only the value of one key and keeps every other byte of the file (comments,
//   other sections, unknown lines, CR LF or LF line ends); a missing file, section or key is
//   created, new lines ending in CR LF;
// - reading never creates or changes the file;
// - a file larger than MaxFileBytes is no settings file this program made: it is neither read
//   (every key reads as missing) nor rewritten (writing throws), so that a stray huge file
//   costs no time or memory and is left as it is.
//
// The file is replaced atomically on each write. Line breaks and NUL characters in a written
// value are stored as blanks: a value is one line, and must not be able to add keys to the file.
// A value that begins or ends with a blank, or that stands in a pair of quotes itself, is written
// in double quotes, so that it reads back as it was written.
class IniFile
{
public:
    static constexpr qsizetype MaxValueBytes = 2047;
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    explicit IniFile(const QString &fileName) : m_fileName(fileName) {}

    [[nodiscard]] QString fileName() const { return m_fileName; }

    // The value of the key, or defaultValue when the file, the section, the key or its "=" is
    // missing.
    [[nodiscard]] QString readString(const QString &section, const QString &key,
                                     const QString &defaultValue) const;

    // Throws IniFileError when the file cannot be read back or written.
    void writeString(const QString &section, const QString &key, const QString &value);

private:
    QString m_fileName;
};
