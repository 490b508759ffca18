/*
 * Lets the learner write one character. Pointer positions are turned into em coordinates and
 * gathered while the left button is held; on release the line goes to StrokePractice::Submit and
 * the verdict is emitted as strokeJudged. Painting shows the grid, the glyph with the strokes
 * before Due written and, while drawing, the learner's line. The cell and the practice are not
 * owned; SetCharacter replaces both and drops any line in progress.
 */
#include "ui/strokes/PracticeBoard.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr double Margin = 10;
// The width of the learner's line, in em units.
constexpr double InkWidth = 40;

} // namespace

PracticeBoard::PracticeBoard(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(160, 160);
    setCursor(Qt::CrossCursor);
}

void PracticeBoard::SetCharacter(const CharacterCell *cell, StrokePractice *practice)
{
    m_cell = cell;
    m_practice = practice;
    m_drawing.clear();
    m_drawingOn = false;
    update();
}

QRectF PracticeBoard::CellRect() const
{
    // The largest square that fits inside the margins, at least 1 px, centred: a 300 × 200 widget
    // gets a side of 180 at (60, 10).
    const double side = std::max(1.0, std::min(width(), height()) - 2 * Margin);
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

QPointF PracticeBoard::ToEm(QPointF position) const
{
    const QRectF cell = CellRect();
    // The inverse of EmToCell: subtract the square's corner, then scale by EmSize over the
    // square's width.
    return (position - cell.topLeft()) * (StrokeGlyph::EmSize / cell.width());
}

void PracticeBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const StrokeLook look = StrokeLook::From(palette());
    const QRectF cell = CellRect();
    GlyphPainter::PaintGrid(painter, cell, look);
    if (!m_cell)
        return;
    if (!m_cell->HasStrokes() || !m_practice) {
        GlyphPainter::PaintWithoutData(painter, cell, *m_cell, look);
        return;
    }
    // Progress 0, so the due stroke shows only its outline; it is hinted only while HintDue holds.
    GlyphPainter::PaintGlyph(painter, cell, *m_cell, m_practice->Due(), 0.0, look,
                             m_practice->HintDue() ? m_practice->Due() : -1);
    // A lone press point makes no line, so nothing more is drawn until the pointer moves.
    if (m_drawing.size() < 2)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(GlyphPainter::EmToCell(cell));
    // The width is in em units because the pen is drawn under the transform, so the line scales
    // with the square.
    QPen ink(look.written, InkWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(ink);
    painter.drawPolyline(m_drawing.constData(), int(m_drawing.size()));
}

void PracticeBoard::mousePressEvent(QMouseEvent *event)
{
    // Presses are passed on when there is no practice or every stroke is written, so no line
    // starts then.
    if (event->button() != Qt::LeftButton || !m_practice || m_practice->Complete())
        return QWidget::mousePressEvent(event);
    m_drawing = {ToEm(event->position())};
    m_drawingOn = true;
    update();
}

void PracticeBoard::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drawingOn)
        return QWidget::mouseMoveEvent(event);
    m_drawing.append(ToEm(event->position()));
    update();
}

void PracticeBoard::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drawingOn || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_drawing.append(ToEm(event->position()));
    m_drawingOn = false;
    // m_drawingOn is set only by a press with a practice present and cleared by SetCharacter, so
    // m_practice is non-null here.
    const StrokeCheck::Verdict verdict = m_practice->Submit(m_drawing);
    // Cleared before repainting, so the next paint shows the strokes as Submit left them, not the
    // learner's line.
    m_drawing.clear();
    update();
    Q_EMIT strokeJudged(verdict);
}
