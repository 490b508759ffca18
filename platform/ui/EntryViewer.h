#pragma once

#include "platform/ui/EntryDocument.h"
#include "platform/ui/EntryLayout.h"
#include "platform/ui/ImageList.h"

#include <QAbstractScrollArea>

class QAction;
class QMenu;

namespace qui {

// The read-only entry viewer: shows a document of text items and bullets, lets the user select
// it with the mouse and copies the selection as plain text. Items are only laid out by Format(),
// when the width changes and when the zoom changes, never while painting.
//
// Zoom (Ctrl+wheel, Ctrl++ or Ctrl+=, Ctrl+-, Ctrl+0) scales the fonts and pictures in steps and
// lays the entry out again; the document, the selection and so the copied text stay as they
// are.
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

    // The zoom in percent of the styles' own sizes: one of ZoomSteps, 100 at first.
    [[nodiscard]] int ZoomPercent() const { return m_zoomPercent; }
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    static constexpr int ZoomSteps[] = {50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

    [[nodiscard]] QMenu *PopupMenuRC() const { return m_popupMenuRC; }
    [[nodiscard]] QAction *miRCSelectAll() const { return m_selectAll; }
    [[nodiscard]] QAction *miRCCopy() const { return m_copy; }

Q_SIGNALS:
    // The document was emptied: what belonged to the entry shown (its reading aloud) ends.
    void cleared();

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
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void createPopupMenu();
    void relayout();
    void updateScrollRange();
    void dragSelectionTo(QPoint viewportPoint);
    void setZoomPercent(int percent);
    void zoomBySteps(int steps);
    [[nodiscard]] bool handleZoomKey(const QKeyEvent *event);

    EntryDocument m_document;
    EntryLayout m_layout;
    int m_layoutWidth = -1;
    EntryPosition m_anchor;
    EntryPosition m_focus;
    bool m_hasSelection = false;
    bool m_selecting = false;
    int m_zoomPercent = 100;
    int m_wheelZoomDelta = 0; // wheel turned with Ctrl, not yet a whole step
    QMenu *m_popupMenuRC = nullptr;
    QAction *m_selectAll = nullptr;
    QAction *m_copy = nullptr;
};

} // namespace qui
