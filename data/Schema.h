#pragma once

#include <QByteArray>

namespace Schema {

// The statements that create an empty catalogue (schema.sql, compiled in).
QByteArray catalogueSql();

} // namespace Schema
