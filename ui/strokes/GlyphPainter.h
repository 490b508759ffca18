#pragma once

#include "core/StrokeGlyph.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QString>
#include <optional>

class QPainter;
class QPalette;
class QRectF;
class QTransform;

// One character of the idiom as the window draws it: its text, and its strokes when the data
// has them, the outlines turned into painter paths once.
struct CharacterCell
{
    QString text;
    std::optional<StrokeGlyph> glyph;
    QList<QPainterPath> outlines; // one per stroke, em coordinates (y down)

    [[nodiscard]] bool HasStrokes() const { return glyph.has_value(); }
    [[nodiscard]] int StrokeCount() const { return int(outlines.size()); }
    [[nodiscard]] static CharacterCell Make(const QString &text, std::optional<StrokeGlyph> glyph);
};

// The colours of the drawing, taken from the window's palette so that the characters look as
// the main window's text does, light and dark themes alike.
struct StrokeLook
{
    QColor paper;   // the square's background
    QColor written; // strokes written
    QColor toCome;  // the light outline of strokes not written yet
    QColor grid;    // the dashed lines of 田字格
    QColor hint;    // the stroke due, shown after three misses
    [[nodiscard]] static StrokeLook From(const QPalette &palette);
};

namespace GlyphPainter {

inline const QString NoDataText = QStringLiteral("无笔顺数据");

// The painter path of an outline (commands in em coordinates).
[[nodiscard]] QPainterPath OutlineOf(const QList<PathCommand> &commands);

// The em square mapped onto the cell.
[[nodiscard]] QTransform EmToCell(const QRectF &cell);

// The square of 田字格: its border and the dashed lines through its middle.
void PaintGrid(QPainter &painter, const QRectF &cell, const StrokeLook &look);

// The character with `done` strokes written and the next drawn along its median to `progress`
// (0 to 1), as a brush would lay it down; the others in light outline. `hinted`: a stroke to
// show in the hint colour, or -1.
void PaintGlyph(QPainter &painter, const QRectF &cell, const CharacterCell &character, int done,
                double progress, const StrokeLook &look, int hinted = -1);

// A character without stroke data: its text in the square, and 无笔顺数据 under it.
void PaintWithoutData(QPainter &painter, const QRectF &cell, const CharacterCell &character,
                      const StrokeLook &look);

// The part of a stroke's outline a brush has covered after travelling `progress` of its median.
[[nodiscard]] QPainterPath BrushedPart(const QPainterPath &outline, const QList<QPointF> &median,
                                       double progress);

} // namespace GlyphPainter
