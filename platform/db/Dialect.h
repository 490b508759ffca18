#pragma once

#include <QString>

namespace qdb {

// Statements arrive in Jet's dialect. The SQLite inside SQLCipher 3 knows no True/False literal,
// so the bare words become 1 and 0; nothing inside a string literal or a quoted name is touched,
// and nothing else of the statement is rewritten.
QString toSqliteDialect(const QString &jetSql);

} // namespace qdb
