// The catalogue builder's readers of outside files: our TSV format and the npm data packages.
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzSupport.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/sources/CedictIdiomReader.h"
#include "tools/catalogue/sources/CncharExplanations.h"
#include "tools/catalogue/sources/CncharIdiomList.h"
#include "tools/catalogue/sources/PinyinProReadings.h"
#include "tools/catalogue/sources/TsvCatalogueReader.h"

#include <QRegularExpression>
#include <QSet>

using FuzzSupport::require;

namespace FuzzChecks {

namespace {

// Copies the fuzzer's bytes; the size is cast because QByteArray takes a signed length.
QByteArray bytesOf(Input input)
{
    return QByteArray(reinterpret_cast<const char *>(input.data()), qsizetype(input.size()));
}

// "file: reason" or "file:line: reason", with a line the input has.
void requireNamedError(const char *check, const qcat::CatalogueError &error, const QString &file,
                       qsizetype lineCount)
{
    // Group 1 takes the file lazily, group 2 an optional line number and group 3 the reason;
    // DotMatchesEverything lets a reason span line breaks. For example "fuzz.tsv:7: bad field"
    // gives fuzz.tsv and 7.
    static const QRegularExpression form(QStringLiteral("^(.*?)(?::([0-9]+))?: (.+)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(error.message());
    require(match.hasMatch() && match.captured(1) == file, check,
            QStringLiteral("the error does not name the file: %1").arg(error.message()));
    // A message without a line number passes on the file alone; with one, the number must lie
    // between 1 and the input's line count.
    if (match.hasCaptured(2)) {
        const qsizetype line = match.captured(2).toLongLong();
        require(line >= 1 && line <= lineCount, check,
                QStringLiteral("line %1 of %2: %3").arg(line).arg(lineCount).arg(error.message()));
    }
}

qsizetype lineCountOf(const QByteArray &bytes)
{
    // Newlines plus one: an empty input has one line, and a trailing newline counts an empty last
    // line.
    return bytes.count('\n') + 1;
}

// Counts the lines that begin with kind and a tab, such as "item\t…"; that is how many records the
// reader must have kept.
qsizetype recordsOf(const QByteArray &bytes, const QByteArray &kind)
{
    // A line may begin with a byte order mark (files joined with cat): it is not part of it.
    static const QByteArray ByteOrderMark("\xEF\xBB\xBF");
    qsizetype count = 0;
    for (const QByteArray &line : bytes.split('\n')) {
        const QByteArray record = line.startsWith(ByteOrderMark) ? line.mid(3) : line;
        if (record.startsWith(QByteArray(kind + '\t')))
            ++count;
    }
    return count;
}

} // namespace

// Either the reader throws an error naming fuzz.tsv and a line the input has, or its catalogue
// holds as many idioms and categories as there are item and type lines, with distinct ItemIDs.
void tsvImport(Input input)
{
    const QByteArray bytes = bytesOf(input);
    const QString file = QStringLiteral("fuzz.tsv");
    qcat::Catalogue catalogue;
    try {
        catalogue = qcat::TsvCatalogueReader::readText(bytes, file);
    } catch (const qcat::CatalogueError &error) {
        requireNamedError("tsvImport", error, file, lineCountOf(bytes));
        return;
    }
    // Whole: every record is in the catalogue, once.
    require(catalogue.idioms.size() == recordsOf(bytes, "item") &&
                catalogue.categories.size() == recordsOf(bytes, "type"),
            "tsvImport", QStringLiteral("records were left out"));
    QSet<int> itemIds;
    for (const qcat::CatalogueIdiom &idiom : catalogue.idioms) {
        require(!itemIds.contains(idiom.itemId), "tsvImport",
                QStringLiteral("ItemID %1 twice").arg(idiom.itemId));
        itemIds.insert(idiom.itemId);
        // An ItemID at or above nextId would let the next idiom added take a number already in
        // use.
        require(idiom.itemId < catalogue.nextId, "tsvImport",
                QStringLiteral("the counter %1 would hand out ItemID %2 again")
                    .arg(catalogue.nextId)
                    .arg(idiom.itemId));
    }
}

// The reader takes a path, so the bytes go to a scratch all.js first; an error must then name that
// scratch path, and every idiom read needs a simplified name.
void cedict(Input input)
{
    const QByteArray bytes = bytesOf(input);
    const QString path = FuzzSupport::writeScratch(QStringLiteral("all.js"), bytes);
    try {
        const qcat::CedictData data = qcat::CedictIdiomReader::read(path);
        for (const qcat::CedictIdiom &idiom : data.idioms)
            require(!idiom.simplified.isEmpty(), "cedict", QStringLiteral("an idiom without name"));
    } catch (const qcat::CatalogueError &error) {
        requireNamedError("cedict", error, path, lineCountOf(bytes));
    }
}

void cncharIdiomList(Input input)
{
    const QByteArray bytes = bytesOf(input);
    // The parser is given text and a name used only in its messages, so no file is written;
    // invalid UTF-8 becomes replacement characters before parsing.
    const QString path = QStringLiteral("cnchar.idiom.min.js");
    try {
        const QStringList idioms = qcat::CncharIdiomList::parse(path, QString::fromUtf8(bytes));
        for (const QString &idiom : idioms)
            require(!idiom.isEmpty(), "cncharIdiomList", QStringLiteral("an empty idiom"));
    } catch (const qcat::CatalogueError &error) {
        requireNamedError("cncharIdiomList", error, path, lineCountOf(bytes));
    }
}

void pinyinProReadings(Input input)
{
    const QByteArray bytes = bytesOf(input);
    const QString path = QStringLiteral("complete.json");
    try {
        // One lookup follows so that the parsed table is also read, not only built; its result is
        // not checked.
        const qcat::PinyinProReadings readings = qcat::PinyinProReadings::parse(path, bytes);
        (void)readings.readingOf(QStringLiteral("一"));
    } catch (const qcat::CatalogueError &error) {
        requireNamedError("pinyinProReadings", error, path, lineCountOf(bytes));
    }
}

namespace {

// The letters of a text in order: Chinese characters and the letters of Latin words.
QString lettersOf(const QString &text)
{
    // QChar::isLetter keeps Chinese characters and Latin letters and drops punctuation, digits and
    // blanks; surrogate halves are not letters, so characters outside the basic plane drop out
    // too.
    QString letters;
    for (const QChar c : text) {
        if (c.isLetter())
            letters += c;
    }
    return letters;
}

} // namespace

// Passes only when tidying keeps every letter in order; a raw "（书）读书" tidied to "读书" would fail,
// since one 书 is lost.
void explanation(Input input)
{
    const QString raw = QString::fromUtf8(bytesOf(input));
    const QString tidied = qcat::CncharExplanations::tidied(raw);
    require(lettersOf(tidied) == lettersOf(raw), "explanation",
            QStringLiteral("[%1] became [%2]").arg(raw, tidied));
}

} // namespace FuzzChecks
