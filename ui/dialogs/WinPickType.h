#pragma once

#include "data/CmnDBAccess.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TVestriSys;

// The category picker: the user chooses one category from the category tree. The answer is the
// current row of ItemTypesSet, which each click (or keyboard selection) on a node moves to that
// node's category; a caller reads its "TypeID" and "FullName" after OK, before releasing the
// dialog.
class TPickTypeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TPickTypeDlg(QWidget *parent = nullptr);
    ~TPickTypeDlg() override;

    // The categories, positioned on the chosen one; null when they could not be read.
    [[nodiscard]] qdb::ResultSet *GetItemTypesSet() const { return ItemTypesSet.get(); }

    void LoadCatalogNodes(QTreeWidgetItem *node);

    // Event handlers.
    void TreeViewCatalogClick();
    void ButtonOKClick();
    void ButtonCancelClick();

    // Window parts.
    QTreeWidget *TreeViewCatalog = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;

    // The dialog's own fields.
    std::unique_ptr<TVestriSys> Sys;
    ResultSetPtr ItemTypesSet;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createParts();
    void FormCreate();
    [[nodiscard]] QTreeWidgetItem *SelectedNode() const;
    void LocateSelectedNode();

    bool m_forwardingRelease = false;
    bool m_viewHasPress = false;
};
