#pragma once

#include "platform/db/PgDialect.h"

struct pg_conn;

namespace qdb {

// Finds the catalogue on a server as the connection's own statements find its tables: in the
// first schema of the connection's search path that holds the catalogue's tables (ItemType,
// Item, NextID). A catalogue in a schema named after a login (with the search path's default
// "$user", public) is found, and so is one in a schema further down the path while the login's
// own schema, first in the path, holds no catalogue.
//
// Reads the catalogue's tables and columns as the server spells them, the columns declared
// case-blind (the "nocase" domain), and each table's one-column primary key, which stands for the
// file's row ID in the order of ties. Only the catalogue's own tables count: a database may hold
// other applications' tables, whose names must not change what the program's statements say;
// and a column named like an SQL word would turn that word into a name wherever it stands.
// Throws qdb::Error ("not a catalogue") when no schema of the path holds the tables.
void readCatalogueRules(pg_conn *session, PgDialectRules &rules);

} // namespace qdb
