/*
 * Tracks a stroke-order demonstration as a character index, the count of that character's
 * completed strokes, and the fraction of the next stroke drawn. Only characters whose counts are
 * positive are ever made current. Advance and StepForward cross to the next such character only in
 * Idiom scope, and only once the current character's strokes are all done. StepBack undoes in the
 * reverse order, taking back the partial stroke first.
 */
#include "core/StrokePlayback.h"

#include <algorithm>

StrokePlayback::StrokePlayback(QList<int> strokeCounts) : m_counts(std::move(strokeCounts))
{
    Rewind();
}

int StrokePlayback::StrokeCount(int character) const
{
    return character >= 0 && character < m_counts.size() ? m_counts.at(character) : 0;
}

int StrokePlayback::StrokesDoneOf(int character) const
{
    if (character < m_character)
        return StrokeCount(character);
    return character == m_character ? m_done : 0;
}

// Walks from `from` in steps of `step` (1 forward, −1 back) and returns the first index with
// strokes, or −1 once it leaves the list.
int StrokePlayback::nextWithStrokes(int from, int step) const
{
    for (int i = from; i >= 0 && i < m_counts.size(); i += step) {
        if (m_counts.at(i) > 0)
            return i;
    }
    return -1;
}

void StrokePlayback::SelectCharacter(int index)
{
    // The index is clamped into the list before searching forward. When nothing from there on has
    // strokes, the first character with strokes is taken, or 0 when none has any. Example: counts
    // {0,3,0} with index 2 find nothing from 2 on, so character 1 is chosen.
    const int found =
        nextWithStrokes(std::clamp(index, 0, int(std::max<qsizetype>(m_counts.size(), 1)) - 1), 1);
    m_character = found >= 0 ? found : std::max(nextWithStrokes(0, 1), 0);
    m_done = 0;
    m_progress = 0;
}

void StrokePlayback::Rewind()
{
    SelectCharacter(0);
}

bool StrokePlayback::AtEnd() const
{
    if (m_done < StrokeCount(m_character))
        return false;
    return m_scope == Scope::Character || nextWithStrokes(m_character + 1, 1) < 0;
}

bool StrokePlayback::moveToNextCharacter()
{
    const int next = nextWithStrokes(m_character + 1, 1);
    if (m_scope == Scope::Character || next < 0)
        return false;
    m_character = next;
    m_done = 0;
    m_progress = 0;
    return true;
}

bool StrokePlayback::Advance(double fraction)
{
    // Crossing to the next character happens lazily: a character whose last stroke completed stays
    // current, so AtEnd and StrokesDoneOf see it whole, until the next call moves on.
    if (m_done >= StrokeCount(m_character) && !moveToNextCharacter())
        return false;
    m_progress += fraction;
    if (m_progress >= 1) {
        m_progress = 0;
        ++m_done;
    }
    return true;
}

bool StrokePlayback::StepForward()
{
    if (m_done >= StrokeCount(m_character) && !moveToNextCharacter())
        return false;
    m_progress = 0;
    ++m_done;
    return true;
}

bool StrokePlayback::StepBack()
{
    if (m_progress > 0) {
        m_progress = 0; // the stroke half drawn goes, the written ones stay
        return true;
    }
    if (m_done > 0) {
        --m_done;
        return true;
    }
    const int previous = nextWithStrokes(m_character - 1, -1);
    if (previous < 0)
        return false;
    m_character = previous;
    // Stepping back into the previous character leaves all its strokes written but the last, which
    // is the stroke taken back.
    m_done = StrokeCount(previous) - 1;
    return true;
}
