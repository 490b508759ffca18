#pragma once

#include "core/StrokePractice.h"
#include "ui/strokes/GlyphPainter.h"

#include <QWidget>

// The square the learner writes in, with the mouse or a pen (a tablet's pen reaches it as the
// mouse does). The strokes written stand in the text colour, the rest in light outline; the
// line being drawn follows the pointer; a stroke missed three times is shown in the hint colour.
class PracticeBoard : public QWidget
{
    Q_OBJECT
public:
    explicit PracticeBoard(QWidget *parent = nullptr);

    // The character to write; nothing to write when it has no strokes.
    void SetCharacter(const CharacterCell *cell, StrokePractice *practice);
    // The square, for the widget's present size.
    [[nodiscard]] QRectF CellRect() const;
    // A point of the widget in em coordinates of the square.
    [[nodiscard]] QPointF ToEm(QPointF position) const;

Q_SIGNALS:
    void strokeJudged(StrokeCheck::Verdict verdict);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const CharacterCell *m_cell = nullptr;
    StrokePractice *m_practice = nullptr;
    QList<QPointF> m_drawing; // em coordinates
    bool m_drawingOn = false;
};
