/*
 * Checks each submitted stroke against the median of the stroke due and counts misses on it. An
 * accepted stroke moves on to the next one and resets the misses; it counts as right first time
 * only when no miss came before it.
 */
#include "core/StrokePractice.h"

StrokePractice::StrokePractice(StrokeGlyph glyph) : m_glyph(std::move(glyph)) {}

void StrokePractice::Restart()
{
    m_due = 0;
    m_misses = 0;
    m_rightFirstTime = 0;
}

StrokeCheck::Verdict StrokePractice::Submit(const QList<QPointF> &drawn)
{
    if (Complete())
        return StrokeCheck::Verdict::Elsewhere;
    const StrokeCheck::Verdict verdict =
        StrokeCheck::check(drawn, m_glyph.strokes.at(m_due).median);
    if (verdict != StrokeCheck::Verdict::Accepted) {
        ++m_misses;
        return verdict;
    }
    if (m_misses == 0)
        ++m_rightFirstTime;
    ++m_due;
    m_misses = 0;
    return verdict;
}
