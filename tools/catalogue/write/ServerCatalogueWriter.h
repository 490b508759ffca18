#pragma once

#include "tools/catalogue/Catalogue.h"

#include <QString>

namespace qcat {

// Loads a catalogue into an empty PostgreSQL database: the server schema, then every row, in one
// transaction, so that a failure leaves the database as it was. The schema holds the word list's
// table too, open to every login and each login's rows kept apart by the server, so that logins
// that may not create tables keep lists of their own (data/schema-server.sql). The connection
// string names the server, database and user (host, port, dbname, user, sslmode) and never a
// password: libpq reads that from PGPASSWORD or ~/.pgpass, so that it appears in no command line.
// Every value reaches the server as a parameter, never inside the statement's text.
class ServerCatalogueWriter
{
public:
    // Throws CatalogueError ("server: reason") when the string holds a password, the server
    // cannot be reached, the database already holds a catalogue table, or the load fails. True
    // when the explanations were also indexed for the search by meaning (pg_trgm).
    static bool write(const Catalogue &catalogue, const QString &conninfo);
};

} // namespace qcat
