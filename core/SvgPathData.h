#pragma once

#include <QList>
#include <QPointF>
#include <QStringView>
#include <array>
#include <optional>

// The outline of a stroke as the stroke data writes it: SVG path data with absolute commands
// only (M, L, Q, C, Z; a command letter may be left out when the previous one repeats, as SVG
// allows). The parser knows nothing of painting: it yields plain commands, which the window turns
// into painter paths.
struct PathCommand
{
    enum Kind : char { Move, Line, Quad, Cubic, Close };
    Kind kind = Move;
    // The command's points in order: 1 for M and L, 2 for Q (control, end), 3 for C, 0 for Z.
    std::array<QPointF, 3> points{};

    [[nodiscard]] int pointCount() const;
    friend bool operator==(const PathCommand &, const PathCommand &) = default;
};

namespace SvgPathData {

// The commands of a path; nullopt when the text is no path of the commands above (an unknown or
// relative command, a number missing, a path that does not begin with M).
[[nodiscard]] std::optional<QList<PathCommand>> parse(QStringView text);

} // namespace SvgPathData
