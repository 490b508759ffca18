#include "tests/data/ServiceCatalogue.h"

#include "core/CmnAppContext.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteEngine.h"
#include "tests/support/TestAppContext.h"
#include "tests/support/TestCatalogue.h"

#include <QTest>
#include <cstring>
#include <sqlite3.h>

ServiceCatalogue::~ServiceCatalogue()
{
    ReleaseAppContext();
}

bool ServiceCatalogue::buildFixture(const QString &fixtureName)
{
    return start(TestCatalogue::build(dir(), fixtureName));
}

bool ServiceCatalogue::buildFromTsv(const QByteArray &tsv)
{
    return start(TestCatalogue::buildFromTsv(dir(), tsv));
}

bool ServiceCatalogue::start(const QString &password)
{
    if (password.isEmpty())
        return false;
    ReleaseAppContext();
    try {
        TestAppContext::OpenAppContext(dir(), &m_owner);
        return true;
    } catch (const qdb::Error &error) {
        QTest::qFail(qPrintable(error.message()), __FILE__, __LINE__);
        return false;
    }
}

sqlite3 *ServiceCatalogue::writer() const
{
    const auto connection = m_owner.findChild<qdb::Connection *>();
    const auto engine =
        connection ? std::dynamic_pointer_cast<qdb::SqliteEngine>(connection->engine()) : nullptr;
    return engine ? engine->writer() : nullptr;
}

QString ServiceCatalogue::value(const QString &sql) const
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(writer(), sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return QStringLiteral("ERROR ") + QString::fromUtf8(sqlite3_errmsg(writer()));
    QString result;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        result =
            sqlite3_column_type(stmt, 0) == SQLITE_NULL
                ? QStringLiteral("NULL")
                : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return result;
}

int ServiceCatalogue::exec(const QString &sql) const
{
    if (sqlite3_exec(writer(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return -1;
    return sqlite3_changes(writer());
}

BeforeEachTransaction::BeforeEachTransaction(sqlite3 *writer, std::function<void()> action)
    : m_writer(writer), m_action(std::move(action))
{
    sqlite3_trace_v2(m_writer, SQLITE_TRACE_STMT, &BeforeEachTransaction::traced, this);
}

BeforeEachTransaction::~BeforeEachTransaction()
{
    sqlite3_trace_v2(m_writer, 0, nullptr, nullptr);
}

int BeforeEachTransaction::traced(unsigned type, void *context, void *, void *text)
{
    auto *self = static_cast<BeforeEachTransaction *>(context);
    if (type == SQLITE_TRACE_STMT &&
        std::strncmp(static_cast<const char *>(text), "BEGIN", 5) == 0) {
        ++self->m_count;
        self->m_action();
    }
    return 0;
}
