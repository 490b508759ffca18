/*
 * Turns stroke data into painter paths and draws a character's square: the grid, then the strokes,
 * or the text when there is no data. CharacterCell::Make converts each outline once so painting
 * reuses the paths, and StrokeLook derives every colour from the palette. PaintGlyph maps em
 * coordinates onto the cell with EmToCell and fills each stroke as written, hinted or to come. The
 * stroke in progress is overlaid with BrushedPart: the outline clipped by a thick round line along
 * the leading part of its median.
 */
#include "ui/strokes/GlyphPainter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPalette>
#include <QTransform>
#include <algorithm>

namespace {

// Wider than any stroke of the data, so that the brush covers the stroke's whole width.
constexpr double BrushWidth = 180;

// Blends each channel linearly, share being a's weight: share 0.18 with black text on white paper
// gives 0.82 in every channel, a light grey. The result has full alpha whatever the inputs had.
QColor mixed(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() * share + b.redF() * (1 - share)),
                            float(a.greenF() * share + b.greenF() * (1 - share)),
                            float(a.blueF() * share + b.blueF() * (1 - share)));
}

} // namespace

CharacterCell CharacterCell::Make(const QString &text, std::optional<StrokeGlyph> glyph)
{
    CharacterCell cell;
    cell.text = text;
    // Without a glyph, outlines stays empty and StrokeCount is 0, so PaintGlyph draws no stroke.
    if (glyph) {
        for (const StrokeGlyph::Stroke &stroke : glyph->strokes)
            cell.outlines.append(GlyphPainter::OutlineOf(stroke.outline));
    }
    // Moved only after the loop above has read the strokes.
    cell.glyph = std::move(glyph);
    return cell;
}

StrokeLook StrokeLook::From(const QPalette &palette)
{
    StrokeLook look;
    look.paper = palette.color(QPalette::Base);
    look.written = palette.color(QPalette::Text);
    // Strokes to come at 18% of the text colour over the paper, fainter than the grid lines at
    // 35%.
    look.toCome = mixed(look.written, look.paper, 0.18);
    look.grid = mixed(look.written, look.paper, 0.35);
    look.hint = palette.color(QPalette::Highlight);
    return look;
}

QPainterPath GlyphPainter::OutlineOf(const QList<PathCommand> &commands)
{
    QPainterPath path;
    for (const PathCommand &command : commands) {
        const auto &p = command.points;
        switch (command.kind) {
        // Assumes each command carries as many points as its kind uses: one for Move and Line, two
        // for Quad, three for Cubic.
        case PathCommand::Move:
            path.moveTo(p[0]);
            break;
        case PathCommand::Line:
            path.lineTo(p[0]);
            break;
        case PathCommand::Quad:
            path.quadTo(p[0], p[1]);
            break;
        case PathCommand::Cubic:
            path.cubicTo(p[0], p[1], p[2]);
            break;
        case PathCommand::Close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

QTransform GlyphPainter::EmToCell(const QRectF &cell)
{
    // Only the width sets the scale, so the cell is taken to be square.
    const double scale = cell.width() / StrokeGlyph::EmSize;
    // Points are scaled first, then moved: em point p lands at cell.topLeft() + p * scale, so em
    // (0, 0) is the cell's top-left corner.
    return QTransform::fromTranslate(cell.left(), cell.top()).scale(scale, scale);
}

void GlyphPainter::PaintGrid(QPainter &painter, const QRectF &cell, const StrokeLook &look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(cell, look.paper);
    // Border width is a 160th of the cell with a floor of 1 px: a 260 px cell gets 1.625; the
    // dashed lines get half that, also at least 1.
    QPen border(look.grid, std::max(1.0, cell.width() / 160));
    painter.setPen(border);
    painter.drawRect(cell);
    QPen dashed(look.grid, std::max(1.0, cell.width() / 320), Qt::DashLine);
    painter.setPen(dashed);
    const QPointF centre = cell.center();
    painter.drawLine(QPointF(cell.left(), centre.y()), QPointF(cell.right(), centre.y()));
    painter.drawLine(QPointF(centre.x(), cell.top()), QPointF(centre.x(), cell.bottom()));
    painter.restore();
}

QPainterPath GlyphPainter::BrushedPart(const QPainterPath &outline, const QList<QPointF> &median,
                                       double progress)
{
    const QList<QPointF> travelled = StrokeGeometry::leadingPart(median, progress);
    // No progress, or fewer than two points travelled, leaves nothing to brush and returns an
    // empty path.
    if (progress <= 0 || travelled.size() < 2)
        return {};
    QPainterPath line(travelled.first());
    for (qsizetype i = 1; i < travelled.size(); ++i)
        line.lineTo(travelled.at(i));
    QPainterPathStroker brush;
    brush.setWidth(BrushWidth);
    brush.setCapStyle(Qt::RoundCap);
    brush.setJoinStyle(Qt::RoundJoin);
    // The thick brush line is the clip on the outline: the stroke grows from where the brush
    // starts, along its median, at the stroke's own width and shape.
    return outline.intersected(brush.createStroke(line));
}

void GlyphPainter::PaintGlyph(QPainter &painter, const QRectF &cell, const CharacterCell &character,
                              int done, double progress, const StrokeLook &look, int hinted)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Combined with the painter's existing transform rather than replacing it.
    painter.setTransform(EmToCell(cell), true);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < character.StrokeCount(); ++i) {
        const QPainterPath &outline = character.outlines.at(i);
        // Strokes before `done` are filled solid and get nothing else.
        if (i < done) {
            painter.fillPath(outline, look.written);
            continue;
        }
        // The hint colour replaces the faint outline only on strokes not yet written.
        painter.fillPath(outline, i == hinted ? look.hint : look.toCome);
        // The due stroke keeps its faint or hint fill underneath, and the brushed part is laid
        // over it; glyph is set whenever there are outlines, as Make builds them from it.
        if (i == done && progress > 0)
            painter.fillPath(BrushedPart(outline, character.glyph->strokes.at(i).median, progress),
                             look.written);
    }
    painter.restore();
}

void GlyphPainter::PaintWithoutData(QPainter &painter, const QRectF &cell,
                                    const CharacterCell &character, const StrokeLook &look)
{
    painter.save();
    painter.setPen(look.written);
    QFont font = painter.font();
    // The character takes 55% of the cell's height in the upper 80%; the note below takes 9% in
    // the remaining 20%.
    font.setPixelSize(std::max(1, int(cell.height() * 0.55)));
    painter.setFont(font);
    QRectF upper = cell;
    upper.setBottom(cell.top() + cell.height() * 0.8);
    painter.drawText(upper, Qt::AlignCenter, character.text);
    font.setPixelSize(std::max(1, int(cell.height() * 0.09)));
    painter.setFont(font);
    painter.setPen(look.grid);
    QRectF lower = cell;
    lower.setTop(upper.bottom());
    painter.drawText(lower, Qt::AlignCenter, NoDataText);
    painter.restore();
}
