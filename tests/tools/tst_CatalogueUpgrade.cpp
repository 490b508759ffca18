/*
 * Tests the catalogue upgrade, in which CatalogueUpgrade::merged combines a new bundled catalogue
 * with the user part of an old one. The result is the merged catalogue together with reports of
 * dropped twins, dropped user rows and word-list names that are gone. Most cases build both sides
 * in memory from bundledCatalogue and oldCategories and compare rows rendered as short strings.
 * Two tests write an old file with CatalogueWriter, read its user part back with readUserPart,
 * write the merge over it and query the file through qcat::Database. One test checks that a
 * freshly written file has no WordList table.
 */
#include "tools/catalogue/write/CatalogueDatabase.h"
#include "tools/catalogue/write/CatalogueUpgrade.h"
#include "tools/catalogue/write/CatalogueWriter.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using qcat::Catalogue;
using qcat::CatalogueCategory;
using qcat::CatalogueIdiom;
using qcat::CatalogueUpgrade;

namespace {

// The new bundled catalogue of every case: Y (1) > yi (2), G (3) > gao (4); idioms 1, 2, 3.
Catalogue bundledCatalogue()
{
    Catalogue bundled;
    bundled.categories = {{1, 0, QStringLiteral("Y"), 1, QStringLiteral("Y")},
                          {2, 1, QStringLiteral("yi"), 1, QStringLiteral("Y - yi")},
                          {3, 0, QStringLiteral("G"), 2, QStringLiteral("G")},
                          {4, 3, QStringLiteral("gao"), 1, QStringLiteral("G - gao")}};
    // Each idiom gets only an ID, a category and a name; every other field keeps its default.
    for (const auto &[id, typeId, name] :
         {std::tuple{1, 2, "一心一意"}, std::tuple{2, 2, "一言为定"},
          std::tuple{3, 4, "高山流水"}}) {
        CatalogueIdiom idiom;
        idiom.itemId = id;
        idiom.typeId = typeId;
        idiom.itemName = QString::fromUtf8(name);
        bundled.idioms.append(idiom);
    }
    // One past the highest bundled ID, 3; the merged rows expect 4 whenever the old counter and
    // the user's IDs are lower.
    bundled.nextId = 4;
    return bundled;
}

// The old catalogue's category tree: Y (1) > yi (5) and yu (10), a tree of the user's own
// 我的 (7) > 收藏 (8), a top-level 旧类 (9), and 环 (11) that names itself as its parent.
QList<CatalogueCategory> oldCategories()
{
    // 旧类 has no full name, which a copied row keeps as NULL. 环 points at itself.
    return {{1, 0, QStringLiteral("Y"), 1, QStringLiteral("Y")},
            {5, 1, QStringLiteral("yi"), 1, QStringLiteral("Y - yi")},
            {10, 1, QStringLiteral("yu"), 2, QStringLiteral("Y - yu")},
            {7, 0, QStringLiteral("我的"), 3, QStringLiteral("我的分类")},
            {8, 7, QStringLiteral("收藏"), 1, QStringLiteral("我的分类 - 收藏")},
            {9, 0, QStringLiteral("旧类"), 4, std::nullopt},
            {11, 11, QStringLiteral("环"), 1, QStringLiteral("环")}};
}

// "name ItemID TypeID" -> a user idiom.
CatalogueIdiom userIdiom(const QString &row)
{
    // Split on single spaces, so the names in the data rows hold no space.
    const QStringList fields = row.split(QLatin1Char(' '));
    CatalogueIdiom idiom;
    idiom.itemName = fields.at(0);
    idiom.itemId = fields.at(1).toInt();
    idiom.typeId = fields.at(2).toInt();
    // A fixed pinyin; these cases compare only name, ID and category, except where a test sets its
    // own texts.
    idiom.itemPY = QStringLiteral("pin yin");
    idiom.userDefine = true;
    return idiom;
}

QString rowOf(const CatalogueIdiom &idiom)
{
    return QStringLiteral("%1 %2 %3").arg(idiom.itemName).arg(idiom.itemId).arg(idiom.typeId);
}

// Every field of an idiom.
QString fullRowOf(const CatalogueIdiom &idiom)
{
    // The two- and three-argument arg calls fill several placeholders in one pass. A null optional
    // prints as NULL, and userDefine prints as 1 or 0.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(idiom.itemId)
        .arg(idiom.typeId)
        .arg(idiom.itemName, idiom.itemPY)
        .arg(idiom.userDefine)
        .arg(idiom.description.value_or(QStringLiteral("NULL")),
             idiom.example.value_or(QStringLiteral("NULL")),
             idiom.reading.value_or(QStringLiteral("NULL")));
}

QString rowOf(const CatalogueCategory &category)
{
    // A null full name prints as NULL, as in the copied row "5 0 旧类 4 NULL".
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(category.typeId)
        .arg(category.superId)
        .arg(category.typeName)
        .arg(category.orderId)
        .arg(category.fullName.value_or(QStringLiteral("NULL")));
}

// Bundled idioms named and read as given, in that ItemID order, under one category.
Catalogue readCatalogue(const QList<std::pair<const char *, const char *>> &idioms)
{
    Catalogue catalogue;
    catalogue.categories = {{1, 0, QStringLiteral("Z"), 1, QStringLiteral("Z")}};
    for (const auto &[name, reading] : idioms) {
        CatalogueIdiom idiom;
        // IDs follow list order from 1, and nextId ends as the count plus one.
        idiom.itemId = int(catalogue.idioms.size()) + 1;
        idiom.typeId = 1;
        idiom.itemName = QString::fromUtf8(name);
        idiom.reading = QString::fromUtf8(reading);
        // Pinyin is the reading without tone marks. NFD splits ā into a and a combining macron,
        // and \p{Mn} removes the mark, so "zhāo sān mù sì" gives "zhao san mu si".
        idiom.itemPY = idiom.reading->normalized(QString::NormalizationForm_D)
                           .remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
        catalogue.idioms.append(idiom);
    }
    catalogue.nextId = int(catalogue.idioms.size()) + 1;
    return catalogue;
}

// "ItemID name reading user" for each idiom of the file, in ItemID order, the reading from the
// reading table joined by ItemID.
QStringList idiomsInFile(const QString &dataPath, const QByteArray &password)
{
    qcat::Database db(dataPath, qcat::Database::Mode::ReadOnly);
    db.key(password);
    // The LEFT JOIN keeps idioms that have no reading row; their reading prints as empty text.
    qcat::Statement select(db, "SELECT i.ItemID, i.ItemName, r.Reading, i.UserDefine FROM Item i "
                               "LEFT JOIN ItemReading r ON r.ItemID = i.ItemID ORDER BY i.ItemID");
    QStringList rows;
    while (select.next())
        rows.append(QStringLiteral("%1 %2 %3 %4")
                        .arg(select.column(0).toInt())
                        .arg(select.column(1).toString(), select.column(2).toString())
                        .arg(select.column(3).toInt()));
    return rows;
}

} // namespace

