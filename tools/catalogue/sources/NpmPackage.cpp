/*
 * Turns a package path into a folder holding package.json and checks that manifest. A directory is
 * used in place: its package/ subfolder if that holds package.json, otherwise the folder itself. A
 * .tgz is extracted by the external tar program into a QTemporaryDir owned by the object, taking
 * only package.json and the named members, so the files are reachable only while the NpmPackage
 * lives. readManifest runs last, once m_root is set.
 */
#include "tools/catalogue/sources/NpmPackage.h"

#include "tools/catalogue/CatalogueError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace qcat {

namespace {

const QString ManifestName = QStringLiteral("package.json");

QString packageFolderOf(const QString &dir)
{
    const QDir folder(dir);
    if (QFileInfo::exists(folder.filePath(QStringLiteral("package/") + ManifestName)))
        return folder.filePath(QStringLiteral("package"));
    return folder.path();
}

} // namespace

NpmPackage::NpmPackage(const QString &path, const QString &expectedName, const QStringList &members)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw CatalogueError::inFile(path, QStringLiteral("no such file or directory"));
    // members only matter for a tarball; a folder is taken as it is.
    m_root = info.isDir() ? packageFolderOf(path) : unpack(path, members);
    readManifest(expectedName);
}

QString NpmPackage::filePath(const QString &relative) const
{
    return QDir(m_root).filePath(relative);
}

QString NpmPackage::unpack(const QString &tarball, const QStringList &members)
{
    m_unpacked = std::make_unique<QTemporaryDir>();
    if (!m_unpacked->isValid())
        throw CatalogueError::inFile(tarball,
                                     QStringLiteral("cannot make a folder to unpack into: %1")
                                         .arg(m_unpacked->errorString()));
    // --no-same-owner keeps tar from applying the archive's owners, and -- ends the options so no
    // member name is read as one. Each member is prefixed with package/, the folder the archive's
    // files sit in.
    QStringList arguments{QStringLiteral("-xzf"),
                          tarball,
                          QStringLiteral("-C"),
                          m_unpacked->path(),
                          QStringLiteral("--no-same-owner"),
                          QStringLiteral("--")};
    arguments.append(QStringLiteral("package/") + ManifestName);
    for (const QString &member : members)
        arguments.append(QStringLiteral("package/") + member);
    QProcess tar;
    tar.start(QStringLiteral("tar"), arguments);
    // -1 waits with no time limit. tar's own error text is preferred, with QProcess's message as
    // the fallback when tar wrote nothing, as when it could not be started.
    const bool finished = tar.waitForFinished(-1);
    if (!finished || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        const QString detail = QString::fromLocal8Bit(tar.readAllStandardError()).trimmed();
        throw CatalogueError::inFile(
            tarball,
            QStringLiteral("cannot unpack: %1").arg(detail.isEmpty() ? tar.errorString() : detail));
    }
    return QDir(m_unpacked->path()).filePath(QStringLiteral("package"));
}

void NpmPackage::readManifest(const QString &expectedName)
{
    const QString manifestPath = filePath(ManifestName);
    QFile manifest(manifestPath);
    if (!manifest.open(QIODevice::ReadOnly))
        throw CatalogueError::inFile(manifestPath,
                                     QStringLiteral("cannot read: %1").arg(manifest.errorString()));
    // Unreadable or non-object JSON gives an empty object and so an empty name, which fails the
    // name check; a missing version just leaves m_version empty.
    const QJsonObject fields = QJsonDocument::fromJson(manifest.readAll()).object();
    const QString name = fields.value(QStringLiteral("name")).toString();
    if (name != expectedName)
        throw CatalogueError::inFile(
            manifestPath,
            QStringLiteral("names package \"%1\", expected \"%2\"").arg(name, expectedName));
    m_version = fields.value(QStringLiteral("version")).toString();
}

} // namespace qcat
