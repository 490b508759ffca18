#pragma once

#include <QString>

class QObject;

namespace qdb {
class Connection;
}

// The program's handle on the catalogue connection. The platform connection object belongs to
// the owner given to the constructor (the application object), so it outlives this wrapper and
// every result set made on it; releasing the wrapper leaves it alone.
class TDBConnection
{
public:
    explicit TDBConnection(QObject *owner);
    TDBConnection(const TDBConnection &) = delete;
    TDBConnection &operator=(const TDBConnection &) = delete;
    ~TDBConnection() = default;

    qdb::Connection *ADOConnection = nullptr;

    // Sets the connection string, and states that opening may never ask for a login.
    void SetConnectionString(const QString &connectionString);

    // Opens the connection unless it is open already; throws qdb::Error when it cannot be opened.
    void Open();
};
