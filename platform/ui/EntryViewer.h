#pragma once

#include "platform/ui/EntryDocument.h"
#include "platform/ui/EntryLayout.h"
#include "platform/ui/ImageList.h"

#include <QAbstractScrollArea>

class QAction;
class QMenu;

namespace qui {

// The read-only entry viewer: shows a document of text items and bullets, lets the user select
// it with the mouse and copies the selection as plain text. Items are only laid out by Format()
// and when the width changes, never while painting.
class EntryViewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit EntryViewer(QWidget *parent = nullptr);
    ~EntryViewer() override;

    // Building the document. Nothing shows until Format().
    void Clear();
    void AddBullet(int imageIndex, const ImageList &images, bool newLine);
    void AddTextOnCurrentLine(const QString &text, int style);
    void AddTextFromNewLine(const QString &text, int style);
    void AddTextBlock(const QString &text, int style);

    // Lays the items out for the client width less the margins and shows the top of the
    // document; the selection stays.
    void Format();
    void Refresh();
    void Invalidate();

    void SelectAll();
    void SetSelectionBounds(int startItem, int startOffset, int endItem, int endOffset);
    [[nodiscard]] bool SelectionExists() const;
    // Puts the selected text on the clipboard, replacing what was there; without a selection
    // the clipboard is left alone.
    void CopyDef();
    [[nodiscard]] QString SelectedText() const;

    [[nodiscard]] int ItemCount() const { return m_document.itemCount(); }
    [[nodiscard]] const EntryItem &Item(int index) const { return m_document.item(index); }
    [[nodiscard]] const EntryLayout &Layout() const { return m_layout; }
    // The document position under a point of the viewport.
    [[nodiscard]] EntryPosition PositionAt(QPoint viewportPoint) const;

    [[nodiscard]] QMenu *PopupMenuRC() const { return m_popupMenuRC; }
    [[nodiscard]] QAction *miRCSelectAll() const { return m_selectAll; }
    [[nodiscard]] QAction *miRCCopy() const { return m_copy; }

public Q_SLOTS:
    // Runs each time the context menu opens; public so that the enabling can be checked
    // without showing the menu.
    void PopupMenuRCPopup();
    void miRCSelectAllClick();
    void miRCCopyClick();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void createPopupMenu();
    void relayout();
    void updateScrollRange();
    void dragSelectionTo(QPoint viewportPoint);

    EntryDocument m_document;
    EntryLayout m_layout;
    int m_layoutWidth = -1;
    EntryPosition m_anchor;
    EntryPosition m_focus;
    bool m_hasSelection = false;
    bool m_selecting = false;
    QMenu *m_popupMenuRC = nullptr;
    QAction *m_selectAll = nullptr;
    QAction *m_copy = nullptr;
};

} // namespace qui
