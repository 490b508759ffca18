#pragma once

#include <QByteArray>

namespace Schema {

// The statements that create an empty catalogue (schema.sql, compiled in).
QByteArray catalogueSql();
// The same tables on a PostgreSQL server (schema-server.sql, compiled in).
QByteArray serverCatalogueSql();

} // namespace Schema
