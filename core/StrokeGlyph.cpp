/*
 * Builds a StrokeGlyph from path texts and medians given one per stroke, flipping every outline
 * point and median point into the y-down em square. It also measures polylines: their total
 * length, the part up to a fraction of that length, and the shortest distance from a point to the
 * line.
 */
#include "core/StrokeGlyph.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <limits>

std::optional<StrokeGlyph> StrokeGlyph::fromData(const QStringList &paths,
                                                 const QList<QList<QPointF>> &medians)
{
    // Any mismatch gives no glyph at all rather than a partial one. Because an empty list of paths
    // is refused here too, a glyph built here has at least one stroke.
    if (paths.size() != medians.size() || paths.isEmpty())
        return std::nullopt;
    StrokeGlyph glyph;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        std::optional<QList<PathCommand>> outline = SvgPathData::parse(paths.at(i));
        if (!outline || medians.at(i).size() < 2)
            return std::nullopt;
        Stroke stroke;
        // Only the points a command uses are flipped. For example, a data point (100, 800) becomes
        // (100, 100), since 900 − 800 = 100.
        for (PathCommand &command : *outline) {
            for (int p = 0; p < command.pointCount(); ++p)
                command.points[static_cast<size_t>(p)] =
                    flipped(command.points[static_cast<size_t>(p)]);
        }
        stroke.outline = std::move(*outline);
        for (const QPointF &point : medians.at(i))
            stroke.median.append(flipped(point));
        glyph.strokes.append(std::move(stroke));
    }
    return glyph;
}

double StrokeGeometry::length(const QList<QPointF> &line)
{
    double total = 0;
    for (qsizetype i = 1; i < line.size(); ++i)
        total += QLineF(line.at(i - 1), line.at(i)).length();
    return total;
}

QList<QPointF> StrokeGeometry::leadingPart(const QList<QPointF> &line, double fraction)
{
    if (line.isEmpty())
        return {};
    // The fraction is clamped, so 1.5 gives the whole line. Example: the line (0,0)-(10,0)-(10,10)
    // is 20 long, so fraction 0.75 wants 15. The first segment reaches only 10, and the second
    // reaches 20 ≥ 15, so the part ends 5 units along the second segment, at (10,5).
    const double wanted = std::clamp(fraction, 0.0, 1.0) * length(line);
    QList<QPointF> part{line.first()};
    double walked = 0;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QLineF segment(line.at(i - 1), line.at(i));
        if (walked + segment.length() >= wanted) {
            const double rest = wanted - walked;
            // A zero-length segment only passes the test when wanted equals walked; its end point
            // is then taken, which avoids dividing by zero.
            part.append(segment.length() > 0 ? segment.pointAt(rest / segment.length())
                                             : line.at(i));
            return part;
        }
        walked += segment.length();
        part.append(line.at(i));
    }
    // This is reached when the line has a single point or no segment reached wanted; the part is
    // then the whole line.
    return part;
}

namespace {

// Projects p onto segment ab, with t clamped to 0..1 so that a point beyond an end is measured to
// that end; when a equals b, the distance is measured to a. Example: a (0,0), b (10,0), p (15,3)
// gives t = 1.5, clamped to 1, so the distance is from (10,0), √34 ≈ 5.83.
double distanceToSegment(QPointF a, QPointF b, QPointF p)
{
    const QPointF ab = b - a;
    const double squared = QPointF::dotProduct(ab, ab);
    const double t =
        squared > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / squared, 0.0, 1.0) : 0.0;
    return QLineF(a + t * ab, p).length();
}

} // namespace

double StrokeGeometry::distanceTo(const QList<QPointF> &line, QPointF point)
{
    // A one-point line has no segments, so the distance is measured to its point. An empty line
    // skips both branches and returns infinity.
    if (line.size() == 1)
        return QLineF(line.first(), point).length();
    double best = std::numeric_limits<double>::infinity();
    for (qsizetype i = 1; i < line.size(); ++i)
        best = std::min(best, distanceToSegment(line.at(i - 1), line.at(i), point));
    return best;
}
