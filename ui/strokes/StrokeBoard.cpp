/*
 * Lays the idiom's characters out as a row of equal squares and paints each as the playback has
 * written it. It keeps references to the cell list and the playback held elsewhere, which must
 * outlive the widget, and reads them afresh on every paint, so whoever changes them must call
 * update. A press inside a square that has strokes emits that square's index.
 */
#include "ui/strokes/StrokeBoard.h"

#include "core/StrokePlayback.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr double Gap = 12;
constexpr double LargestCell = 260;

} // namespace

StrokeBoard::StrokeBoard(const QList<CharacterCell> &cells, const StrokePlayback &playback,
                         QWidget *parent)
    : QWidget(parent), m_cells(cells), m_playback(playback)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(200, 80);
}

QSize StrokeBoard::sizeHint() const
{
    // Sized for 180 px squares and at least one cell: four characters ask for 4 × 180 + 5 × 12 =
    // 780 by 204.
    const int count = std::max<int>(1, int(m_cells.size()));
    return {int(count * 180 + (count + 1) * Gap), int(180 + 2 * Gap)};
}

QList<QRectF> StrokeBoard::CellRects() const
{
    QList<QRectF> rects;
    const int count = int(m_cells.size());
    if (count == 0)
        return rects;
    // The side is the smallest of the cap, the height less two gaps and an even share of the
    // width: 700 px wide with four characters gives (700 − 60) / 4 = 160.
    const double side =
        std::min({LargestCell, height() - 2 * Gap, (width() - (count + 1) * Gap) / count});
    // Too small a widget gives no squares, so nothing is painted and presses find no character.
    if (side <= 0)
        return rects;
    const double total = count * side + (count - 1) * Gap;
    // The row is centred: four squares of 160 with three gaps span 676, so a 700 px widget starts
    // at 12.
    double left = (width() - total) / 2;
    const double top = (height() - side) / 2;
    for (int i = 0; i < count; ++i, left += side + Gap)
        rects.append(QRectF(left, top, side, side));
    return rects;
}

void StrokeBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const StrokeLook look = StrokeLook::From(palette());
    const QList<QRectF> rects = CellRects();
    for (int i = 0; i < rects.size(); ++i) {
        const CharacterCell &cell = m_cells.at(i);
        GlyphPainter::PaintGrid(painter, rects.at(i), look);
        if (!cell.HasStrokes()) {
            GlyphPainter::PaintWithoutData(painter, rects.at(i), cell, look);
            continue;
        }
        // Only the current character is drawn partway; the others show whole strokes only.
        const bool current = i == m_playback.Character();
        GlyphPainter::PaintGlyph(painter, rects.at(i), cell, m_playback.StrokesDoneOf(i),
                                 current ? m_playback.Progress() : 0.0, look);
    }
}

void StrokeBoard::mousePressEvent(QMouseEvent *event)
{
    const QList<QRectF> rects = CellRects();
    for (int i = 0; i < rects.size(); ++i) {
        // A press on a square without strokes emits nothing and goes to the base handler.
        if (rects.at(i).contains(event->position()) && m_cells.at(i).HasStrokes()) {
            Q_EMIT characterClicked(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}
