#pragma once

#include "platform/db/Row.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace qdb {

class StoredRow;

// The rows of one statement, read in order from a connection that the cursor keeps to itself
// until its last row: a list read part way holds its own snapshot there, so it neither hides
// later changes from the next statement nor blocks a write of this program.
class Cursor
{
public:
    virtual ~Cursor() = default;
    virtual const std::vector<ColumnInfo> &columns() const = 0;
    // The next row; false at the end, when the cursor has let go of its connection. Throws
    // qdb::Error.
    [[nodiscard]] virtual bool fetch(StoredRow &row) = 0;
};

// An open catalogue, on whatever engine holds it. Statements arrive in Jet's dialect and each
// engine reads them in its own; values of the changes a provider writes back travel as
// parameters. Writes and transactions run on one writer connection, each cursor on its own.
class Engine : public std::enable_shared_from_this<Engine>
{
public:
    virtual ~Engine() = default;

    // Throws qdb::Error when the statement is refused or returns no rows.
    virtual std::unique_ptr<Cursor> openCursor(const QString &sql) = 0;
    // Runs a statement on the writer; gives the rows it changed. Throws qdb::Error.
    virtual int execute(const QString &sql) = 0;
    // Runs one statement of an apply on the writer: "?" marks its parameters, and names are
    // already quoted with quoteName/quoteTable. True when it ran and changed exactly one row;
    // a refused statement leaves an open transaction usable, as on every engine.
    [[nodiscard]] virtual bool executeForOneRow(const QByteArray &sql,
                                                const std::vector<QVariant> &parameters) = 0;
    // A column name as the engine gave it, and a table name as a statement wrote it, as quoted
    // identifiers of this engine.
    virtual QByteArray quoteName(const QString &name) const;
    virtual QByteArray quoteTable(const QString &writtenName) const
    {
        return quoteName(writtenName);
    }

    virtual bool inTransaction() const = 0;
    // Each throws qdb::Error when the engine refuses. A failed commit may leave the
    // transaction open (inTransaction() tells).
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // A number that changes whenever the catalogue may have changed: a commit of this program's
    // writer or of any other connection. Throws qdb::Error.
    [[nodiscard]] virtual quint64 changeStamp() = 0;
    // The catalogue lives on a server: reading a whole table crosses the network.
    virtual bool isRemote() const { return false; }
    // The login whose rows are this user's own where several users share the catalogue; a file
    // has one user and no login (an empty text).
    virtual QString login() const { return QString(); }

    // Runs a query to its end on a connection of its own and hands every row to visit as the
    // UTF-8 texts of its columns (a null is a null QByteArrayView), valid during the call only.
    virtual void forEachRow(const QString &sql,
                            const std::function<void(const QList<QByteArrayView> &)> &visit) = 0;

    // Work that waits for the end of the writer's open transaction (the settling of changes
    // applied inside it, which are stored only once it commits): run with true when it commits,
    // with false when it is rolled back.
    void whenTransactionEnds(std::function<void(bool committed)> work);
    void transactionEnded(bool committed);

private:
    std::vector<std::function<void(bool)>> m_atTransactionEnd;
};

} // namespace qdb
