/*
 * Builds a catalogue for one test in the object's own temporary directory, either from a named
 * fixture or from a given catalogue. It keeps the password the builder returns and opens the
 * connection on the data file with it. The statement helpers pass their work to Statements on that
 * connection, so a build must succeed before they are used.
 */
#include "tests/platform_db/OpenCatalogue.h"

#include "tests/platform_db/Statements.h"

#include "platform/db/DbError.h"
#include "tests/support/TestCatalogue.h"

#include <QDir>
#include <QTest>

bool OpenCatalogue::buildFixture(const QString &fixtureName)
{
    m_password = TestCatalogue::build(dir(), fixtureName);
    return openConnection();
}

bool OpenCatalogue::build(const qcat::Catalogue &catalogue)
{
    m_password = TestCatalogue::buildFrom(dir(), catalogue);
    return openConnection();
}

QString OpenCatalogue::dataFile() const
{
    return TestCatalogue::dataFilePath(dir());
}

bool OpenCatalogue::openConnection()
{
    // An empty password from the builder ends here with false, leaving the connection untouched.
    if (m_password.isEmpty())
        return false;
    m_connection.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;"
                                                    "Data Source=%1;Jet OLEDB:Database Password=%2")
                                         .arg(QDir::toNativeSeparators(dataFile()), m_password));
    try {
        m_connection.open();
        return true;
    } catch (const qdb::Error &error) {
        // An open that throws is recorded as a failure of the running test, with the error's
        // message, and the caller gets false.
        QTest::qFail(qPrintable(error.message()), __FILE__, __LINE__);
        return false;
    }
}

std::unique_ptr<qdb::ResultSet> OpenCatalogue::open(const QString &sql)
{
    return Statements::open(m_connection, sql);
}

int OpenCatalogue::exec(const QString &sql)
{
    return Statements::exec(m_connection, sql);
}

QStringList OpenCatalogue::column(const QString &sql, const QString &name)
{
    return Statements::column(m_connection, sql, name);
}
