/*
 * A scrolling widget that shows an entry and lets the user select, copy and zoom it. The Add
 * methods only append to the EntryDocument; nothing shows until Format() builds the EntryLayout,
 * after which a resize or a zoom change rebuilds it. A mouse press sets the selection anchor and
 * dragging moves its focus; both are document positions, and painting and copying read them.
 * Select all, copy and zoom come from the keys, the wheel with Ctrl, and the context menu, whose
 * actions are enabled each time it opens.
 */
#include "platform/ui/EntryViewer.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace qui {

namespace {

constexpr int scrollLineStep = 16;

Qt::KeyboardModifiers plainModifiers(const QKeyEvent *event)
{
    return event->modifiers() & ~Qt::KeypadModifier;
}

bool isSelectAllKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_A && plainModifiers(event) == Qt::ControlModifier;
}

bool isCopyKey(const QKeyEvent *event)
{
    const bool key = event->key() == Qt::Key_C || event->key() == Qt::Key_Insert;
    return key && plainModifiers(event) == Qt::ControlModifier;
}

enum class ZoomKey { None, In, Out, Reset };

// Shift and the keypad are ignored: "+" needs Shift on many keyboards, and Ctrl+= is the same
// key without it.
ZoomKey zoomKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = plainModifiers(event) & ~Qt::ShiftModifier;
    if (modifiers != Qt::ControlModifier)
        return ZoomKey::None;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return ZoomKey::In;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return ZoomKey::Out;
    case Qt::Key_0:
    case Qt::Key_ParenRight:
        return ZoomKey::Reset;
    default:
        return ZoomKey::None;
    }
}

constexpr int wheelStep = 120; // one notch of a common mouse wheel

} // namespace

EntryViewer::EntryViewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The vertical bar is always shown, so its width never changes the viewport width and with it
    // the layout.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setTracking(true);
    verticalScrollBar()->setSingleStep(scrollLineStep);
    createPopupMenu();
}

EntryViewer::~EntryViewer() = default;

void EntryViewer::createPopupMenu()
{
    m_popupMenuRC = new QMenu(this);
    m_selectAll = m_popupMenuRC->addAction(QStringLiteral("全选"));
    m_selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    m_copy = m_popupMenuRC->addAction(QStringLiteral("复制"));
    m_copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // The shortcuts are only shown in the menu; the viewer handles the keys itself, while it
    // has the focus.
    m_selectAll->setShortcutContext(Qt::WidgetShortcut);
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    connect(m_popupMenuRC, &QMenu::aboutToShow, this, &EntryViewer::PopupMenuRCPopup);
    connect(m_selectAll, &QAction::triggered, this, &EntryViewer::miRCSelectAllClick);
    connect(m_copy, &QAction::triggered, this, &EntryViewer::miRCCopyClick);
}

void EntryViewer::Clear()
{
    m_document.clear();
    m_layout.clear();
    m_hasSelection = false;
    m_selecting = false;
    m_anchor = {};
    m_focus = {};
    // The range shrinks to zero so that a stale scroll value does not outlive the content.
    updateScrollRange();
    viewport()->update();
    Q_EMIT cleared();
}

void EntryViewer::AddBullet(int imageIndex, const ImageList &images, bool newLine)
{
    m_document.addBullet(imageIndex, images.icon(imageIndex), images.imageSize(), newLine);
}

void EntryViewer::AddTextOnCurrentLine(const QString &text, int style)
{
    m_document.addText(text, style, false);
}

void EntryViewer::AddTextFromNewLine(const QString &text, int style)
{
    m_document.addText(text, style, true);
}

void EntryViewer::AddTextBlock(const QString &text, int style)
{
    m_document.addTextBlock(text, style);
}

void EntryViewer::relayout()
{
    m_layoutWidth = viewport()->width();
    // The viewport width is remembered, so that resizeEvent can tell whether the width really
    // changed.
    m_layout.build(m_document, m_layoutWidth, m_zoomPercent / 100.0);
    updateScrollRange();
}

