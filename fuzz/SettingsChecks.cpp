// The settings file and the list splitting of its values.
#include "core/GbkCodec.h"
#include "core/IniFile.h"
#include "core/IniFileError.h"
#include "core/StringUtil.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzSupport.h"

#include <QFile>
#include <QList>

using FuzzSupport::require;

namespace FuzzChecks {

namespace {

// The input splits at the last occurrence of these two bytes. The bytes before it are the settings
// file, and the bytes after it are the value to write, decoded from GBK. With no marker, the whole
// input is the file and the value is "v".
const QByteArray ValueMarker("\xFF\xFE", 2);
const QString Section = QStringLiteral("SYSTEM");
// The key to write is picked by the input's size modulo three. The third name differs from the
// first only in case.
const QString Keys[] = {QStringLiteral("History"), QStringLiteral("DatabasePassword"),
                        QStringLiteral("history")};
// Passed as the default to each read, so that an absent key reads back as this text and not as an
// empty one.
const QString Missing = QStringLiteral("\x01missing");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a file without their line ends (a line may end in a stray CR as well).
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    // A final line end yields an empty last line; before and after are split the same way, so it
    // cancels out.
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines) {
        while (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// How many lines of `before` and of `after` lie outside their common beginning and end.
std::pair<qsizetype, qsizetype> changedLines(const QList<QByteArray> &before,
                                             const QList<QByteArray> &after)
{
    // Example: before a,b,c and after a,x,y,c give a head of 1 and a tail of 1, so {1, 2}. The
    // tail is bounded by what the head left, so the two never count the same line twice.
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return {before.size() - head - tail, after.size() - head - tail};
}

// The value as it reads back: one line, in GBK.
QString storedForm(const QString &value)
{
    // The round trip through GBK keeps only what GBK can hold. Line breaks and NULs then become
    // blanks, since the value must stay on one line.
    QString line = GbkCodec::decode(GbkCodec::encode(value));
    for (QChar &c : line) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            c = u' ';
    }
    return line;
}

} // namespace

void settingsFile(Input input)
{
    const QByteArray bytes(reinterpret_cast<const char *>(input.data()), qsizetype(input.size()));
    const qsizetype marker = bytes.lastIndexOf(ValueMarker);
    const QByteArray before = marker < 0 ? bytes : bytes.left(marker);
    const QString value =
        marker < 0 ? QStringLiteral("v") : GbkCodec::decode(bytes.mid(marker + ValueMarker.size()));
    const QString &key = Keys[bytes.size() % std::size(Keys)];
    // The key that is not written is DatabasePassword, or History when the written key is
    // DatabasePassword in any case. This is the one whose value must survive the write.
    const QString &otherKey = key.compare(Keys[1], Qt::CaseInsensitive) == 0 ? Keys[0] : Keys[1];

    IniFile ini(FuzzSupport::writeScratch(QStringLiteral("vestri.ini"), before));
    // Read before the write, so that the same read afterwards shows whether the write disturbed
    // it.
    const QString otherBefore = ini.readString(Section, otherKey, Missing);
    try {
        ini.writeString(Section, key, value);
    } catch (const IniFileError &error) {
        FuzzSupport::fail("settingsFile", QStringLiteral("write failed: %1").arg(error.what()));
    }
    const QByteArray after = readAll(ini.fileName());

    const QString expected = storedForm(value);
    // The read-back is only checked when the encoded value fits within MaxValueBytes - 2 bytes.
    if (GbkCodec::encode(expected).size() <= IniFile::MaxValueBytes - 2) {
        const QString read = ini.readString(Section, key, Missing);
        require(read == expected, "settingsFile",
                QStringLiteral("wrote [%1], read [%2]").arg(expected, read));
    }
    require(ini.readString(Section, otherKey, Missing) == otherBefore, "settingsFile",
            QStringLiteral("writing %1 changed %2").arg(key, otherKey));
    const auto [removed, added] = changedLines(linesOf(before), linesOf(after));
    // One write may replace at most one line of the file and add at most three.
    require(removed <= 1 && added <= 3, "settingsFile",
            QStringLiteral("a write changed %1 lines and added %2: [%3] became [%4]")
                .arg(removed)
                .arg(added)
                .arg(QString::fromLatin1(before.toPercentEncoding()),
                     QString::fromLatin1(after.toPercentEncoding())));
}

namespace {

bool isTrimmed(QChar c)
{
    // True for control codes and the blank, code units 0 to 32.
    return c.unicode() <= 32;
}

// The text without blanks and control codes, and without separators at its end.
QString essence(const QString &text, QChar separator)
{
    QString kept;
    for (const QChar c : text) {
        if (!isTrimmed(c))
            kept += c;
    }
    // Trailing separators are dropped so that an empty last piece does not count as a difference.
    while (kept.endsWith(separator))
        kept.chop(1);
    return kept;
}

} // namespace

void split(Input input)
{
    if (input.empty())
        return;
    // An odd first byte picks ';' as the separator and an even one a blank; the remaining bytes
    // are the UTF-8 text.
    const QChar separator = input[0] % 2 ? QLatin1Char(';') : QLatin1Char(' ');
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(input.data()) + 1,
                                           qsizetype(input.size()) - 1);
    // The list starts non-empty, so a Split that appends instead of replacing is caught.
    QStringList pieces = {QStringLiteral("stale")};
    TStringUtil::Split(text, separator, pieces);

    if (!text.contains(separator)) {
        // Text without the separator must come back as one piece, and empty text as no pieces.
        require(pieces == (text.isEmpty() ? QStringList() : QStringList{text}), "split",
                QStringLiteral("a text without the separator is not kept whole"));
        return;
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        require(!pieces[i].contains(separator), "split",
                QStringLiteral("piece %1 holds the separator").arg(i));
        require(i == 0 || pieces[i].isEmpty() || !isTrimmed(pieces[i].front()), "split",
                QStringLiteral("piece %1 begins with a blank").arg(i));
    }
    // Joined again, the pieces may only have lost blanks, control codes and trailing separators.
    require(essence(pieces.join(separator), separator) == essence(text, separator), "split",
            QStringLiteral("the pieces lost more than blanks: [%1]").arg(pieces.join(u'|')));
}

} // namespace FuzzChecks
