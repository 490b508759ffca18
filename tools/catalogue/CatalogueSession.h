#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace qcat {

// The catalogue of a folder opened as the program opens it (its vestri.ini gives the password or
// names a server), in the application context, for as long as the object lives. Throws
// CatalogueError naming the folder and the reason, never the password, when it does not open.
class CatalogueSession
{
public:
    explicit CatalogueSession(const QString &folder);
    ~CatalogueSession();
    CatalogueSession(const CatalogueSession &) = delete;
    CatalogueSession &operator=(const CatalogueSession &) = delete;

private:
    std::unique_ptr<QObject> m_connectionOwner;
};

} // namespace qcat