void EntryViewer::ZoomIn()
{
    zoomBySteps(1);
}

void EntryViewer::ZoomOut()
{
    zoomBySteps(-1);
}

void EntryViewer::ResetZoom()
{
    setZoomPercent(100);
}

void EntryViewer::zoomBySteps(int steps)
{
    // The current percent is looked up in ZoomSteps and moved by steps places, clamped to the
    // first and last entries.
    const auto current = std::find(std::begin(ZoomSteps), std::end(ZoomSteps), m_zoomPercent);
    const auto index = std::clamp<std::ptrdiff_t>(
        std::distance(std::begin(ZoomSteps), current) + steps, 0, std::size(ZoomSteps) - 1);
    setZoomPercent(ZoomSteps[index]);
}

// The text at the top of the view stays there, as near as the new line heights allow.
void EntryViewer::setZoomPercent(int percent)
{
    if (percent == m_zoomPercent)
        return;
    const qreal oldHeight = m_layout.height();
    const int oldOffset = verticalScrollBar()->value();
    m_zoomPercent = percent;
    if (m_layoutWidth < 0)
        return; // never formatted: the zoom applies to the first layout
    relayout();
    if (oldHeight > 0)
        verticalScrollBar()->setValue(qRound(oldOffset * m_layout.height() / oldHeight));
    viewport()->update();
}

void EntryViewer::updateScrollRange()
{
    const int pageHeight = viewport()->height();
    const int documentHeight = static_cast<int>(std::ceil(m_layout.height()));
    verticalScrollBar()->setPageStep(pageHeight);
    // The bar ranges over the part of the document below the first page: height 1000.4 rounds up
    // to 1001; with a page of 400 the range is 0 to 601; a shorter document gives 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, documentHeight - pageHeight));
}

void EntryViewer::Format()
{
    relayout();
    // A new layout is shown from its top.
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void EntryViewer::Refresh()
{
    // Paints at once, whereas Invalidate() only schedules a paint.
    viewport()->repaint();
}

void EntryViewer::Invalidate()
{
    viewport()->update();
}

void EntryViewer::SelectAll()
{
    if (m_document.isEmpty())
        return;
    m_anchor = {};
    m_focus = m_document.endPosition();
    // No repaint here; the menu action repaints through Invalidate().
    m_hasSelection = true;
}

void EntryViewer::SetSelectionBounds(int startItem, int startOffset, int endItem, int endOffset)
{
    if (m_document.isEmpty())
        return;
    m_anchor = m_document.clamped({startItem, startOffset});
    m_focus = m_document.clamped({endItem, endOffset});
    m_hasSelection = true;
    viewport()->update();
}

bool EntryViewer::SelectionExists() const
{
    // A press without a drag leaves anchor and focus equal, which counts as no selection.
    return m_hasSelection && m_anchor != m_focus;
}

QString EntryViewer::SelectedText() const
{
    if (!SelectionExists())
        return {};
    return m_document.textBetween(m_anchor, m_focus);
}

void EntryViewer::CopyDef()
{
    if (!SelectionExists())
        return;
    QGuiApplication::clipboard()->setText(SelectedText());
}

EntryPosition EntryViewer::PositionAt(QPoint viewportPoint) const
{
    // Viewport points are moved into document coordinates by adding the scroll offset, which is
    // what the layout works in.
    const QPointF inDocument(viewportPoint.x(), viewportPoint.y() + verticalScrollBar()->value());
    return m_layout.positionAt(inDocument);
}

void EntryViewer::PopupMenuRCPopup()
{
    const bool hasItems = ItemCount() > 0;
    m_selectAll->setEnabled(hasItems);
    m_copy->setEnabled(hasItems && SelectionExists());
}

void EntryViewer::miRCSelectAllClick()
{
    SelectAll();
    Invalidate();
}

void EntryViewer::miRCCopyClick()
{
    if (SelectionExists())
        CopyDef();
}

bool EntryViewer::event(QEvent *event)
{
    // Our keys win over window-wide shortcuts with the same keys while the viewer has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver these keys to keyPressEvent instead of firing a
        // window shortcut.
        if (isSelectAllKey(key) || isCopyKey(key) || zoomKey(key) != ZoomKey::None) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void EntryViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int offset = verticalScrollBar()->value();
    painter.translate(0, -offset);
    // The painter is moved up by the scroll offset and the exposed rectangle down by it, so the
    // layout draws and culls in document coordinates.
    const QRectF exposed = QRectF(event->rect()).translated(0, offset);
    const EntryPosition none{};
    // Without a selection, both ends are the same position, which selects nothing.
    m_layout.draw(painter, exposed, m_document, m_hasSelection ? m_anchor : none,
                  m_hasSelection ? m_focus : none, palette());
}

void EntryViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Read after the base class has handled the resize; setting it back afterwards keeps the view
    // where it was, limited to the new range.
    const int keptOffset = verticalScrollBar()->value();
    // A layout is rebuilt only after Format() has run once and only when the width changed; a
    // height change only alters the page size.
    if (viewport()->width() != m_layoutWidth && m_layoutWidth >= 0)
        relayout();
    else
        updateScrollRange();
    verticalScrollBar()->setValue(keptOffset);
}

