#include "platform/db/ServerEngineModule.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace qdb {

namespace {

// The running program's folder, read from the kernel: a reading tool makes no application
// object to ask.
QString programFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// The installed module, relative to the program's own folder, so that a staged or moved install
// finds it; for a program run inside the build tree that made it, that tree's module. An
// installed program never reaches into a build tree.
QStringList modulePaths()
{
    const QString name = QString::fromLatin1(ServerEngineFileName);
    const QString folder = programFolder();
    QStringList paths{QDir::cleanPath(
        QDir(folder).filePath(QStringLiteral(QUORVEL_BIN_TO_MODULEDIR) + QLatin1Char('/') + name))};
    if (folder.startsWith(QStringLiteral(QUORVEL_BUILD_TREE "/")))
        paths.append(QDir(QStringLiteral(QUORVEL_BUILD_TREE "/modules")).filePath(name));
    return paths;
}

QString cannotOpen(const QString &why)
{
    return QStringLiteral("Cannot open the catalogue on the server: %1").arg(why);
}

// The module is never unloaded: the engines it made keep their code there.
const ServerEngineEntry &loadModule()
{
    static QMutex guard;
    static const ServerEngineEntry *entry = nullptr;
    const QMutexLocker locked(&guard);
    if (entry)
        return *entry;
    const QStringList paths = modulePaths();
    const auto found = std::find_if(paths.begin(), paths.end(),
                                    [](const QString &path) { return QFileInfo::exists(path); });
    if (found == paths.end())
        throw Error(cannotOpen(QStringLiteral("the server engine module %1 is missing; "
                                              "reinstall Quorvel")
                                   .arg(paths.first())));
    void *module = dlopen(QFile::encodeName(*found).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw Error(cannotOpen(QStringLiteral("the server engine module %1 cannot be loaded: %2")
                                   .arg(*found, QString::fromLocal8Bit(dlerror()))));
    const auto *table = static_cast<const ServerEngineEntry *>(dlsym(module, ServerEngineSymbol));
    if (!table || !table->abi || std::strcmp(table->abi, ServerEngineAbi) != 0 || !table->open) {
        dlclose(module);
        throw Error(cannotOpen(
            QStringLiteral("the server engine module %1 belongs to another build of Quorvel")
                .arg(*found)));
    }
    entry = table;
    return *entry;
}

} // namespace

std::shared_ptr<Engine> openServerEngine(const QString &conninfo, const QString &password,
                                         MatchRegexFunction matchRegex)
{
    return loadModule().open(conninfo, password, matchRegex);
}

} // namespace qdb
