#pragma once

#include <QMetaType>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
namespace qdb {
class ResultSet;
}

// What each node of a category tree carries: its category's parent, its own ID and its name.
struct TreeElement
{
    qint32 SuperID = 0;
    qint32 TypeID = 0;
    QString TypeName;
};
Q_DECLARE_METATYPE(TreeElement)

// The level loading that the category tree of the main window and of the category picker share:
// the categories of one level are the rows of the result set of all categories (descending
// OrderID) filtered on "SuperID=<parent>".
namespace CategoryTree {

struct LevelOptions
{
    bool withImages = true;             // nodes show image 0, and image 1 while selected
    bool unfilterAfterChildren = false; // switch the filter off again after loading children
};

// Adds the top level (no node: each category inserted at the very top) or the children of node
// (appended in the set's order).
void LoadCatalogNodes(QTreeWidget *tree, qdb::ResultSet &itemTypes, QTreeWidgetItem *node,
                      const LevelOptions &options);

TreeElement ElementOf(const QTreeWidgetItem *node);

} // namespace CategoryTree