void EntryViewer::scrollContentsBy(int, int)
{
    viewport()->update();
}

void EntryViewer::mousePressEvent(QMouseEvent *event)
{
    // Taken before the button check, so a right click also gives the viewer the focus for its
    // keys.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || m_document.isEmpty())
        return;
    // The press starts a new selection that has anchor and focus in the same place.
    m_anchor = m_document.clamped(PositionAt(event->position().toPoint()));
    m_focus = m_anchor;
    m_hasSelection = true;
    m_selecting = true;
    viewport()->update();
}

void EntryViewer::dragSelectionTo(QPoint viewportPoint)
{
    // Dragging past the top or the bottom scrolls the document towards the pointer.
    if (viewportPoint.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + viewportPoint.y());
    else if (viewportPoint.y() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + viewportPoint.y() -
                                      viewport()->height());
    m_focus = m_document.clamped(PositionAt(viewportPoint));
    viewport()->update();
}

void EntryViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting && (event->buttons() & Qt::LeftButton))
        dragSelectionTo(event->position().toPoint());
}

void EntryViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_selecting && event->button() == Qt::LeftButton) {
        dragSelectionTo(event->position().toPoint());
        m_selecting = false;
    }
}

void EntryViewer::keyPressEvent(QKeyEvent *event)
{
    if (isSelectAllKey(event)) {
        miRCSelectAllClick();
        event->accept();
        return;
    }
    if (isCopyKey(event)) {
        miRCCopyClick();
        event->accept();
        return;
    }
    if (handleZoomKey(event)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool EntryViewer::handleZoomKey(const QKeyEvent *event)
{
    switch (zoomKey(event)) {
    case ZoomKey::In:
        ZoomIn();
        return true;
    case ZoomKey::Out:
        ZoomOut();
        return true;
    case ZoomKey::Reset:
        ResetZoom();
        return true;
    case ZoomKey::None:
        break;
    }
    return false;
}

void EntryViewer::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Scrolling without Ctrl discards any partly gathered zoom delta.
        m_wheelZoomDelta = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Fine-grained wheels and touchpads send small deltas: a step once they add up to a notch.
    m_wheelZoomDelta += event->angleDelta().y();
    // Integer division truncates towards zero: three deltas of 40 give one step and no rest, and
    // -150 gives -1 step with -30 kept for the next event.
    const int steps = m_wheelZoomDelta / wheelStep;
    m_wheelZoomDelta -= steps * wheelStep;
    if (steps != 0)
        zoomBySteps(steps);
    event->accept();
}

void EntryViewer::contextMenuEvent(QContextMenuEvent *event)
{
    m_popupMenuRC->exec(event->globalPos());
}

} // namespace qui
