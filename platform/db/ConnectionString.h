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
    QString server; // "Server": a libpq connection string; empty for the file

    // "Name=Value" pieces separated by ";"; names match without regard to case. The last backslash
    // of "Data Source", the one the program puts before the file name, becomes "/"; any other
    // backslash is part of a directory's name, as Linux file names allow.
    // A value that holds ";" or begins with a quote stands in double quotes, inner ones doubled.
    static ConnectionString parse(const QString &text);
    // The value as a connection string writes it: in quotes where parse needs them, else as is.
    static QString quotedValue(const QString &value);
};

} // namespace qdb
