#pragma once

#include <QByteArray>

namespace Schema {

// The statements that create an empty catalogue (schema.sql, compiled in).
QByteArray catalogueSql();
// The same tables on a PostgreSQL server (schema-server.sql, compiled in).
QByteArray serverCatalogueSql();
// The trigram index that serves LIKE '%word%' on the explanations of a server catalogue, with the
// extension it needs; made after the rows are in.
QByteArray serverTrigramSql();

} // namespace Schema
