#pragma once

#include "data/DBAWordList.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The word list as a file for other programs: five fields per idiom (idiom, tone-marked reading,
// explanation, category, example), UTF-8.
namespace WordListExport {

enum class Format {
    // Anki's text import: the file headers #separator:tab, #html:false and #columns: first, then
    // one tab-separated line per idiom. A field that holds a line break, a tab or a double quote
    // is enclosed in double quotes with its quotes doubled, which Anki's importer reads back as
    // the text itself (with #html:false a line break stays a line break); so is a first field
    // that begins with #, which would make its line a comment.
    Anki,
    // RFC 4180: a header row, CRLF line ends, fields quoted where needed. A UTF-8 byte order
    // mark goes first, since spreadsheets otherwise read the file in the locale's code page. A
    // field that begins with = + - @, a tab or a carriage return gets a leading apostrophe, so
    // that a spreadsheet shows it as text and never runs it as a formula.
    Csv
};

// The field names, in the order of the fields.
[[nodiscard]] QStringList FieldNames();

[[nodiscard]] QByteArray Text(const QList<WordListEntry> &entries, Format format);

// Writes the text to path through a temporary file renamed over it at the end, so that an
// existing file is either replaced whole or left as it was. Gives the reason when it fails, an
// empty text when it succeeds. A file of the open catalogue (CatalogueFileGuard) is refused,
// and nothing is written.
[[nodiscard]] QString WriteFile(const QString &path, const QByteArray &text);

} // namespace WordListExport
