/*
 * Qt Test for the category picker TPickTypeDlg. Each test opens its own TestAppContext database
 * and builds a fresh dialog, then drives the tree with mouse and key events. It reads the answer
 * from the current row of the dialog's result set through GetItemTypesSet. The helpers find nodes
 * by following names from the top level and click them level by level, because a node's children
 * exist only after the node itself has been clicked. The tests cover layout, load order, which
 * node becomes the answer, OK needing a selection, the ways to cancel, and category tables that
 * are empty or unreadable.
 */
#include "data/BizService.h"
#include "platform/db/ResultSet.h"
#include "tests/support/TestAppContext.h"
#include "ui/dialogs/WinPickType.h"
#include "ui/main/CategoryTree.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Column 0 text of each node in the order given; an empty list gives an empty list.
QStringList nodeNames(const QList<QTreeWidgetItem *> &nodes)
{
    QStringList names;
    for (const QTreeWidgetItem *node : nodes)
        names << node->text(0);
    return names;
}

QStringList topLevelNames(const QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        nodes << tree->topLevelItem(i);
    return nodeNames(nodes);
}

// Lists only the children already loaded, so it is empty before the node's first click.
QStringList childNames(const QTreeWidgetItem *node)
{
    QList<QTreeWidgetItem *> nodes;
    for (int i = 0; i < node->childCount(); ++i)
        nodes << node->child(i);
    return nodeNames(nodes);
}

// The node reached by following names from the top level; parents on the way are expanded so
// that the node can be clicked.
QTreeWidgetItem *nodeAt(QTreeWidget *tree, const QStringList &path)
{
    // A null node means the search is still at the top level; each name moves one level down.
    QTreeWidgetItem *node = nullptr;
    for (const QString &name : path) {
        QTreeWidgetItem *found = nullptr;
        const int count = node ? node->childCount() : tree->topLevelItemCount();
        // The first match wins, so a repeated name at one level always resolves to its first node.
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem *candidate = node ? node->child(i) : tree->topLevelItem(i);
            if (candidate->text(0) == name)
                found = candidate;
        }
        // Any name not found yields nullptr, for example a child whose parent was never clicked.
        if (!found)
            return nullptr;
        // Only parents on the way are expanded, so the found node gets a real rect; the last node
        // itself stays as it was.
        if (node)
            node->setExpanded(true);
        node = found;
    }
    return node;
}

QPoint centreOf(QTreeWidget *tree, QTreeWidgetItem *node)
{
    // The rect is in viewport coordinates, which is why clicks go to tree->viewport().
    return tree->visualItemRect(node).center();
}

void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(tree, node));
}

// Clicks each node of the path in turn, as a user opens the tree level by level.
void clickPath(QTreeWidget *tree, const QStringList &path)
{
    // Clicks each prefix in turn: for {自然, 山水} it clicks 自然, which loads its children, and then
    // 自然/山水. The lookup of a longer prefix only succeeds after the shorter one has been clicked.
    for (qsizetype i = 1; i <= path.size(); ++i) {
        QTreeWidgetItem *node = nodeAt(tree, path.first(i));
        // On failure the message names the missing prefix, such as 人物/品德, and this helper returns
        // at once.
        QVERIFY2(node, qPrintable(path.first(i).join(QLatin1Char('/'))));
        clickNode(tree, node);
    }
}

// The answer is whatever row is current, not the selected node as such.
int answerTypeID(TPickTypeDlg &dlg)
{
    return dlg.GetItemTypesSet()->FieldByName(QStringLiteral("TypeID")).AsInteger();
}

QString answerFullName(TPickTypeDlg &dlg)
{
    qdb::ResultSet *types = dlg.GetItemTypesSet();
    // A null FullName becomes "<null>" so the test data can tell null apart from an empty name.
    return types->IsNull(QStringLiteral("FullName"))
               ? QStringLiteral("<null>")
               : types->FieldByName(QStringLiteral("FullName")).AsString();
}

// The parts among `parts` in the order Tab reaches them, starting at the first.
QList<QWidget *> tabSequence(const QList<QWidget *> &parts)
{
    // Follows nextInFocusChain around the whole cycle back to the first part, skipping widgets not
    // in parts. parts must not be empty.
    QList<QWidget *> sequence{parts.first()};
    for (QWidget *w = parts.first()->nextInFocusChain(); w != parts.first();
         w = w->nextInFocusChain()) {
        if (parts.contains(w))
            sequence << w;
    }
    return sequence;
}

