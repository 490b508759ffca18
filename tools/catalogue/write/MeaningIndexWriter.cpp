/*
 * Builds the meaning index from the explanations of the built-in idioms. It reads each idiom with
 * UserDefine 0 and an explanation, splits the explanation into pairs with MeaningIndex::PairsOf,
 * and collects the ItemIDs for each pair. It then writes one ItemBigram row per pair, with the
 * list encoded by MeaningIndex::EncodeIds.
 */
#include "tools/catalogue/write/MeaningIndexWriter.h"

#include "data/MeaningIndex.h"
#include "tools/catalogue/write/CatalogueDatabase.h"

#include <QMap>

namespace qcat {

void writeMeaningIndex(Database &db)
{
    // Read in ItemID order, so that every pair's list grows in ascending order.
    QMap<QString, QList<int>> idsOfPair;
    {
        Statement select(db, "SELECT ItemID, Description FROM Item WHERE UserDefine = 0 AND "
                             "Description IS NOT NULL ORDER BY ItemID");
        while (select.next()) {
            const int id = select.column(0).toInt();
            for (const QString &pair : MeaningIndex::PairsOf(select.column(1).toString()))
                idsOfPair[pair].append(id);
        }
    }
    Statement insert(db, "INSERT INTO ItemBigram (Bigram, ItemIDs) VALUES (?1, ?2)");
    // QMap iterates its keys in sorted order, so the pairs are inserted in ascending order.
    for (auto it = idsOfPair.cbegin(); it != idsOfPair.cend(); ++it) {
        insert.bind(1, std::optional<QString>(it.key()));
        insert.bindBlob(2, MeaningIndex::EncodeIds(it.value()));
        insert.run();
    }
    // Clearing the table first leaves exactly one state row, whatever it held before.
    db.exec("DELETE FROM ItemBigramState");
    db.exec("INSERT INTO ItemBigramState (Covered) VALUES (1)");
}

} // namespace qcat
