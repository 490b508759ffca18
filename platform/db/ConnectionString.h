#pragma once

#include <QString>

namespace qdb {

// The parts of a Jet connection string that matter on this platform. Every other property
// ("Jet OLEDB:Engine Type", locking mode, ...) names a Jet behaviour that SQLCipher either has by
// design or does not need, and is accepted without effect.
struct ConnectionString
{
    QString dataSource; // the file, as a local path
    QString password;

    // "Name=Value" pieces separated by ";"; names match without regard to case. The Windows path of
    // "Data Source" has its backslashes turned into "/": on Windows the backslash is the separator
    // the program appends before the file name.
    static ConnectionString parse(const QString &text);
};

} // namespace qdb
