#pragma once

#include <QList>
#include <QPointF>

// Whether a stroke the learner drew is the stroke due: it must follow that stroke's median, in
// the direction it is written, within a tolerance that grows with the stroke's length (a dot
// leaves less room than a long sweep). Both lines are in the same coordinates, the em square
// of StrokeGlyph. Pure geometry: no widgets, no data file.
namespace StrokeCheck {

enum class Verdict {
    Accepted,
    TooShort,       // much shorter than the stroke due (or a mere click)
    TooLong,        // much longer than the stroke due
    Elsewhere,      // on average too far from the stroke due
    Reversed,       // the stroke due, written from its end to its start
    WrongDirection, // near the stroke due but running another way
    EndsOff,        // begun or lifted too far from where the stroke due begins or ends
};

// How far, in em units, a drawn stroke may stray from a median of this length.
[[nodiscard]] double tolerance(double medianLength);

[[nodiscard]] Verdict check(const QList<QPointF> &drawn, const QList<QPointF> &median);

// The polyline resampled to `count` points evenly spaced along its length.
[[nodiscard]] QList<QPointF> resampled(const QList<QPointF> &line, int count);

} // namespace StrokeCheck
