#pragma once

#include "tools/catalogue/Catalogue.h"

#include <QString>

class PgTestServer;

// A catalogue loaded into a new database of a test server, and a working folder whose settings
// point the program at it, as a user's vestri.ini does (DatabaseServer; no password: the test
// server trusts its own socket).
namespace TestServerCatalogue {

// Records a failure of the running test and gives false when the database cannot be made or
// loaded, or the settings cannot be written.
[[nodiscard]] bool build(PgTestServer &server, const QString &database,
                         const qcat::Catalogue &catalogue, const QString &dir);

// The settings file that points the program in dir at the server's database.
[[nodiscard]] bool writeSettings(const QString &dir, const QString &conninfo);

} // namespace TestServerCatalogue