void showDialog(QDialog &dlg)
{
    dlg.show();
    // Waiting for exposure gives the tree real geometry before any click is computed from it.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
}

} // namespace

class TestPickType : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Quorvel")); }

    void layout()
    {
        TestAppContext ctx;
        QVERIFY(ctx.isOpen());
        TPickTypeDlg dlg;

        QCOMPARE(dlg.windowTitle(), QStringLiteral("选择分类"));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(dlg.size(), QSize(359, 341));
        QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
        QCOMPARE(dlg.palette().color(QPalette::Window), QColor(192, 220, 192));
        QCOMPARE(dlg.TreeViewCatalog->geometry(), QRect(4, 8, 273, 325));
        QCOMPARE(dlg.TreeViewCatalog->indentation(), 19);
        QVERIFY(dlg.TreeViewCatalog->isHeaderHidden());
        QCOMPARE(dlg.TreeViewCatalog->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(dlg.ButtonOK->geometry(), QRect(285, 7, 67, 25));
        QCOMPARE(dlg.ButtonOK->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(dlg.ButtonCancel->geometry(), QRect(285, 39, 67, 25));
        QCOMPARE(dlg.ButtonCancel->text(), QStringLiteral("取消(&C)"));
        // Neither button is default, which is why Return in endsWithCancel closes nothing.
        for (const QPushButton *button : {dlg.ButtonOK, dlg.ButtonCancel}) {
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
        const QList<QWidget *> tabOrder{dlg.TreeViewCatalog, dlg.ButtonOK, dlg.ButtonCancel};
        QCOMPARE(tabSequence(tabOrder), tabOrder);

        // The click loads 人物's children; without it nodeAt for 品德 returns nullptr and the icon
        // check would dereference it.
        clickPath(dlg.TreeViewCatalog, {QStringLiteral("人物")}); // loads a level of children
        for (QTreeWidgetItem *node :
             {nodeAt(dlg.TreeViewCatalog, {QStringLiteral("人物")}),
              nodeAt(dlg.TreeViewCatalog, {QStringLiteral("人物"), QStringLiteral("品德")})})
            QVERIFY(node->icon(0).isNull());
    }

    // Top level in ascending OrderID, children in descending OrderID; children appear only after
    // a click, which does not expand the node, and a second click does not load them again.
    void levelsLoadOnClickInTheirOrder()
    {
        TestAppContext ctx;
        TPickTypeDlg dlg;
        showDialog(dlg);
        QTreeWidget *tree = dlg.TreeViewCatalog;
        QCOMPARE(topLevelNames(tree), QStringList({QStringLiteral("数目"), QStringLiteral("人物"),
                                                   QStringLiteral("自然")}));

        QTreeWidgetItem *people = nodeAt(tree, {QStringLiteral("人物")});
        QCOMPARE(people->childCount(), 0);
        clickNode(tree, people);
        QCOMPARE(childNames(people), QStringList({QStringLiteral("才能"), QStringLiteral("品德"),
                                                  QStringLiteral("情感")}));
        // Loading children on a click leaves the node collapsed.
        QVERIFY(!people->isExpanded());
        clickNode(tree, people);
        // Still 3 after the second click, so the children were not appended twice.
        QCOMPARE(people->childCount(), 3);
        // TypeID 1 belongs to 人物, the node clicked last.
        QCOMPARE(answerTypeID(dlg), 1);
    }

    // Before any click the answer is where the top-level load stopped: the first top-level
    // node's category, under the top-level filter.
    void answerBeforeAnyClick()
    {
        TestAppContext ctx;
        TPickTypeDlg dlg;
        // The result set already exists before the dialog is shown, because the top level loads on
        // construction.
        qdb::ResultSet *types = dlg.GetItemTypesSet();
        QVERIFY(types);
        QCOMPARE(types->GetFilter(), QStringLiteral("SuperID=0"));
        QVERIFY(types->Filtered());
        // The current row is the category of the first top-level node, 数目, even though nothing is
        // selected.
        QCOMPARE(answerTypeID(dlg),
                 CategoryTree::ElementOf(dlg.TreeViewCatalog->topLevelItem(0)).TypeID);
        QVERIFY(dlg.TreeViewCatalog->selectedItems().isEmpty());
    }

    void clickedCategoryIsTheAnswer_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("typeID");
        QTest::addColumn<QString>("fullName");
        QTest::newRow("top level")
            << QStringList{QStringLiteral("自然")} << 2 << QStringLiteral("自然类");
        QTest::newRow("second level") << QStringList{QStringLiteral("人物"), QStringLiteral("才能")}
                                      << 12 << QStringLiteral("人物类 - 才能");
        // 情感 has a null FullName, so its expected value is the marker from answerFullName.
        QTest::newRow("without a full name")
            << QStringList{QStringLiteral("人物"), QStringLiteral("情感")} << 13
            << QStringLiteral("<null>");
        QTest::newRow("back to the top after a child")
            << QStringList{QStringLiteral("自然"), QStringLiteral("山水")} << 21
            << QStringLiteral("自然类 - 山水");
    }

    void clickedCategoryIsTheAnswer()
    {
        QFETCH(QStringList, path);
        QFETCH(int, typeID);
        QFETCH(QString, fullName);
        TestAppContext ctx;
        TPickTypeDlg dlg;
        showDialog(dlg);

        clickPath(dlg.TreeViewCatalog, path);

        QCOMPARE(answerTypeID(dlg), typeID);
        QCOMPARE(answerFullName(dlg), fullName);
        // After a click the filter is cleared, so any TypeID can be located in the result set.
        QVERIFY(!dlg.GetItemTypesSet()->Filtered()); // every category can be located again
        dlg.ButtonOK->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The answer is read after accept, so the row must survive the dialog closing.
        QCOMPARE(answerTypeID(dlg), typeID); // still readable before the dialog goes
    }

    // A category without sub-categories loads its (empty) level again on every click.
    void leafStaysWithoutChildren()
    {
        TestAppContext ctx;
        TPickTypeDlg dlg;
        showDialog(dlg);
        clickPath(dlg.TreeViewCatalog, {QStringLiteral("自然"), QStringLiteral("山水")});
        QTreeWidgetItem *leaf =
            nodeAt(dlg.TreeViewCatalog, {QStringLiteral("自然"), QStringLiteral("山水")});
        // This is the leaf's second click (clickPath gave the first), and it still has no
        // children.
        clickNode(dlg.TreeViewCatalog, leaf);
        QCOMPARE(leaf->childCount(), 0);
        QCOMPARE(answerTypeID(dlg), 21);
        QVERIFY(!dlg.GetItemTypesSet()->Filtered());
    }

    // The click acts on the selected node: pressed on one node and released over another, or
    // released over empty space, the answer is the selected node's category.
    void clickActsOnTheSelectedNode()
    {
        TestAppContext ctx;
        TPickTypeDlg dlg;
        showDialog(dlg);
        QTreeWidget *tree = dlg.TreeViewCatalog;
        QTreeWidgetItem *people = nodeAt(tree, {QStringLiteral("人物")});
        QTreeWidgetItem *numbers = nodeAt(tree, {QStringLiteral("数目")});

        // Pressing on 人物 selects it; releasing over 数目 neither moves the selection nor loads 数目's
        // children.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, centreOf(tree, people));
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, centreOf(tree, numbers));
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{people});
        QCOMPARE(answerTypeID(dlg), 1);
        QCOMPARE(people->childCount(), 3);
        QCOMPARE(numbers->childCount(), 0);

        // Moves the current row to TypeID 2 on purpose, so the check after the next click shows
        // the answer came back from the selection.
        QVERIFY(dlg.GetItemTypesSet()->Locate(QStringLiteral("TypeID"), 2));
        // A point near the viewport bottom, below the three top-level nodes and the three children
        // of 人物.
        const QPoint belowEveryNode(10, tree->viewport()->height() - 5);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, belowEveryNode);
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{people});
        QCOMPARE(answerTypeID(dlg), 1);

        QVERIFY(dlg.GetItemTypesSet()->Locate(QStringLiteral("TypeID"), 2));
        // Here the press lands on 数目, so the selection moves to it and the answer becomes 3,
        // although the release is in empty space.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, centreOf(tree, numbers));
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, belowEveryNode);
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{numbers});
        QCOMPARE(answerTypeID(dlg), 3);
    }

    // A node selected with the keyboard becomes the answer too, without loading its children.
    void keyboardSelectionIsTheAnswer()
    {
        TestAppContext ctx;
        TPickTypeDlg dlg;
        showDialog(dlg);
        QTreeWidget *tree = dlg.TreeViewCatalog;
        clickPath(tree, {QStringLiteral("数目")});
        QCOMPARE(answerTypeID(dlg), 3);

        // Down moves from 数目 to 人物 and makes it the answer, but loads none of its children.
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(nodeNames(tree->selectedItems()), QStringList{QStringLiteral("人物")});
        QCOMPARE(answerTypeID(dlg), 1);
        QCOMPARE(nodeAt(tree, {QStringLiteral("人物")})->childCount(), 0);

        // End reaches 自然, the last top-level node, because no node is expanded; its TypeID is 2.
        QTest::keyClick(tree, Qt::Key_End);
        QCOMPARE(answerTypeID(dlg), 2);
        dlg.ButtonOK->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void okNeedsASelectedNode()
    {
        TestAppContext ctx;
        TPickTypeDlg dlg;
        showDialog(dlg);
        // With no node selected, OK leaves the dialog open.
        QTest::mouseClick(dlg.ButtonOK, Qt::LeftButton);
        QVERIFY(dlg.isVisible());

        clickPath(dlg.TreeViewCatalog, {QStringLiteral("自然")});
        // The current row still holds 自然 after clearSelection, yet OK stays inert, so OK depends
        // on the selection rather than the row.
        dlg.TreeViewCatalog->clearSelection();
        QTest::mouseClick(dlg.ButtonOK, Qt::LeftButton);
        QVERIFY(dlg.isVisible());

        clickPath(dlg.TreeViewCatalog, {QStringLiteral("自然")});
        QTest::mouseClick(dlg.ButtonOK, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // Enter presses no button; Cancel, the title bar and Escape end the dialog with Cancel.
    void endsWithCancel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << QStringLiteral("cancel");
        QTest::newRow("title bar") << QStringLiteral("close");
        QTest::newRow("Escape") << QStringLiteral("escape");
    }

    void endsWithCancel()
    {
        QFETCH(QString, how);
        TestAppContext ctx;
        TPickTypeDlg dlg;
        showDialog(dlg);
        clickPath(dlg.TreeViewCatalog, {QStringLiteral("自然")});
        // Return on the tree must not end the dialog, since neither button is default.
        QTest::keyClick(dlg.TreeViewCatalog, Qt::Key_Return);
        QVERIFY(dlg.isVisible());

        if (how == QLatin1String("cancel"))
            QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);
        else if (how == QLatin1String("close"))
            dlg.close();
        else
            QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    // An empty category table: nothing to select, so OK does nothing and Cancel ends it.
    void emptyCategoryTable()
    {
        // A different data file whose category table has no rows.
        TestAppContext ctx(QStringLiteral("no-categories.tsv"));
        QVERIFY(ctx.isOpen());
        TPickTypeDlg dlg;
        showDialog(dlg);
        QVERIFY(dlg.GetItemTypesSet());
        QCOMPARE(dlg.TreeViewCatalog->topLevelItemCount(), 0);
        // Clicks empty space where a node would be; nothing can be selected.
        QTest::mouseClick(dlg.TreeViewCatalog->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseClick(dlg.ButtonOK, Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    // Categories that cannot be read leave the same empty, harmless dialog.
    void categoriesCannotBeRead()
    {
        TestAppContext ctx;
        // Dropping the table makes the dialog's category query fail; the check expects ExecSQL to
        // return -1 on failure.
        QVERIFY(TService().ExecSQL(QStringLiteral("DROP TABLE ItemType")) != -1);
        TPickTypeDlg dlg;
        showDialog(dlg);
        // With the query failed there is no result set at all, unlike the empty table, where one
        // exists.
        QVERIFY(!dlg.GetItemTypesSet());
        QCOMPARE(dlg.TreeViewCatalog->topLevelItemCount(), 0);
        QTest::mouseClick(dlg.TreeViewCatalog->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseClick(dlg.ButtonOK, Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestPickType)
#include "tst_pickType.moc"
