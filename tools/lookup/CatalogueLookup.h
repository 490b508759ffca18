#pragma once

#include "core/ChainRules.h"
#include "core/EntryText.h"
#include "data/CmnDBAccess.h"
#include "platform/base/SearchRequest.h"
#include "tools/catalogue/CatalogueError.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class TParameters;

namespace qlookup {

// A look-up that cannot be answered (the catalogue not found, not opened or not read) throws
// qcat::CatalogueError; its text names the folder and the reason, never the password.

// The folder whose catalogue is looked up in: the one given, else the working folder when it
// holds a catalogue or settings of one, else the installed program's folder of the user.
[[nodiscard]] QString CatalogueFolder(const QString &given, const QString &workingFolder,
                                      const QString &userFolder);

// The catalogue of a folder, opened as the program opens it (its vestri.ini names the password
// or the server), searched as the main window searches, and read only.
class CatalogueLookup
{
public:
    // Throws qcat::CatalogueError when the catalogue does not open.
    explicit CatalogueLookup(const QString &folder);
    ~CatalogueLookup();
    CatalogueLookup(const CatalogueLookup &) = delete;
    CatalogueLookup &operator=(const CatalogueLookup &) = delete;

    // The entries the window would list for the request, in its order, at most limit of them
    // (every one when limit is negative), each as the viewer shows it. Throws CatalogueError when
    // the catalogue cannot be read.
    [[nodiscard]] QList<EntryText::Fields> Find(const SearchRequest &request, int limit);

    // The idiom of that name (as given, else in simplified characters) and the idioms that can
    // follow it, grouped and ordered as the window 成语接龙 lists them; nullopt when the
    // catalogue holds no idiom of that name. Throws CatalogueError when it cannot be read.
    struct ChainStep
    {
        ChainIdiom idiom;
        QList<ChainCandidate> candidates;
    };
    [[nodiscard]] std::optional<ChainStep> Chain(const QString &name);

private:
    [[nodiscard]] ResultSetPtr Search(const TParameters &conditions);
    [[nodiscard]] QString CategoryFullName(int typeId);
    [[nodiscard]] qcat::CatalogueError Failure(const QString &what, const QString &reason) const;

    std::unique_ptr<QObject> m_connectionOwner;
    QString m_folder;
    QString m_password;
    QHash<int, QString> m_categoryFullNames;
};

} // namespace qlookup
