#pragma once

#include <QByteArray>
#include <QString>

namespace FuzzSupport {

// Reports the broken property with the input's text and aborts.
[[noreturn]] void fail(const char *check, const QString &why);

inline void require(bool holds, const char *check, const QString &why)
{
    if (!holds)
        fail(check, why);
}

// A scratch folder for checks that read files; made once per process.
QString scratchPath(const QString &fileName);
// Writes bytes to a scratch file and returns its path.
QString writeScratch(const QString &fileName, const QByteArray &bytes);

} // namespace FuzzSupport
