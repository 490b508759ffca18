#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace qcat {

// A data package as `npm pack` gives it: the .tgz itself, the folder it was unpacked into (which
// holds package/), or the package folder. A tarball is unpacked by tar into a temporary folder
// that lives as long as this object; only the members named are taken out. Nothing of the
// package is run.
class NpmPackage
{
public:
    // Throws CatalogueError when the path is missing, tar fails, or package.json does not name
    // expectedName.
    NpmPackage(const QString &path, const QString &expectedName, const QStringList &members);

    // The folder that holds package.json.
    QString root() const { return m_root; }
    QString version() const { return m_version; }
    QString filePath(const QString &relative) const;

private:
    QString unpack(const QString &tarball, const QStringList &members);
    void readManifest(const QString &expectedName);

    std::unique_ptr<QTemporaryDir> m_unpacked;
    QString m_root;
    QString m_version;
};

} // namespace qcat
