/*
 * Creates a database on a test server, loads a catalogue into it and writes a settings file
 * pointing at it. Each step that fails is recorded as a failure of the running test, and false is
 * returned.
 */
#include "tests/support/TestServerCatalogue.h"

#include "core/CmnAppConfig.h"
#include "tests/support/PgTestServer.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/write/ServerCatalogueWriter.h"

#include <QFile>
#include <QTest>

namespace TestServerCatalogue {

bool build(PgTestServer &server, const QString &database, const qcat::Catalogue &catalogue,
           const QString &dir)
{
    if (!server.createDatabase(database)) {
        QTest::qFail(qPrintable(server.whyNot()), __FILE__, __LINE__);
        return false;
    }
    try {
        qcat::ServerCatalogueWriter::write(catalogue, server.conninfo(database));
    } catch (const qcat::CatalogueError &error) {
        QTest::qFail(qPrintable(error.message()), __FILE__, __LINE__);
        return false;
    }
    // Reached only after the load succeeded, so a failed load leaves the folder's settings
    // untouched.
    return writeSettings(dir, server.conninfo(database));
}

bool writeSettings(const QString &dir, const QString &conninfo)
{
    QFile settings(TAppConfig::FileName(dir));
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTest::qFail(qPrintable(settings.errorString()), __FILE__, __LINE__);
        return false;
    }
    // The file is truncated and written whole, so it holds only the DatabaseServer key and any
    // earlier password setting is gone.
    settings.write("[SYSTEM]\r\nDatabaseServer=" + conninfo.toUtf8() + "\r\n");
    return true;
}

} // namespace TestServerCatalogue
