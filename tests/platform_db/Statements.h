#pragma once

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QStringList>
#include <memory>

struct sqlite3;

// Statements on an open connection, wired as an access object wires them: a query, a provider
// and a result set with packets of 100, the result set handed out alone. Throw qdb::Error when
// the statement fails.
namespace Statements {

std::unique_ptr<qdb::ResultSet> open(qdb::Connection &connection, const QString &sql);
// A statement that returns no rows, on the writer; the rows it changed.
int exec(qdb::Connection &connection, const QString &sql);
// The plan's detail lines of a statement in Jet's dialect ("ERROR ..." when it cannot be
// prepared), on a handle where the caller chose what is registered.
QStringList queryPlan(sqlite3 *db, const QString &sql);
// Every value of one column of a statement's rows, as text ("NULL" for a null).
QStringList column(qdb::Connection &connection, const QString &sql, const QString &name);

} // namespace Statements
