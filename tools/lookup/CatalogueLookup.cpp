/*
 * Opens a folder's catalogue read-only through the shared application context, then answers entry
 * searches and idiom-chain look-ups against it. CatalogueFolder chooses the folder. The
 * constructor loads that folder's settings, keeps the database password and opens the connection;
 * later calls reach that connection through AppContext, and the destructor releases it. Find
 * builds typed conditions and runs them through Search, which uses the meaning index when it can,
 * then turns each row into display fields, caching category names per type id. Every database
 * error is rethrown through Failure, which masks the password in its text.
 */
#include "tools/lookup/CatalogueLookup.h"

#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "core/TraditionalChinese.h"
#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"
#include "data/DBAItems.h"
#include "data/IdiomChain.h"
#include "data/MeaningIndex.h"
#include "data/MeaningPrefilter.h"
#include "data/SearchConditions.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"

#include <QDir>
#include <QFileInfo>

namespace qlookup {

namespace {

// True when either the data file or the settings file is present, so a folder holding only
// settings still counts as a catalogue folder.
bool holdsCatalogue(const QString &folder)
{
    const QDir dir(folder);
    return QFileInfo::exists(dir.filePath(QStringLiteral("vestri.dat"))) ||
           QFileInfo::exists(dir.filePath(QStringLiteral("vestri.ini")));
}

// Maps a null field to an empty string; any other value is converted with toString.
QString textOrEmpty(const qdb::ResultSet &items, const QString &column)
{
    const QVariant value = items.FieldValue(column);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// Precedence: a given folder wins without any check. Otherwise the working folder is used when it
// holds catalogue files, or when there is no user folder to fall back on. For example, with
// nothing given, /tmp holding no vestri files and an empty user folder, the result is /tmp.
QString CatalogueFolder(const QString &given, const QString &workingFolder,
                        const QString &userFolder)
{
    if (!given.isEmpty())
        return given;
    if (holdsCatalogue(workingFolder) || userFolder.isEmpty())
        return workingFolder;
    return userFolder;
}

CatalogueLookup::CatalogueLookup(const QString &folder)
    : m_connectionOwner(std::make_unique<QObject>()), m_folder(folder)
{
    // Checked before the context is made, so a missing folder throws with nothing to release.
    if (!QFileInfo(folder).isDir())
        throw qcat::CatalogueError(QStringLiteral("%1: no such folder").arg(folder));
    // The owned QObject is handed to MakeAppContext; as a member it is destroyed only after the
    // destructor body's ReleaseAppContext has run.
    TAppContext &context = MakeAppContext(m_connectionOwner.get());
    context.AppPath = QDir(folder).absolutePath();
    // The settings must be loaded from AppPath before the password is read and the connection is
    // created from them.
    context.LoadConfig();
    m_password = context.Config->DatabasePassword;
    context.InitConnection();
    // Read-only is set before Open, so the session is read-only from its start.
    context.Connection->ADOConnection->setReadOnly(true);
    try {
        context.Connection->Open();
    } catch (const std::exception &error) {
        ReleaseAppContext(); // no destructor runs for an object that was never made
        // The driver's message goes through Failure so that any password it quotes is masked.
        throw Failure(QStringLiteral("cannot open the catalogue"),
                      QString::fromStdString(error.what()));
    }
}

CatalogueLookup::~CatalogueLookup()
{
    ReleaseAppContext();
}

qcat::CatalogueError CatalogueLookup::Failure(const QString &what, const QString &reason) const
{
    QString shown = reason;
    // The replacement is skipped when there is no password. With password pw1, the reason "login
    // pw1 failed" is shown as "login *** failed", after the action and the folder.
    if (!m_password.isEmpty())
        shown.replace(m_password, QStringLiteral("***"));
    return qcat::CatalogueError(QStringLiteral("%1 in %2: %3").arg(what, m_folder, shown));
}

QList<EntryText::Fields> CatalogueLookup::Find(const SearchRequest &request, int limit)
{
    TVestriSys sys;
    TParameters conditions;
    // Conditions are built from the request's kind and text, and the catalogue's readings
    // capability is passed along.
    SearchConditions::AddTyped(conditions, request.kind, request.text, {sys.HasReadings()});
    QList<EntryText::Fields> entries;
    try {
        const ResultSetPtr items = Search(conditions);
        // A null result set is turned into a database error, so it takes the same path to
        // CatalogueError as a thrown one.
        if (!items)
            throw qdb::Error(QStringLiteral("the search failed"));
        // Stops at the end of the rows, on an empty set, or once limit entries are taken; a
        // negative limit removes the cap. With limit 20 and 35 matching rows, 20 entries are
        // returned.
        for (; !items->Eof() && !items->IsEmpty() && (limit < 0 || entries.size() < limit);
             items->Next()) {
            const QString itemPY = items->FieldValue(Column::ItemPY).toString();
            const QVariant itemId = items->FieldValue(Column::ItemID);
            entries.append({items->FieldValue(Column::ItemName).toString(),
                            itemId.isNull() ? itemPY : sys.GetItemReading(itemId.toInt(), itemPY),
                            textOrEmpty(*items, Column::Description),
                            CategoryFullName(items->FieldValue(Column::TypeID).toInt()),
                            textOrEmpty(*items, Column::Example)});
        }
    } catch (const qdb::Error &error) {
        throw Failure(QStringLiteral("cannot read the catalogue"), error.message());
    }
    return entries;
}

std::optional<CatalogueLookup::ChainStep> CatalogueLookup::Chain(const QString &name)
{
    // Reads through the connection that the constructor opened.
    TIdiomChain chain(AppContext->Connection->ADOConnection);
    try {
        std::optional<ChainIdiom> idiom = chain.FindIdiom(name);
        const QString simplified = TTraditionalChinese::Default().ToSimplified(name);
        // A second look-up is made only when the name as given is not found and simplifying it
        // changes it.
        if (!idiom && simplified != name)
            idiom = chain.FindIdiom(simplified);
        if (!idiom)
            return std::nullopt;
        return ChainStep{*idiom, chain.Candidates(*idiom)};
    } catch (const qdb::Error &error) {
        throw Failure(QStringLiteral("cannot read the catalogue"), error.message());
    }
}

// The window's statement, on the idioms that the catalogue's index of the explanations names for
// a search by meaning. Not the service's way: it would read every explanation into memory where
// the index is missing, which pays off over many keystrokes, not for one look-up. The rows are
// the same either way.
ResultSetPtr CatalogueLookup::Search(const TParameters &conditions)
{
    qdb::Connection *connection = AppContext->Connection->ADOConnection;
    TItems access(connection);
    // WordsOf gives words only for a meaning search, and Candidates gives nothing when the index
    // is missing; either gap falls back to the plain GetItems query.
    if (const std::optional<QStringList> words = TMeaningPrefilter::WordsOf(&conditions)) {
        if (const std::optional<QList<int>> candidates =
                MeaningIndex::Candidates(connection, *words))
            return access.GetItemsAmong(*candidates, &conditions);
    }
    return access.GetItems(&conditions);
}

QString CatalogueLookup::CategoryFullName(int typeId)
{
    // Names are cached per type id for the life of this object, so entries that share a category
    // ask TVestriSys only once.
    const auto known = m_categoryFullNames.constFind(typeId);
    if (known != m_categoryFullNames.constEnd())
        return *known;
    const QString fullName = TVestriSys().GetTypeFullName(typeId);
    m_categoryFullNames.insert(typeId, fullName);
    return fullName;
}

} // namespace qlookup
