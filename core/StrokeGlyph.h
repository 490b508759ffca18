#pragma once

#include "core/SvgPathData.h"

#include <QList>
#include <QPointF>
#include <QStringList>
#include <optional>

// One character's strokes in writing order, each its outline and its median (the centre line
// from where the brush starts to where it lifts), in the coordinates the program draws in: the
// 1024-unit em square with the y axis pointing down. The stroke data has y pointing up with its
// origin 900 units above the baseline, so each point is flipped on the way in.
struct StrokeGlyph
{
    static constexpr double EmSize = 1024;
    static constexpr double FlipLine = 900; // y' = FlipLine - y

    struct Stroke
    {
        QList<PathCommand> outline;
        QList<QPointF> median;
    };
    QList<Stroke> strokes;

    [[nodiscard]] static QPointF flipped(QPointF point)
    {
        return {point.x(), FlipLine - point.y()};
    }

    // From the data's paths and medians, one of each per stroke; nullopt when they do not pair
    // up, a path does not parse, or a median has fewer than two points.
    [[nodiscard]] static std::optional<StrokeGlyph> fromData(const QStringList &paths,
                                                             const QList<QList<QPointF>> &medians);
};

namespace StrokeGeometry {

// The length of a polyline.
[[nodiscard]] double length(const QList<QPointF> &line);

// The polyline from its start to the given fraction (0 to 1) of its length.
[[nodiscard]] QList<QPointF> leadingPart(const QList<QPointF> &line, double fraction);

// The shortest distance from a point to a polyline.
[[nodiscard]] double distanceTo(const QList<QPointF> &line, QPointF point);

} // namespace StrokeGeometry
