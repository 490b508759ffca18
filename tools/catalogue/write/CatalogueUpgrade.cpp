#include "tools/catalogue/write/CatalogueUpgrade.h"

#include "data/DBAWordList.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/CatalogueFiles.h"
#include "tools/catalogue/write/CatalogueDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>

namespace qcat {

namespace {

const QString ReadingTable = QStringLiteral("ItemReading");

std::optional<QString> optionalText(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void openKeyed(Database &db, const QByteArray &password)
{
    db.key(password);
    db.proveKey(QStringLiteral("the password does not open it"));
}

QList<CatalogueCategory> readCategories(Database &db)
{
    QList<CatalogueCategory> categories;
    Statement select(db, "SELECT TypeID, SuperID, TypeName, OrderID, FullName FROM ItemType");
    while (select.next())
        categories.append({select.column(0).toInt(), select.column(1).toInt(),
                           select.column(2).toString(), select.column(3).toInt(),
                           optionalText(select.column(4))});
    return categories;
}

QList<CatalogueIdiom> readUserIdioms(Database &db)
{
    const bool withReadings = db.hasTable(ReadingTable);
    const char *sql = withReadings
                          ? "SELECT i.ItemID, i.TypeID, i.ItemName, i.ItemPY, i.Description, "
                            "i.Example, r.Reading FROM Item i LEFT JOIN ItemReading r "
                            "ON r.ItemID = i.ItemID WHERE i.UserDefine <> 0 ORDER BY i.ItemID"
                          : "SELECT ItemID, TypeID, ItemName, ItemPY, Description, Example, NULL "
                            "FROM Item WHERE UserDefine <> 0 ORDER BY ItemID";
    QList<CatalogueIdiom> idioms;
    Statement select(db, sql);
    while (select.next()) {
        CatalogueIdiom idiom;
        idiom.itemId = select.column(0).toInt();
        idiom.typeId = select.column(1).toInt();
        idiom.itemName = select.column(2).toString();
        idiom.itemPY = select.column(3).toString();
        idiom.userDefine = true;
        idiom.description = optionalText(select.column(4));
        idiom.example = optionalText(select.column(5));
        idiom.reading = optionalText(select.column(6));
        idioms.append(idiom);
    }
    return idioms;
}

// ItemName compares as the file's NOCASE does: ASCII letters without regard to case.
QString nameKey(QString name)
{
    for (QChar &c : name) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return name;
}

QList<WordListRow> readWordList(Database &db)
{
    QList<WordListRow> rows;
    if (!db.hasTable(TWordList::TableName))
        return rows;
    // The idiom's name as the catalogue holds it now: the user may have renamed an idiom of
    // their own since it was added.
    Statement select(db, "SELECT w.UserName, w.ItemID, coalesce(i.ItemName, w.ItemName), "
                         "w.AddedOrder FROM WordList w LEFT JOIN Item i ON i.ItemID = w.ItemID "
                         "ORDER BY w.UserName, w.AddedOrder");
    while (select.next()) {
        const QVariant itemId = select.column(1);
        rows.append({select.column(0).toString(),
                     itemId.isValid() ? std::optional<int>(itemId.toInt()) : std::nullopt,
                     select.column(2).toString(), select.column(3).toInt()});
    }
    return rows;
}

int readNextId(Database &db)
{
    Statement select(db, "SELECT max(ID) FROM NextID");
    return select.next() ? select.column(0).toInt() : 1;
}

// Files the user's categories into the bundled tree by their path of names from the top.
class CategoryMap
{
public:
    CategoryMap(QList<CatalogueCategory> &tree, const QList<CatalogueCategory> &oldTree)
        : m_tree(tree)
    {
        for (const CatalogueCategory &category : oldTree)
            m_old.insert(category.typeId, category);
        for (const CatalogueCategory &category : std::as_const(m_old))
            m_oldById.insert(category.typeId, &category);
        QHash<int, const CatalogueCategory *> byId;
        for (const CatalogueCategory &category : std::as_const(m_tree)) {
            byId.insert(category.typeId, &category);
            m_nextTypeId = std::max(m_nextTypeId, category.typeId + 1);
        }
        for (const CatalogueCategory &category : std::as_const(m_tree))
            m_idOfPath.insert(pathKey(pathOf(category.typeId, byId)), category.typeId);
    }

    // The category in the new tree for an old TypeID. An ID that names no old category (-1 for
    // "none yet", or a dangling one) stays as it is unless the new tree gives it a meaning.
    int newTypeId(int oldTypeId)
    {
        if (const auto known = m_done.constFind(oldTypeId); known != m_done.cend())
            return *known;
        const QList<const CatalogueCategory *> path = pathOf(oldTypeId, m_oldById);
        const int mapped = path.isEmpty() ? unusedIdFor(oldTypeId) : filed(path);
        m_done.insert(oldTypeId, mapped);
        return mapped;
    }

private:
    static QList<const CatalogueCategory *>
    pathOf(int typeId, const QHash<int, const CatalogueCategory *> &byId)
    {
        QList<const CatalogueCategory *> path;
        QSet<int> seen;
        for (auto it = byId.constFind(typeId); it != byId.cend() && !seen.contains(it.key());
             it = byId.constFind((*it)->superId)) {
            seen.insert(it.key());
            path.prepend(*it);
        }
        return path;
    }

    static QString pathKey(const QList<const CatalogueCategory *> &path)
    {
        QStringList names;
        for (const CatalogueCategory *category : path)
            names.append(category->typeName);
        return names.join(QChar(0x1F));
    }

    int filed(const QList<const CatalogueCategory *> &path)
    {
        int parent = 0;
        for (qsizetype depth = 1; depth <= path.size(); ++depth) {
            const QString key = pathKey(path.first(depth));
            auto known = m_idOfPath.constFind(key);
            if (known == m_idOfPath.cend()) {
                const CatalogueCategory &old = *path.at(depth - 1);
                m_tree.append({m_nextTypeId, parent, old.typeName, old.orderId, old.fullName});
                known = m_idOfPath.insert(key, m_nextTypeId++);
            }
            parent = *known;
        }
        return parent;
    }

    int unusedIdFor(int typeId)
    {
        const bool taken = std::any_of(m_tree.cbegin(), m_tree.cend(), [&](const auto &category) {
            return category.typeId == typeId;
        });
        if (taken)
            return m_nextTypeId++;
        // Kept: a category copied later must not take it and gather this idiom into itself.
        m_nextTypeId = std::max(m_nextTypeId, typeId + 1);
        return typeId;
    }

    QList<CatalogueCategory> &m_tree;
    QHash<int, CatalogueCategory> m_old;
    QHash<int, const CatalogueCategory *> m_oldById;
    QHash<QString, int> m_idOfPath;
    QHash<int, int> m_done;
    int m_nextTypeId = 1;
};

} // namespace

// Read-only, so that a log left by a program that has the catalogue open (or crashed) stays for
// the writer's check to find. SQLite leaves its -shm and an empty -wal beside the file.
bool CatalogueUpgrade::isOlder(const QString &dataPath, const QByteArray &password)
{
    Database db(dataPath, Database::Mode::ReadOnly);
    openKeyed(db, password);
    // A stale meaning index is no sign of age: the search reads every explanation until the next
    // build, and the tables are there.
    for (const QString &table :
         {ReadingTable, QStringLiteral("ItemBigram"), QStringLiteral("ItemBigramState")}) {
        if (!db.hasTable(table))
            return true;
    }
    return false;
}

namespace {

CatalogueUpgrade::UserPart readUserPartOfCopy(const QString &copyPath, const QByteArray &password)
{
    Database db(copyPath, Database::Mode::ReadOnly);
    openKeyed(db, password);
    db.exec("BEGIN"); // one snapshot for the three reads
    CatalogueUpgrade::UserPart part{
        readUserIdioms(db), readCategories(db), readNextId(db), readWordList(db), {}};
    db.exec("COMMIT");
    return part;
}

} // namespace

CatalogueUpgrade::UserPart CatalogueUpgrade::readUserPart(const QString &dataPath,
                                                          const QByteArray &password)
{
    // Named as a killed build's leftovers are, so that the next build clears a copy left behind.
    QTemporaryFile copy(QFileInfo(dataPath).dir().filePath(QStringLiteral(".vestri.dat.XXXXXX")));
    if (!copy.open())
        throw CatalogueError::inFile(
            copy.fileName(), QStringLiteral("cannot create a file: %1").arg(copy.errorString()));
    const QString copyPath = copy.fileName();
    copy.close();
    try {
        QByteArray digest;
        {
            const CatalogueLock alone(dataPath);
            digest = alone.copyTo(copyPath);
        }
        UserPart part = readUserPartOfCopy(copyPath, password);
        part.digest = digest;
        CatalogueFiles::removeWithJournals(copyPath);
        return part;
    } catch (const CatalogueError &error) {
        CatalogueFiles::removeWithJournals(copyPath);
        QString message = error.message();
        throw CatalogueError(message.replace(copyPath, dataPath)); // the copy is no name to show
    } catch (...) {
        CatalogueFiles::removeWithJournals(copyPath);
        throw;
    }
}

CatalogueUpgrade::Merged CatalogueUpgrade::merged(Catalogue bundled, const UserPart &user)
{
    Merged result;
    QSet<QString> userNames;
    for (const CatalogueIdiom &idiom : user.idioms)
        userNames.insert(nameKey(idiom.itemName));
    const auto dropped = std::remove_if(bundled.idioms.begin(), bundled.idioms.end(),
                                        [&](const CatalogueIdiom &idiom) {
                                            if (idiom.userDefine) {
                                                ++result.userRowsDropped;
                                                return true;
                                            }
                                            if (!userNames.contains(nameKey(idiom.itemName)))
                                                return false;
                                            result.twinsDropped.append(idiom.itemName);
                                            return true;
                                        });
    bundled.idioms.erase(dropped, bundled.idioms.end());

    QSet<int> takenIds;
    int largestId = 0;
    for (const CatalogueIdiom &idiom : std::as_const(bundled.idioms)) {
        takenIds.insert(idiom.itemId);
        largestId = std::max(largestId, idiom.itemId);
    }
    for (const CatalogueIdiom &idiom : user.idioms)
        largestId = std::max(largestId, idiom.itemId);

    CategoryMap categories(bundled.categories, user.categories);
    for (CatalogueIdiom idiom : user.idioms) {
        if (takenIds.contains(idiom.itemId))
            idiom.itemId = ++largestId;
        takenIds.insert(idiom.itemId);
        idiom.typeId = categories.newTypeId(idiom.typeId);
        bundled.idioms.append(idiom);
    }
    bundled.nextId = std::max({bundled.nextId, user.nextId, largestId + 1});

    // The word list follows its idioms by name; a word the new catalogue lacks stays by name.
    QHash<QString, int> idOfName;
    for (const CatalogueIdiom &idiom : std::as_const(bundled.idioms))
        idOfName.insert(nameKey(idiom.itemName), idiom.itemId);
    for (WordListRow row : user.wordList) {
        const auto found = idOfName.constFind(nameKey(row.itemName));
        row.itemId = found == idOfName.cend() ? std::nullopt : std::optional<int>(*found);
        if (!row.itemId)
            result.wordsGone.append(row.itemName);
        bundled.wordList.append(row);
    }
    result.catalogue = std::move(bundled);
    return result;
}

} // namespace qcat
