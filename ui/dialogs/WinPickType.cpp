#include "ui/dialogs/WinPickType.h"

#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "ui/dialogs/DialogLook.h"
#include "ui/main/CategoryTree.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

TPickTypeDlg::TPickTypeDlg(QWidget *parent) : QDialog(parent)
{
    createParts();
    FormCreate();
}

TPickTypeDlg::~TPickTypeDlg() = default;

void TPickTypeDlg::createParts()
{
    setWindowTitle(QStringLiteral("选择分类"));
    DialogLook::makeFixedDialog(this, 359, 341);
    DialogLook::apply(this);

    TreeViewCatalog = new QTreeWidget(this);
    TreeViewCatalog->setGeometry(4, 8, 273, 325);
    TreeViewCatalog->setHeaderHidden(true);
    TreeViewCatalog->setColumnCount(1);
    TreeViewCatalog->setIndentation(19);
    TreeViewCatalog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeViewCatalog->setSelectionMode(QAbstractItemView::SingleSelection);
    // The click acts on the selected node once the button is released, as a tree's click does.
    TreeViewCatalog->viewport()->installEventFilter(this);
    // A node chosen with the keyboard becomes the answer as well.
    connect(TreeViewCatalog, &QTreeWidget::itemSelectionChanged, this,
            &TPickTypeDlg::LocateSelectedNode);

    // Neither button is the default: Enter presses no button of this dialog.
    ButtonOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    ButtonOK->setGeometry(285, 7, 67, 25);
    ButtonOK->setAutoDefault(false);
    connect(ButtonOK, &QPushButton::clicked, this, &TPickTypeDlg::ButtonOKClick);

    ButtonCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    ButtonCancel->setGeometry(285, 39, 67, 25);
    ButtonCancel->setAutoDefault(false);
    connect(ButtonCancel, &QPushButton::clicked, this, &TPickTypeDlg::ButtonCancelClick);

    setTabOrder(TreeViewCatalog, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);
    TreeViewCatalog->setFocus();
}

// Without categories (they could not be read) the tree stays empty, so that no node can be
// selected and only Cancel ends the dialog.
void TPickTypeDlg::FormCreate()
{
    Sys = std::make_unique<TVestriSys>();
    ItemTypesSet = Sys->GetItemTypes();
    LoadCatalogNodes(nullptr);
}

void TPickTypeDlg::LoadCatalogNodes(QTreeWidgetItem *node)
{
    if (!ItemTypesSet)
        return;
    CategoryTree::LevelOptions options;
    options.withImages = false;
    options.unfilterAfterChildren = true;
    CategoryTree::LoadCatalogNodes(TreeViewCatalog, *ItemTypesSet, node, options);
}

QTreeWidgetItem *TPickTypeDlg::SelectedNode() const
{
    const QList<QTreeWidgetItem *> selected = TreeViewCatalog->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

void TPickTypeDlg::LocateSelectedNode()
{
    QTreeWidgetItem *node = SelectedNode();
    if (!node || !ItemTypesSet)
        return;
    (void)ItemTypesSet->Locate(Column::TypeID, CategoryTree::ElementOf(node).TypeID);
}

void TPickTypeDlg::TreeViewCatalogClick()
{
    QTreeWidgetItem *node = SelectedNode();
    if (!node)
        return;
    if (node->childCount() == 0)
        LoadCatalogNodes(node);
    LocateSelectedNode();
}

void TPickTypeDlg::ButtonOKClick()
{
    if (SelectedNode())
        accept();
}

void TPickTypeDlg::ButtonCancelClick()
{
    reject();
}

// The tree's click: whatever node the button went down or up over, the handler acts on the
// selected node once the view has dealt with the release. A click on empty space leaves the
// selection as it was, as a tree view's click does here.
bool TPickTypeDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != TreeViewCatalog->viewport() || m_forwardingRelease)
        return QDialog::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const bool onNode = TreeViewCatalog->indexAt(mouse->position().toPoint()).isValid();
    if (type != QEvent::MouseButtonRelease) {
        m_viewHasPress = onNode;
        if (onNode)
            return false;
        TreeViewCatalog->setFocus(Qt::MouseFocusReason);
        return true; // empty space: the view does not clear the selection
    }
    if (m_viewHasPress) {
        m_forwardingRelease = true;
        QCoreApplication::sendEvent(watched, event);
        m_forwardingRelease = false;
    }
    m_viewHasPress = false;
    if (mouse->button() == Qt::LeftButton)
        TreeViewCatalogClick();
    return true;
}