class tst_CatalogueUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The user's idioms (as "name ItemID TypeID", in ItemID order as they are read) and the old
    // counter; what the merged catalogue holds beyond the bundled part: the user's idioms, the
    // categories added, and the counter.
    void merged_data()
    {
        // Each row holds the user's idioms and the old NextID before the merge, then the expected
        // user idioms, the added categories and the NextID after it.
        QTest::addColumn<QStringList>("user");
        QTest::addColumn<int>("oldNextId");
        QTest::addColumn<QStringList>("idioms");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<int>("nextId");

        // With no user idioms, the counter is the higher of the old 1 and the bundled 4.
        QTest::newRow("no user idioms")
            << QStringList{} << 1 << QStringList{} << QStringList{} << 4;
        QTest::newRow("old counter above the bundled one")
            << QStringList{} << 40 << QStringList{} << QStringList{} << 40;
        // Type 5 is yi under Y in the old tree and Y > yi is 2 in the bundled tree, so the
        // category follows the name path. ID 10 is unused by bundled idioms 1–3 and stays.
        QTest::newRow("free ID kept")
            << QStringList{"甲 10 5"} << 11 << QStringList{"甲 10 2"} << QStringList{} << 11;
        // ID 2 belongs to a bundled idiom, so 甲 moves to one above the highest ID present, 20,
        // giving 21. The counter then becomes 22.
        QTest::newRow("taken ID moves above every ID")
            << QStringList{"甲 2 5", "乙 20 5"} << 21 << QStringList{"甲 21 2", "乙 20 2"}
            << QStringList{} << 22;
        // Moved IDs count up from the highest ID in use, not from the old counter. With IDs up to
        // 3, 甲 gets 4 and 乙 gets 5, while the counter stays 30.
        QTest::newRow("two taken IDs take one each")
            << QStringList{"甲 1 5", "乙 3 5"} << 30 << QStringList{"甲 4 2", "乙 5 2"}
            << QStringList{} << 30;
        // 乙 already holds 4, so 甲 skips it and takes 5, and the counter becomes 6.
        QTest::newRow("a moved ID does not take a later user idiom's ID")
            << QStringList{"甲 3 5", "乙 4 5"} << 5 << QStringList{"甲 5 2", "乙 4 2"}
            << QStringList{} << 6;
        // The old counter 5 lies below user ID 10, so it is raised to 11.
        QTest::newRow("old counter below the user's IDs is raised")
            << QStringList{"甲 10 5"} << 5 << QStringList{"甲 10 2"} << QStringList{} << 11;
        QTest::newRow("old counter above every ID is kept")
            << QStringList{"甲 10 5"} << 100 << QStringList{"甲 10 2"} << QStringList{} << 100;
        // Type 1 is Y in both trees, so 甲 keeps 1, while 乙's yi changes from 5 to the bundled 2.
        QTest::newRow("same path of names under another ID")
            << QStringList{"甲 10 1", "乙 11 5"} << 12 << QStringList{"甲 10 1", "乙 11 2"}
            << QStringList{} << 12;
        // 旧类 (9) has no bundled match, so it is copied once, as 5, the first ID above the bundled
        // 1–4. Both idioms point at the copy.
        QTest::newRow("own top category copied once")
            << QStringList{"甲 10 9", "乙 11 9"} << 12 << QStringList{"甲 10 5", "乙 11 5"}
            << QStringList{"5 0 旧类 4 NULL"} << 12;
        // 收藏 needs its parent 我的, which is copied first as 5 although the child's idiom comes
        // first. 收藏 becomes 6 under 5.
        QTest::newRow("own child copied with its parent")
            << QStringList{"甲 10 8", "乙 11 7"} << 12 << QStringList{"甲 10 6", "乙 11 5"}
            << QStringList{"5 0 我的 3 我的分类", "6 5 收藏 1 我的分类 - 收藏"} << 12;
        // yu's parent Y exists in the bundled tree as 1, so only yu is copied, as 5 under 1.
        QTest::newRow("child the new tree lacks, under a parent it has")
            << QStringList{"甲 10 10"} << 11 << QStringList{"甲 10 5"}
            << QStringList{"5 1 yu 2 Y - yu"} << 11;
        // A category that names itself as its parent is copied as a top-level one, with parent 0.
        QTest::newRow("category that is its own parent")
            << QStringList{"甲 10 11"} << 11 << QStringList{"甲 10 5"} << QStringList{"5 0 环 1 环"}
            << 11;
        // A type of -1 passes through unchanged.
        QTest::newRow("no category yet")
            << QStringList{"甲 10 -1"} << 11 << QStringList{"甲 10 -1"} << QStringList{} << 11;
        // Type 99 is in neither tree and the bundled tree does not use it, so the idiom keeps 99
        // and no category is made.
        QTest::newRow("lost category, ID free in the new tree")
            << QStringList{"甲 10 99"} << 11 << QStringList{"甲 10 99"} << QStringList{} << 11;
        // Type 3 is missing from the old tree but is G in the bundled one. Rather than land in G,
        // the idiom moves to 5, an ID of no category, and no category is created.
        QTest::newRow("lost category, ID of a new category")
            << QStringList{"甲 10 3"} << 11 << QStringList{"甲 10 5"} << QStringList{} << 11;
        // Lost type 6 is free and kept, so the copied categories start above it, at 7 and 8,
        // instead of at 5.
        QTest::newRow("a kept lost ID is not given to a copied category")
            << QStringList{"甲 10 6", "乙 11 8"} << 12 << QStringList{"甲 10 6", "乙 11 8"}
            << QStringList{"7 0 我的 3 我的分类", "8 7 收藏 1 我的分类 - 收藏"} << 12;
    }

    void merged()
    {
        QFETCH(QStringList, user);
        QFETCH(int, oldNextId);
        QFETCH(QStringList, idioms);
        QFETCH(QStringList, categories);
        QFETCH(int, nextId);
        // Only the user's idioms and the counter vary between rows; the old tree is the same for
        // each.
        CatalogueUpgrade::UserPart part;
        for (const QString &row : std::as_const(user))
            part.idioms.append(userIdiom(row));
        part.categories = oldCategories();
        part.nextId = oldNextId;

        const Catalogue bundled = bundledCatalogue();
        // Only the catalogue is kept from the result; the twin and drop reports are tested below.
        const Catalogue result = CatalogueUpgrade::merged(bundled, part).catalogue;

        // The bundled part comes first, unchanged; the user's idioms and categories follow.
        QStringList idiomRows;
        for (const CatalogueIdiom &idiom : result.idioms)
            idiomRows.append(rowOf(idiom));
        QStringList bundledIdioms;
        for (const CatalogueIdiom &idiom : bundled.idioms)
            bundledIdioms.append(rowOf(idiom));
        // Comparing whole lists also checks order: the bundled idioms come first, then the user's
        // in the order they were read.
        QCOMPARE(idiomRows, bundledIdioms + idioms);
        QStringList categoryRows;
        for (const CatalogueCategory &category : result.categories)
            categoryRows.append(rowOf(category));
        QStringList bundledCategories;
        for (const CatalogueCategory &category : bundled.categories)
            bundledCategories.append(rowOf(category));
        QCOMPARE(categoryRows, bundledCategories + categories);
        QCOMPARE(result.nextId, nextId);
    }

    // Names stay unique as the program keeps them: the user's row wins over a bundled twin, and
    // a source row marked as the user's own ("name ItemID 1") never comes in as bundled.
    void userNamesStayUnique_data()
    {
        // moreSource rows, given as "name ItemID userDefine", are appended to the bundle. twins
        // lists the bundled names dropped, and userRowsDropped counts source rows dropped as the
        // user's.
        QTest::addColumn<QStringList>("user");
        QTest::addColumn<QStringList>("moreSource");
        QTest::addColumn<QStringList>("idioms");
        QTest::addColumn<QStringList>("twins");
        QTest::addColumn<int>("userRowsDropped");

        // The bundled 一言为定 at 2 is dropped, which frees 2, so the user's row keeps ID 2 instead of
        // moving above 3. It follows the bundled rows, with category 5 mapped to 2.
        QTest::newRow("user's idiom keeps its row and the ID the twin had")
            << QStringList{"一言为定 2 5"} << QStringList{}
            << QStringList{"一心一意 1 2", "高山流水 3 4", "一言为定 2 2"}
            << QStringList{"一言为定"} << 0;
        // ASCII case folding makes OK了 and ok了 twins; the bundled OK了 is dropped and reported in
        // its own spelling.
        QTest::newRow("names that differ in ASCII case only are twins")
            << QStringList{"ok了 10 5"} << QStringList{"OK了 4 0"}
            << QStringList{"一心一意 1 2", "一言为定 2 2", "高山流水 3 4", "ok了 10 2"}
            << QStringList{"OK了"} << 0;
        // ä and Ä differ outside ASCII, so both rows stay and no twin is reported.
        QTest::newRow("other letters keep their case apart")
            << QStringList{"ä了 10 5"} << QStringList{"Ä了 4 0"}
            << QStringList{"一心一意 1 2", "一言为定 2 2", "高山流水 3 4", "Ä了 4 2", "ä了 10 2"}
            << QStringList{} << 0;
        // The source row marked as the user's is dropped and counted; it appears neither as
        // bundled nor among the user's idioms.
        QTest::newRow("source row marked as the user's")
            << QStringList{} << QStringList{"自创 4 1"}
            << QStringList{"一心一意 1 2", "一言为定 2 2", "高山流水 3 4"} << QStringList{} << 1;
    }

    void userNamesStayUnique()
    {
        QFETCH(QStringList, user);
        QFETCH(QStringList, moreSource);
        QFETCH(QStringList, idioms);
        QFETCH(QStringList, twins);
        QFETCH(int, userRowsDropped);
        CatalogueUpgrade::UserPart part;
        for (const QString &row : std::as_const(user))
            part.idioms.append(userIdiom(row));
        part.categories = oldCategories();
        Catalogue bundled = bundledCatalogue();
        // Extra source rows follow the three bundled idioms, all under category 2.
        for (const QString &row : std::as_const(moreSource)) {
            const QStringList fields = row.split(QLatin1Char(' '));
            CatalogueIdiom idiom;
            idiom.itemName = fields.at(0);
            idiom.itemId = fields.at(1).toInt();
            idiom.typeId = 2;
            // Only the text "1" marks a source row as the user's.
            idiom.userDefine = fields.at(2) == QLatin1String("1");
            bundled.idioms.append(idiom);
        }

        const CatalogueUpgrade::Merged result = CatalogueUpgrade::merged(bundled, part);
        QStringList idiomRows;
        for (const CatalogueIdiom &idiom : result.catalogue.idioms)
            idiomRows.append(rowOf(idiom));
        QCOMPARE(idiomRows, idioms);
        QCOMPARE(result.twinsDropped, twins);
        QCOMPARE(result.userRowsDropped, userRowsDropped);
    }

    // A new reading moves an idiom in the pinyin order: the upgraded file gives it the new ItemID,
    // its reading row follows it, and the user's idiom keeps its ID since no bundled idiom takes
    // it.
    void readingsFollowTheirIdiomToItsNewId()
    {
        QTemporaryDir dir;
        const QByteArray password("0123456789abc");
        Catalogue old =
            readCatalogue({{"朝令暮改", "cháo lìng mù gǎi"}, {"朝三暮四", "zhāo sān mù sì"}});
        CatalogueIdiom own;
        own.itemId = 5;
        own.typeId = 1;
        own.itemName = QStringLiteral("言而有信");
        own.itemPY = QStringLiteral("yan er you xin");
        own.reading = QStringLiteral("yán ér yǒu xìn");
        own.userDefine = true;
        // The user's idiom sits at 5, above bundled IDs 1–2, so it should keep that ID.
        old.idioms.append(own);
        old.nextId = 6;
        // Refuse works here because the new temporary folder holds no catalogue yet.
        qcat::CatalogueWriter::write(old, dir.path(), password,
                                     qcat::CatalogueWriter::Existing::Refuse);
        const QString dataPath = QDir(dir.path()).filePath(QLatin1String("vestri.dat"));

        // The bundle lists the two idioms the other way round, so 朝三暮四 becomes 1 and 朝令暮改, now
        // read zhāo, becomes 2.
        const Catalogue bundled =
            readCatalogue({{"朝三暮四", "zhāo sān mù sì"}, {"朝令暮改", "zhāo lìng mù gǎi"}});
        // readUserPart is an argument and runs before the write, so it reads the old file before
        // Replace overwrites it.
        qcat::CatalogueWriter::write(
            CatalogueUpgrade::merged(bundled, CatalogueUpgrade::readUserPart(dataPath, password))
                .catalogue,
            dir.path(), password, qcat::CatalogueWriter::Existing::Replace);

        // Each reading sits with the ID its idiom now has, so 2 carries zhāo lìng rather than the
        // old cháo.
        QCOMPARE(idiomsInFile(dataPath, password),
                 (QStringList{QStringLiteral("1 朝三暮四 zhāo sān mù sì 0"),
                              QStringLiteral("2 朝令暮改 zhāo lìng mù gǎi 0"),
                              QStringLiteral("5 言而有信 yán ér yǒu xìn 1")}));
    }

    // The word list follows its idioms by name to their new IDs, its order and logins kept; a
    // word the new catalogue lacks stays by name and is reported.
    void wordListFollowsItsIdiomsToTheirNewIds()
    {
        QTemporaryDir dir;
        const QByteArray password("0123456789abc");
        Catalogue old = readCatalogue({{"朝令暮改", "cháo lìng mù gǎi"},
                                       {"朝三暮四", "zhāo sān mù sì"},
                                       {"一去不返", "yī qù bù fǎn"}});
        CatalogueIdiom own = userIdiom(QStringLiteral("言而有信 5 1"));
        old.idioms.append(own);
        old.nextId = 6;
        // The entries give user name, ItemID, idiom name and added order, matching the columns
        // read back below. The empty name and anna each have their own list.
        old.wordList = {{QString(), 1, QStringLiteral("朝令暮改"), 1},
                        {QString(), 3, QStringLiteral("一去不返"), 2},
                        {QString(), 5, QStringLiteral("言而有信"), 3},
                        {QStringLiteral("anna"), 2, QStringLiteral("朝三暮四"), 1}};
        qcat::CatalogueWriter::write(old, dir.path(), password,
                                     qcat::CatalogueWriter::Existing::Refuse);
        const QString dataPath = QDir(dir.path()).filePath(QLatin1String("vestri.dat"));

        // 新来三 takes ID 5, so the user's 言而有信 moves to 6. 一去不返 has no bundled row.
        const Catalogue bundled = readCatalogue({{"朝三暮四", "zhāo sān mù sì"},
                                                 {"朝令暮改", "zhāo lìng mù gǎi"},
                                                 {"新来一", "xīn lái yī"},
                                                 {"新来二", "xīn lái èr"},
                                                 {"新来三", "xīn lái sān"}});
        const CatalogueUpgrade::Merged merged =
            CatalogueUpgrade::merged(bundled, CatalogueUpgrade::readUserPart(dataPath, password));
        // A word whose idiom is missing from the merge is reported, not dropped.
        QCOMPARE(merged.wordsGone, QStringList({"一去不返"}));
        qcat::CatalogueWriter::write(merged.catalogue, dir.path(), password,
                                     qcat::CatalogueWriter::Existing::Replace);

        qcat::Database db(dataPath, qcat::Database::Mode::ReadOnly);
        db.key(password);
        qcat::Statement select(db, "SELECT UserName, ItemID, ItemName, AddedOrder FROM WordList "
                                   "ORDER BY UserName, AddedOrder");
        QStringList rows;
        while (select.next())
            rows.append(QStringLiteral("%1|%2|%3|%4")
                            .arg(select.column(0).toString(),
                                 select.column(1).isValid() ? select.column(1).toString()
                                                            : QStringLiteral("NULL"),
                                 select.column(2).toString(), select.column(3).toString()));
        // Every entry keeps its user and order while its ID follows the name: 朝令暮改 1 → 2, 言而有信 5 →
        // 6, anna's 朝三暮四 2 → 1, and the lost word gets a NULL ItemID.
        QCOMPARE(rows, QStringList({"|2|朝令暮改|1", "|NULL|一去不返|2", "|6|言而有信|3",
                                    "anna|1|朝三暮四|1"}));
    }

    // A catalogue that never had a word list gets none from an upgrade.
    void noWordListNoTable()
    {
        QTemporaryDir dir;
        const QByteArray password("0123456789abc");
        // bundledCatalogue has an empty word list, and writing it creates no WordList table.
        qcat::CatalogueWriter::write(bundledCatalogue(), dir.path(), password,
                                     qcat::CatalogueWriter::Existing::Refuse);
        qcat::Database db(QDir(dir.path()).filePath(QLatin1String("vestri.dat")),
                          qcat::Database::Mode::ReadOnly);
        db.key(password);
        QVERIFY(!db.hasTable(QStringLiteral("WordList")));
    }

    void userIdiomsKeepTheirTexts()
    {
        // ID 2 is the bundled 一言为定's, so the idiom moves to 4 and type 5 maps to 2.
        CatalogueIdiom own = userIdiom(QStringLiteral("言而有信 2 5"));
        own.itemPY = QStringLiteral("yan er you xin");
        own.description = QStringLiteral("说话靠得住。");
        own.example = std::nullopt;
        own.reading = QStringLiteral("yán ér yǒu xìn");
        CatalogueUpgrade::UserPart part;
        part.idioms = {own};
        part.categories = oldCategories();

        const Catalogue result = CatalogueUpgrade::merged(bundledCatalogue(), part).catalogue;
        // Every text, including the null example and the reading, comes through as given.
        QCOMPARE(fullRowOf(result.idioms.last()),
                 QStringLiteral("4|2|言而有信|yan er you xin|1|说话靠得住。|NULL|yán ér yǒu xìn"));
    }
};

QTEST_GUILESS_MAIN(tst_CatalogueUpgrade)
#include "tst_CatalogueUpgrade.moc"
