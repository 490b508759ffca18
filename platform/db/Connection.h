#pragma once

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace qdb {

class Engine;
class KeyStore;

// What "text MATCH pattern" means in the statements of a connection: both as UTF-8.
using MatchFunction = bool (*)(std::string_view text, std::string_view pattern);
// The same test as a regular expression that a server runs on the text with its ASCII letters in
// lower case: an empty text when nothing matches, nothing when the expression would be too long
// (the server then takes the test as false).
using MatchRegexFunction = std::optional<QString> (*)(std::string_view pattern);

// Stands in for an ADO connection on a Jet file: it takes the Jet connection string, opens the
// catalogue named by its "Data Source" with SQLCipher, keyed by its "Jet OLEDB:Database Password"
// piece, and never creates a missing file. The key is derived once; queries read through a small
// pool of reader connections that share it, writes go through one writer connection. A "Server"
// piece (a libpq connection string) opens the catalogue on a PostgreSQL server instead, with the
// same password; the connection, queries and result sets behave the same on both.
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(QObject *owner = nullptr);
    ~Connection() override;

    void setConnectionString(const QString &connectionString);
    QString connectionString() const { return m_connectionString; }

    // There is no login dialog on this platform; the setting is kept so that callers can state
    // that none may ever be shown.
    void setLoginPrompt(bool prompt) { m_loginPrompt = prompt; }
    bool loginPrompt() const { return m_loginPrompt; }

    // Gives the MATCH operator a meaning on every handle the connection opens from now on; set
    // it before open(). SQLite's own match() only reports an error, and unlike like() an
    // application match() leaves the LIKE optimization alone.
    void setMatchFunction(MatchFunction match, MatchRegexFunction matchRegex = nullptr)
    {
        m_match = match;
        m_matchRegex = matchRegex;
    }

    // A reading tool's connection: a catalogue this user may read but not write (or whose folder
    // this user may not write) is read as it stands instead of being refused. Set it before
    // open().
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Where the catalogue file's derived key is kept between processes; set it before open().
    // Never used for a catalogue on a server.
    void setKeyStore(std::shared_ptr<KeyStore> store) { m_keyStore = std::move(store); }

    bool isConnected() const { return m_engine != nullptr; }

    // Opens the catalogue; throws qdb::Error when it is missing, the password does not open it, or
    // it is not a catalogue. An open connection is left alone.
    void open();
    void close();

    // A transaction on the writer, as ADO's BeginTrans/CommitTrans/RollbackTrans: statements and
    // result-set applies run inside it join it instead of committing on their own. Each throws
    // qdb::Error when the connection is closed or the engine refuses.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // Runs a query to its end on a reader of its own and hands every row to visit as the UTF-8
    // texts of its columns (a null is a null QByteArrayView), valid during the call only. For
    // reading a whole table at once without building a result set. Throws qdb::Error.
    void ForEachRow(const QString &sql,
                    const std::function<void(const QList<QByteArrayView> &columns)> &visit);

    // A number that changes whenever the catalogue may have changed: a commit of this program's
    // writer or of any other connection or process. Throws qdb::Error when closed.
    [[nodiscard]] quint64 ChangeStamp() const;
    // The catalogue lives on a server: reading a whole table crosses the network. False when
    // closed.
    [[nodiscard]] bool IsRemote() const;
    // The login of the user on a server; empty for a file (one user) and when closed.
    [[nodiscard]] QString Login() const;

    // The open engine, shared with every query and result set made on it, so that they stay
    // usable whatever the order in which they are released. Null when closed.
    std::shared_ptr<Engine> engine() const { return m_engine; }

private:
    Engine &openEngine() const;

    QString m_connectionString;
    bool m_loginPrompt = true;
    MatchFunction m_match = nullptr;
    MatchRegexFunction m_matchRegex = nullptr;
    bool m_readOnly = false;
    std::shared_ptr<KeyStore> m_keyStore;
    std::shared_ptr<Engine> m_engine;
};

} // namespace qdb
