#pragma once

#include <QString>
#include <stdexcept>

namespace qcat {

// Why a catalogue could not be read or written. The message names the file, and the line where
// the input has one, as "path:line: what".
class CatalogueError : public std::runtime_error
{
public:
    explicit CatalogueError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    static CatalogueError atLine(const QString &file, int line, const QString &what)
    {
        return CatalogueError(QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what));
    }

    static CatalogueError inFile(const QString &file, const QString &what)
    {
        return CatalogueError(QStringLiteral("%1: %2").arg(file, what));
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};

// The catalogue to be replaced is no longer what an upgrade read from it: something saved into
// it meanwhile, which the new file would lose.
class CatalogueChanged : public CatalogueError
{
public:
    using CatalogueError::CatalogueError;
};

} // namespace qcat
