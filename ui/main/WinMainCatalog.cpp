// The category view: the tree, the idioms of the clicked category.
#include "ui/main/WinMain.h"

#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/EntryViewer.h"
#include "ui/main/CategoryTree.h"

#include <QTreeWidget>

// Hands the tree, the category rows in ItemTypesSet and the node to CategoryTree, with images on
// and unfilterAfterChildren off. ItemTypesSet is dereferenced, so it must hold a result set before
// the first call.
void TMainForm::LoadCatalogNodes(QTreeWidgetItem *node)
{
    CategoryTree::LoadCatalogNodes(TreeViewCatalog, *ItemTypesSet, node,
                                   {/*withImages=*/true, /*unfilterAfterChildren=*/false});
}

// Acts on the selected node, not on the node under the mouse.
void TMainForm::TreeViewCatalogClick()
{
    const QList<QTreeWidgetItem *> selected = TreeViewCatalog->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem *node = selected.first();
    // Children are loaded on the first click on a node. A node that has no children in the
    // catalogue is asked again on every click.
    if (node->childCount() == 0)
        LoadCatalogNodes(node);
    // Clearing first leaves the clicked category's TypeID as the only condition. The new set goes
    // through ReplaceResultSet into CatalogItems and DataSourceWord, so the word grid and the
    // viewer follow it.
    Conditions->Clear();
    Conditions->AddParam(Column::TypeID, CategoryTree::ElementOf(node).TypeID);
    ReplaceResultSet(CatalogItems, DataSourceWord, Sys->GetItems(Conditions.get()));
}

void TMainForm::DataSourceWordDataChange()
{
    // A missing or empty set has no current row to read, so the viewer keeps the entry it already
    // shows. The category is passed empty because this view has just named it in the tree.
    if (!CatalogItems || CatalogItems->IsEmpty())
        return;
    const qdb::ResultSet &items = *CatalogItems;
    ShowEntry(items.FieldValue(Column::ItemName).toString(), PinyinToShow(items),
              TextOrEmpty(items, Column::Description), QString(),
              TextOrEmpty(items, Column::Example));
}
