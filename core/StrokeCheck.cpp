/*
 * Judges a stroke a user drew against the median line it should follow, both given as lists of
 * points. check runs its tests in a fixed order and returns the verdict of the first test that
 * fails. The slack allowed for distances grows with the median's length through tolerance, and
 * both lines are compared after resampled spreads their points by the leading parts of each line.
 */
#include "core/StrokeCheck.h"

#include "core/StrokeGlyph.h"

#include <QLineF>
#include <algorithm>

namespace {

// Points compared along each line, so that a slowly drawn stroke (many points close together)
// weighs no more than a quick one.
constexpr int SamplePoints = 24;
// Pieces of each line whose directions are compared.
constexpr int DirectionPieces = 6;
// The average cosine between the pieces of the two lines that still counts as the same way.
constexpr double SameDirection = 0.5;

double averageDistance(const QList<QPointF> &drawn, const QList<QPointF> &median)
{
    // check calls this only for a drawn stroke of at least two points, so samples is never empty
    // here.
    const QList<QPointF> samples = StrokeCheck::resampled(drawn, SamplePoints);
    double total = 0;
    for (const QPointF &point : samples)
        total += StrokeGeometry::distanceTo(median, point);
    return total / static_cast<double>(samples.size());
}

double directionSimilarity(const QList<QPointF> &drawn, const QList<QPointF> &median)
{
    const QList<QPointF> a = StrokeCheck::resampled(drawn, DirectionPieces + 1);
    const QList<QPointF> b = StrokeCheck::resampled(median, DirectionPieces + 1);
    double total = 0;
    for (int i = 1; i <= DirectionPieces; ++i) {
        const QPointF u = a.at(i) - a.at(i - 1);
        const QPointF v = b.at(i) - b.at(i - 1);
        const double norms = QLineF({}, u).length() * QLineF({}, v).length();
        // A piece of zero length counts as cosine 0 and lowers the average; the result runs from
        // -1 to 1.
        total += norms > 0 ? QPointF::dotProduct(u, v) / norms : 0.0;
    }
    return total / DirectionPieces;
}

double distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

} // namespace

double StrokeCheck::tolerance(double medianLength)
{
    // The slack is 50 plus 15% of the median's length, capped at 200 once the median reaches 1000;
    // a median of 400 gives 110.
    return std::min(50.0 + 0.15 * medianLength, 200.0);
}

QList<QPointF> StrokeCheck::resampled(const QList<QPointF> &line, int count)
{
    QList<QPointF> points;
    if (line.isEmpty() || count < 2)
        return line;
    for (int i = 0; i < count; ++i)
        points.append(StrokeGeometry::leadingPart(line, double(i) / (count - 1)).last());
    return points;
}

StrokeCheck::Verdict StrokeCheck::check(const QList<QPointF> &drawn, const QList<QPointF> &median)
{
    const double medianLength = StrokeGeometry::length(median);
    const double drawnLength = StrokeGeometry::length(drawn);
    const double slack = tolerance(medianLength);
    if (drawn.size() < 2 || drawnLength < 0.5 * std::min(medianLength, slack))
        return Verdict::TooShort;
    if (averageDistance(drawn, median) > slack)
        return Verdict::Elsewhere;
    // This runs before the direction test, so a stroke drawn from end to start gets Reversed
    // rather than WrongDirection.
    if (distance(drawn.first(), median.last()) < distance(drawn.first(), median.first()) &&
        distance(drawn.last(), median.first()) < distance(drawn.last(), median.last()))
        return Verdict::Reversed;
    if (directionSimilarity(drawn, median) < SameDirection)
        return Verdict::WrongDirection;
    // With a median of 400 and slack 110, the stroke must be 185 to 750 long, and each end must
    // lie within 165 of the median's matching end.
    if (drawnLength < 0.6 * medianLength - slack / 2)
        return Verdict::TooShort;
    if (drawnLength > 1.6 * medianLength + slack)
        return Verdict::TooLong;
    if (distance(drawn.first(), median.first()) > 1.5 * slack ||
        distance(drawn.last(), median.last()) > 1.5 * slack)
        return Verdict::EndsOff;
    return Verdict::Accepted;
}
