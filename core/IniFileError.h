#pragma once

#include <QString>
#include <stdexcept>

// Raised when the settings file cannot be written. Its text names the file, as the platform's
// own write error does.
class IniFileError : public std::runtime_error
{
public:
    explicit IniFileError(const QString &fileName)
        : std::runtime_error(messageFor(fileName).toStdString()), m_fileName(fileName)
    {
    }
    [[nodiscard]] QString message() const { return messageFor(m_fileName); }
    [[nodiscard]] QString fileName() const { return m_fileName; }

private:
    static QString messageFor(const QString &fileName)
    {
        return QStringLiteral("Unable to write to %1").arg(fileName);
    }
    QString m_fileName;
};
