#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <memory>

namespace qdb {

class Engine;

// The engine of a catalogue on a server lives in a module of its own, loaded only when a server
// is named: its client library pulls a score of others (Kerberos, LDAP, TLS) that a process
// reading the file would otherwise map and relocate at every start.
//
// The module exports one table under ServerEngineSymbol. Its abi text must equal the program's,
// since the two share C++ types (QString, Engine, Error); a module of another build is refused.
struct ServerEngineEntry
{
    const char *abi;
    // Throws qdb::Error, as PgEngine::open does.
    std::shared_ptr<Engine> (*open)(const QString &conninfo, const QString &password,
                                    MatchRegexFunction matchRegex);
};

inline constexpr char ServerEngineSymbol[] = "quorvel_server_engine";
inline constexpr char ServerEngineAbi[] =
    "quorvel server engine 1, " QUORVEL_VERSION_TEXT ", Qt " QT_VERSION_STR;
inline constexpr char ServerEngineFileName[] = "quorvel-postgres.so";

// Loads the module on first use (beside the installed program, then the build tree's) and opens
// the catalogue on the server through it. Throws qdb::Error naming the module's path when it is
// missing, cannot be loaded, or belongs to another build.
std::shared_ptr<Engine> openServerEngine(const QString &conninfo, const QString &password,
                                         MatchRegexFunction matchRegex);

} // namespace qdb
