/*
 * Builds one level of a QTreeWidget from the category result set by filtering the set on the
 * parent's TypeID. Each node stores its row's IDs and name, so ElementOf can read them back when
 * that node's children are loaded or its category is picked.
 */
#include "ui/main/CategoryTree.h"

#include "data/CatalogueColumns.h"
#include "platform/db/ResultSet.h"
#include "resources/QuorvelImages.h"

#include <QTreeWidget>

namespace CategoryTree {

namespace {

// ElementOf and LoadCatalogNodes must both use this role on column 0, or stored elements read back
// as defaults.
constexpr int ElementRole = Qt::UserRole;

// Reads the row under the cursor only; the caller moves the cursor.
TreeElement readElement(qdb::ResultSet &itemTypes)
{
    TreeElement element;
    element.TypeID = itemTypes.FieldByName(Column::TypeID).AsInteger();
    element.SuperID = itemTypes.FieldByName(Column::SuperID).AsInteger();
    element.TypeName = itemTypes.FieldByName(Column::TypeName).AsString();
    return element;
}

// Image 0 for a node, image 1 while it is selected.
QIcon nodeIcon()
{
    QIcon icon;
    const QIcon normal = QuorvelImages::imageListIcon(QuorvelImages::CategoryNode);
    const QIcon selected = QuorvelImages::imageListIcon(QuorvelImages::SelectedCategoryNode);
    // Each state gets a pixmap at both sizes, so the selected image is used at either size.
    for (const QSize size : {QSize(16, 16), QSize(32, 32)}) {
        icon.addPixmap(normal.pixmap(size), QIcon::Normal);
        icon.addPixmap(selected.pixmap(size), QIcon::Selected);
    }
    return icon;
}

} // namespace

TreeElement ElementOf(const QTreeWidgetItem *node)
{
    // A null node, or one whose data holds no element, gives a default element whose TypeID 0 is
    // the top level's SuperID.
    return node ? node->data(0, ElementRole).value<TreeElement>() : TreeElement();
}

void LoadCatalogNodes(QTreeWidget *tree, qdb::ResultSet &itemTypes, QTreeWidgetItem *node,
                      const LevelOptions &options)
{
    // Example: a node with TypeID 7 filters on "SuperID=7"; no node filters on "SuperID=0", the
    // roots.
    const QString filter = node ? QStringLiteral("SuperID=%1").arg(ElementOf(node).TypeID)
                                : QStringLiteral("SuperID=0");
    itemTypes.SetFilter(filter);
    itemTypes.SetFiltered(true);
    itemTypes.First();
    // One icon is built per level and shared by all its nodes.
    const QIcon icon = options.withImages ? nodeIcon() : QIcon();
    while (!itemTypes.Eof()) {
        const TreeElement element = readElement(itemTypes);
        auto *item = new QTreeWidgetItem(QStringList(element.TypeName));
        item->setData(0, ElementRole, QVariant::fromValue(element));
        if (options.withImages)
            item->setIcon(0, icon);
        if (node)
            node->addChild(item);
        else
            tree->insertTopLevelItem(0, item);
        itemTypes.Next();
    }
    // The top level never switches the filter off, so a later reader of the set sees only that
    // level's rows.
    if (node && options.unfilterAfterChildren)
        itemTypes.SetFiltered(false);
}

} // namespace CategoryTree
