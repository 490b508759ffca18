/*
 * Gives the checks one way to fail and files to read: fail prints the check's name and reason to
 * stderr, then aborts, and writeScratch truncates and fills a file in one temporary folder.
 */
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

void fail(const char *check, const QString &why)
{
    std::fprintf(stderr, "fuzz check %s: %s\n", check, why.toUtf8().constData());
    std::abort();
}

QString scratchPath(const QString &fileName)
{
    // Made on the first call and kept for the process, so the same file name always gets the same
    // path and a later write replaces it.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quorvel-fuzz-XXXXXX"));
    return folder.filePath(fileName);
}

QString writeScratch(const QString &fileName, const QByteArray &bytes)
{
    const QString path = scratchPath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("scratch", QStringLiteral("cannot write %1").arg(path));
    return path;
}

} // namespace FuzzSupport
