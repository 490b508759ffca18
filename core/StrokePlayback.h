#pragma once

#include <QList>

// Where the stroke-order demonstration stands in an idiom: which character, how many of its
// strokes are written, and how far the stroke being written has come. It plays either the one
// character chosen or the whole idiom, character after character. Characters without stroke
// data count no strokes and are passed over. Pure state: the window's timer moves it on.
class StrokePlayback
{
public:
    enum class Scope { Character, Idiom };

    // The number of strokes of each character of the idiom, 0 for one without data.
    explicit StrokePlayback(QList<int> strokeCounts = {});

    void SetScope(Scope scope) { m_scope = scope; }
    [[nodiscard]] Scope CurrentScope() const { return m_scope; }

    // Starts over at the character given (or the first with strokes), none of its strokes written.
    void SelectCharacter(int index);
    // Back to the first character with strokes, nothing written.
    void Rewind();

    // Moves the stroke being written on by a fraction of its length; a stroke that completes
    // moves on to the next. False once the end of the scope is reached.
    bool Advance(double fraction);
    // The stroke being written, or the next, completed at once; false at the end of the scope.
    bool StepForward();
    // The last stroke written taken back; false when nothing in the idiom is written.
    bool StepBack();

    [[nodiscard]] bool AtEnd() const;
    [[nodiscard]] int Character() const { return m_character; }
    // The strokes of the current character completed.
    [[nodiscard]] int StrokesDone() const { return m_done; }
    // How far the stroke after those is drawn, 0 to 1 (exclusive).
    [[nodiscard]] double Progress() const { return m_progress; }
    [[nodiscard]] int StrokeCount(int character) const;
    // The strokes of any character completed: all before the current one, none after it.
    [[nodiscard]] int StrokesDoneOf(int character) const;

private:
    [[nodiscard]] int nextWithStrokes(int from, int step) const;
    bool moveToNextCharacter();

    QList<int> m_counts;
    Scope m_scope = Scope::Idiom;
    int m_character = 0;
    int m_done = 0;
    double m_progress = 0;
};
