/*
 * Moves the user's own idioms between the open catalogue and the TSV exchange text. Export reads
 * the UserDefine rows and the categories above them, gives any idiom with a missing category one
 * made for it, and writes type, item and reading lines with escaped text and \N for absent values.
 * Import reads the file through TsvCatalogueReader, turning each idiom's pinyin into the
 * dictionary's key and reading, and drops names already present. In one transaction it then files
 * each idiom under the category with the same path of names, creating the missing ones, and
 * inserts it with IDs drawn in one block from the counter. Database errors become CatalogueError
 * naming the file.
 */
#include "tools/exchange/OwnIdiomsExchange.h"

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "core/PinyinText.h"
#include "data/BizService.h"
#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "data/CmnDBAccess.h"
#include "data/CmnParameters.h"
#include "data/WordListExport.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/sources/TsvCatalogueReader.h"

#include <QHash>
#include <QSet>

namespace qcat {

namespace {

// A category made for an idiom whose own category the catalogue does not hold, so that the
// file names one for every idiom, as the format asks.
const QString UnfiledName = QStringLiteral("未分类");

// Every read and write here goes through the application context's connection, so both directions
// act on whichever catalogue the program has open.
qdb::Connection *catalogueConnection()
{
    return AppContext->Connection->ADOConnection;
}

// Escapes the characters that would split a field or a line, and the backslash itself; for
// example, a tab inside a description becomes a backslash followed by t.
QString escaped(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString optionalField(const std::optional<QString> &value)
{
    // Because escaped() doubles every backslash, present text can never come out as \N, so an
    // empty value and a missing one stay distinct in the file.
    return value ? escaped(*value) : QStringLiteral("\\N");
}

std::optional<QString> optionalText(QByteArrayView value)
{
    // A null view becomes nullopt, while an empty but non-null view becomes an empty string.
    if (value.isNull())
        return std::nullopt;
    return QString::fromUtf8(value);
}

// Reads every category, not only those in use; numeric columns go through toInt, so a value that
// does not parse becomes 0, which elsewhere means no parent.
QList<CatalogueCategory> readCategories()
{
    QList<CatalogueCategory> categories;
    catalogueConnection()->ForEachRow(
        QStringLiteral("select TypeID, SuperID, TypeName, OrderID, FullName from ItemType"),
        [&](const QList<QByteArrayView> &columns) {
            categories.append(
                {QString::fromUtf8(columns.at(0)).toInt(), QString::fromUtf8(columns.at(1)).toInt(),
                 QString::fromUtf8(columns.at(2)), QString::fromUtf8(columns.at(3)).toInt(),
                 optionalText(columns.at(4))});
        });
    return categories;
}

QList<CatalogueIdiom> readOwnIdioms()
{
    QList<CatalogueIdiom> idioms;
    catalogueConnection()->ForEachRow(
        QStringLiteral("select ItemID, TypeID, ItemName, ItemPY, Description, Example from Item "
                       "where UserDefine = True order by ItemPY"),
        [&](const QList<QByteArrayView> &columns) {
            CatalogueIdiom idiom;
            idiom.itemId = QString::fromUtf8(columns.at(0)).toInt();
            idiom.typeId = QString::fromUtf8(columns.at(1)).toInt();
            idiom.itemName = QString::fromUtf8(columns.at(2));
            idiom.itemPY = QString::fromUtf8(columns.at(3));
            idiom.userDefine = true;
            idiom.description = optionalText(columns.at(4));
            idiom.example = optionalText(columns.at(5));
            idioms.append(idiom);
        });
    // A reading is kept only where GetItemReading returns something other than ItemPY itself, so
    // an idiom whose reading equals its search key gets no reading line.
    TVestriSys sys;
    for (CatalogueIdiom &idiom : idioms) {
        const QString reading = sys.GetItemReading(idiom.itemId, idiom.itemPY);
        if (reading != idiom.itemPY)
            idiom.reading = reading;
    }
    return idioms;
}

// The categories the idioms are filed under and every one above them; an idiom whose category
// is missing is filed under a category of its own making.
QList<CatalogueCategory> categoriesFor(QList<CatalogueIdiom> &idioms,
                                       const QList<CatalogueCategory> &all)
{
    QHash<int, CatalogueCategory> byId;
    int unusedId = 1;
    for (const CatalogueCategory &category : all) {
        byId.insert(category.typeId, category);
        // unusedId ends one above the highest TypeID, and at least 1, so the made category cannot
        // clash with a real one; for example, IDs 3 and 7 give 8.
        unusedId = std::max(unusedId, category.typeId + 1);
    }
    QSet<int> kept;
    QList<CatalogueCategory> categories;
    std::optional<int> unfiled;
    for (CatalogueIdiom &idiom : idioms) {
        if (!byId.contains(idiom.typeId)) {
            // The made category is created once, for the first idiom that needs it, and every
            // later such idiom shares it; it sits at the top of the tree with SuperID 0.
            if (!unfiled) {
                unfiled = unusedId;
                categories.append({*unfiled, 0, UnfiledName, 0, UnfiledName});
            }
            idiom.typeId = *unfiled;
            continue;
        }
        // Climbs from the idiom's category through SuperID. The walk stops at a category already
        // kept, so shared ancestors and loops appear only once, or at a parent absent from the
        // catalogue. Each category is appended before its parent.
        for (auto it = byId.constFind(idiom.typeId); it != byId.cend() && !kept.contains(it.key());
             it = byId.constFind(it->superId)) {
            kept.insert(it.key());
            CatalogueCategory category = *it;
            if (category.superId != 0 && !byId.contains(category.superId))
                category.superId = 0; // a dangling parent: the file's own tree starts here
            categories.append(category);
        }
    }
    return categories;
}

// The path of names from the top of the tree down to a category.
QString pathKey(int typeId, const QHash<int, CatalogueCategory> &byId)
{
    QStringList names;
    QSet<int> seen;
    // Names are prepended while climbing, so the result runs top-down: category 5 "Animals" under
    // 2 "Nature" gives Nature, then Animals. The seen set stops a loop, and an ID missing from
    // byId ends the walk there.
    for (auto it = byId.constFind(typeId); it != byId.cend() && !seen.contains(it.key());
         it = byId.constFind(it->superId)) {
        seen.insert(it.key());
        names.prepend(it->typeName);
    }
    return names.join(QChar(0x1F));
}

// Files the imported idioms under the catalogue's categories of the same path of names, making
// those it lacks (inside the import's transaction).
class CategoryFiling
{
public:
    // Matching is by path of names only, so the file's TypeIDs never reach the catalogue. When two
    // existing categories share a path, the later one in the list wins. m_nextTypeId starts one
    // above the highest existing TypeID.
    CategoryFiling(const QList<CatalogueCategory> &existing,
                   const QList<CatalogueCategory> &imported)
    {
        QHash<int, CatalogueCategory> existingById;
        for (const CatalogueCategory &category : existing) {
            existingById.insert(category.typeId, category);
            m_nextTypeId = std::max(m_nextTypeId, category.typeId + 1);
        }
        for (const CatalogueCategory &category : existing)
            m_idOfPath.insert(pathKey(category.typeId, existingById), category.typeId);
        for (const CatalogueCategory &category : imported)
            m_imported.insert(category.typeId, category);
    }

    // Resolves the parent first, recursively, so that its catalogue ID is known for SuperID. A
    // created category is recorded under its path, so later idioms filed under it reuse it, and
    // made counts each creation once.
    int typeIdFor(int importedTypeId, TDBAccess &access, qsizetype depth = 0)
    {
        const QString key = pathKey(importedTypeId, m_imported);
        if (const auto known = m_idOfPath.constFind(key); known != m_idOfPath.cend())
            return *known;
        // The reader refuses a loop of categories; a catalogue made in code may still hold one.
        if (depth > m_imported.size())
            throw qdb::Error(QStringLiteral("the categories are under each other in a loop"));
        const CatalogueCategory &category = m_imported[importedTypeId];
        // A parent that is 0 or absent from the file puts the new category at the top, which
        // matches where pathKey ends its walk.
        const int parent = m_imported.contains(category.superId) && category.superId != 0
                               ? typeIdFor(category.superId, access, depth + 1)
                               : 0;
        const int typeId = m_nextTypeId++;
        const QString insert =
            QStringLiteral("insert into ItemType (TypeID, SuperID, TypeName, OrderID, FullName) "
                           "values (%1, %2, %3, %4, %5)")
                .arg(typeId)
                .arg(parent)
                .arg(TParameters::QuotedLiteral(category.typeName))
                .arg(category.orderId)
                .arg(category.fullName ? TParameters::QuotedLiteral(*category.fullName)
                                       : QStringLiteral("null"));
        // A negative result counts as a refusal. Throwing abandons the whole import, and the
        // caller rolls back its transaction.
        if (access.ExecSQL(insert) < 0)
            throw qdb::Error(
                QStringLiteral("the catalogue refused the category %1").arg(category.typeName));
        m_idOfPath.insert(key, typeId);
        ++made;
        return typeId;
    }

    // The number of categories inserted, read by importCatalogue after the commit.
    int made = 0;

private:
    // The file's categories, keyed by the file's own TypeIDs.
    QHash<int, CatalogueCategory> m_imported;
    // The catalogue TypeID for each path of names, both existing ones and those made during this
    // import.
    QHash<QString, int> m_idOfPath;
    int m_nextTypeId = 1;
};

QString literalOrNull(const std::optional<QString> &value)
{
    return value ? TParameters::QuotedLiteral(*value) : QStringLiteral("null");
}

// The idioms to add: those whose name the catalogue does not hold (nor an earlier row of the
// file); the others are named in skipped.
QList<CatalogueIdiom> newIdioms(const Catalogue &catalogue, QStringList &skipped)
{
    TVestriSys sys;
    QSet<QString> taken;
    QList<CatalogueIdiom> fresh;
    for (const CatalogueIdiom &idiom : catalogue.idioms) {
        // A lookup failure aborts the whole import before anything is written; -1 means the name
        // is absent.
        const int found = sys.FindItemID(idiom.itemName);
        if (found == TVestriSys::LookupFailed)
            throw qdb::Error(QStringLiteral("the catalogue cannot be read"));
        // Within the file, duplicates are compared after toLower, and the first row with a name
        // wins.
        const QString key = idiom.itemName.toLower();
        if (found != -1 || taken.contains(key)) {
            skipped.append(idiom.itemName);
            continue;
        }
        taken.insert(key);
        fresh.append(idiom);
    }
    return fresh;
}

void insertIdioms(const QList<CatalogueIdiom> &idioms, CategoryFiling &filing, int firstId,
                  bool withReadings)
{
    TDBAccess access(catalogueConnection());
    // IDs run consecutively from firstId in file order, one per idiom, matching the block that
    // GetNextID reserved: firstId 500 with three idioms uses 500, 501 and 502.
    int itemId = firstId;
    for (const CatalogueIdiom &idiom : idioms) {
        const int typeId = filing.typeIdFor(idiom.typeId, access);
        const QString insert =
            QStringLiteral("insert into Item (ItemID, TypeID, ItemName, ItemPY, UserDefine, "
                           "Description, Example) values (%1, %2, %3, %4, True, %5, %6)")
                .arg(itemId)
                .arg(typeId)
                .arg(TParameters::QuotedLiteral(idiom.itemName),
                     TParameters::QuotedLiteral(idiom.itemPY), literalOrNull(idiom.description),
                     literalOrNull(idiom.example));
        if (access.ExecSQL(insert) < 0)
            throw qdb::Error(
                QStringLiteral("the catalogue refused the idiom %1").arg(idiom.itemName));
        // Readings are stored only when the catalogue has a readable ItemReading table, and an
        // empty reading is never stored.
        if (withReadings && idiom.reading && !idiom.reading->isEmpty()) {
            const QString reading =
                QStringLiteral("insert into ItemReading (ItemID, Reading) values (%1, %2)")
                    .arg(itemId)
                    .arg(TParameters::QuotedLiteral(*idiom.reading));
            if (access.ExecSQL(reading) < 0)
                throw qdb::Error(
                    QStringLiteral("the catalogue refused the reading of %1").arg(idiom.itemName));
        }
        ++itemId;
    }
}

// An idiom of the file as the user dictionary would store it: a name, and pinyin read the way the
// dictionary reads typed pinyin, stored as the search key with its tones as the reading (a
// reading record of the file comes after and wins). What the dictionary refuses, the import does.
std::optional<QString> asTheDictionaryStoresIt(CatalogueIdiom &idiom)
{
    // A returned message is the refusal the reader reports, while nullopt accepts the idiom; the
    // idiom is changed in place.
    if (idiom.itemName.isEmpty())
        return QStringLiteral("the idiom has no name (ItemName is empty)");
    if (idiom.itemPY.isEmpty())
        return QStringLiteral("%1 has no pinyin (ItemPY is empty)").arg(idiom.itemName);
    const std::optional<PinyinText::Typed> typed = PinyinText::readTyped(idiom.itemPY);
    if (!typed)
        return QStringLiteral("the pinyin of %1, \"%2\", is not a run of syllables (write them "
                              "apart, as \"yi xin yi yi\")")
            .arg(idiom.itemName, idiom.itemPY);
    idiom.itemPY = typed->key;
    if (!typed->reading.isEmpty())
        idiom.reading = typed->reading;
    return std::nullopt;
}

} // namespace

QByteArray OwnIdiomsExchange::tsvText(const Catalogue &catalogue)
{
    // The first line is a comment. All type lines come next, then each item line followed directly
    // by its reading line, if it has one.
    QString text = QStringLiteral("# Quorvel: idioms of the user's own, with their categories\n");
    for (const CatalogueCategory &category : catalogue.categories)
        text += QStringLiteral("type\t%1\t%2\t%3\t%4\t%5\n")
                    .arg(category.typeId)
                    .arg(category.superId)
                    .arg(escaped(category.typeName))
                    .arg(category.orderId)
                    .arg(optionalField(category.fullName));
    for (const CatalogueIdiom &idiom : catalogue.idioms) {
        text += QStringLiteral("item\t%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                    .arg(idiom.itemId)
                    .arg(idiom.typeId)
                    .arg(escaped(idiom.itemName), escaped(idiom.itemPY))
                    .arg(idiom.userDefine ? 1 : 0)
                    .arg(optionalField(idiom.description), optionalField(idiom.example));
        if (idiom.reading)
            text +=
                QStringLiteral("reading\t%1\t%2\n").arg(idiom.itemId).arg(escaped(*idiom.reading));
    }
    return text.toUtf8();
}

OwnIdiomsExchange::Exported OwnIdiomsExchange::exportTo(const QString &path)
{
    Catalogue own;
    try {
        // Idioms are read first because categoriesFor may retarget their typeId to the made
        // category. Both reads finish before anything is written, so a database error leaves any
        // file at path as it was.
        own.idioms = readOwnIdioms();
        own.categories = categoriesFor(own.idioms, readCategories());
    } catch (const qdb::Error &error) {
        throw CatalogueError::inFile(
            path, QStringLiteral("cannot read the catalogue: %1").arg(error.message()));
    }
    const QString failure = WordListExport::WriteFile(path, tsvText(own));
    if (!failure.isEmpty())
        throw CatalogueError::inFile(path, QStringLiteral("cannot write: %1").arg(failure));
    // The category count includes the made category when there is one.
    return {int(own.idioms.size()), int(own.categories.size())};
}

OwnIdiomsExchange::Imported OwnIdiomsExchange::importFrom(const QString &path)
{
    // The reader applies asTheDictionaryStoresIt to each idiom, so importCatalogue already sees
    // dictionary keys and readings.
    return importCatalogue(TsvCatalogueReader::readFile(path, asTheDictionaryStoresIt), path);
}

OwnIdiomsExchange::Imported OwnIdiomsExchange::importCatalogue(const Catalogue &catalogue,
                                                               const QString &sourceName)
{
    qdb::Connection *connection = catalogueConnection();
    Imported result;
    try {
        // Names are checked before any transaction starts. When every idiom is already present,
        // the call returns with only skipped filled and no category made.
        const QList<CatalogueIdiom> fresh = newIdioms(catalogue, result.skipped);
        if (fresh.isEmpty())
            return result;
        // Built from the categories as they stand before the transaction begins.
        CategoryFiling filing(readCategories(), catalogue.categories);
        const bool withReadings =
            TDBAccess::TableReads(catalogueConnection(), QStringLiteral("ItemReading"));
        connection->BeginTrans();
        try {
            // Reserves fresh.size() IDs in one call; insertIdioms uses them from the first one
            // upward.
            const int firstId = TService().GetNextID(int(fresh.size()));
            insertIdioms(fresh, filing, firstId, withReadings);
            connection->CommitTrans();
        } catch (...) {
            try {
                connection->RollbackTrans();
            } catch (const qdb::Error &) {
            }
            throw;
        }
        // added is filled only after the commit, so a failed import reports no added names.
        for (const CatalogueIdiom &idiom : fresh)
            result.added.append(idiom.itemName);
        result.categoriesMade = filing.made;
        return result;
    } catch (const qdb::Error &error) {
        throw CatalogueError::inFile(sourceName,
                                     QStringLiteral("nothing imported: %1").arg(error.message()));
    } catch (const std::exception &error) {
        throw CatalogueError::inFile(
            sourceName,
            QStringLiteral("nothing imported: %1").arg(QString::fromStdString(error.what())));
    }
}

} // namespace qcat
