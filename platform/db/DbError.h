#pragma once

#include <QString>
#include <stdexcept>

namespace qdb {

// The one error type of the engine stand-in: a failed open, a refused statement, a null value
// read as text or integer, a missing column, a failed apply as a whole.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace qdb
