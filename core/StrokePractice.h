#pragma once

#include "core/StrokeCheck.h"
#include "core/StrokeGlyph.h"

// One character written by the learner, stroke after stroke: each stroke drawn is checked
// against the stroke due; after three misses on a stroke it is hinted. Counts the strokes
// right at the first try.
class StrokePractice
{
public:
    static constexpr int MissesBeforeHint = 3;

    explicit StrokePractice(StrokeGlyph glyph = {});

    // Judges a stroke drawn (em coordinates, y down); an accepted stroke is written and the next
    // one is due. Nothing is judged once the character is complete.
    StrokeCheck::Verdict Submit(const QList<QPointF> &drawn);
    void Restart();

    [[nodiscard]] const StrokeGlyph &Glyph() const { return m_glyph; }
    [[nodiscard]] int StrokeCount() const { return int(m_glyph.strokes.size()); }
    [[nodiscard]] int Due() const { return m_due; } // strokes written so far
    [[nodiscard]] bool Complete() const { return m_due >= StrokeCount(); }
    [[nodiscard]] int MissesOnDue() const { return m_misses; }
    [[nodiscard]] bool HintDue() const { return m_misses >= MissesBeforeHint && !Complete(); }
    [[nodiscard]] int RightFirstTime() const { return m_rightFirstTime; }

private:
    StrokeGlyph m_glyph;
    int m_due = 0;
    int m_misses = 0;
    int m_rightFirstTime = 0;
};
