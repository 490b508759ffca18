#pragma once

#include "platform/db/Connection.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

namespace qdb {

// What the server's statements need to know of its catalogue.
struct PgDialectRules
{
    // The catalogue's tables and columns by their lower-case names, as the server spells them:
    // a bare name in a statement is written quoted in that spelling, since bare names are
    // case-blind on the file and folded to lower case on the server.
    QHash<QString, QString> names;
    // Columns compared without regard to ASCII case (lower-case names), as the file's NOCASE
    // columns are: their "=" and their order fold the case, and the indexes are on that form.
    QSet<QString> caseBlindColumns;
    // Each table's key column (by the table's lower-case name) as the server spells it. The file
    // gives rows that tie in the order they hold in the index it reads, that is by row ID, the
    // key; a statement on one table sorted by other columns is sorted by the key last.
    QHash<QString, QString> rowKeys;
    MatchRegexFunction matchRegex = nullptr;
};

// Statements arrive in Jet's dialect, as the file's engine reads them; this gives PostgreSQL the
// same meaning. Nothing inside a string literal changes, and each literal stays one literal:
//  - "a LIKE 'p'" compares ASCII letters without regard to case and knows no escape character,
//    as SQLite's LIKE does: both sides are folded with the "C" rules (ASCII only);
//  - a case-blind column's "=" and "<>" with a literal, and its place in ORDER BY, fold alike;
//  - "a MATCH 'p'" becomes a regular expression test from rules.matchRegex, or FALSE when
//    nothing can match or the expression would be too long;
//  - "unlikely(x)", a planner hint of SQLite, becomes "(x)";
//  - the ORDER BY of a statement on one table with a key in rules.rowKeys ends with that key,
//    in the direction of the last term, as SQLite reads the ties from an index;
//  - a name of the catalogue, bare or in brackets, is quoted as the server spells it; another
//    name in brackets becomes the bare name.
// Throws qdb::Error for a text that holds more than one statement, and for a MATCH without rules.
QString toPostgresDialect(const QString &jetSql, const PgDialectRules &rules);

// A statement with "?" marks as PostgreSQL numbers its parameters ("$1", "$2", ...); marks inside
// quotes stay.
QByteArray numberedParameters(const QByteArray &sql);

} // namespace qdb
