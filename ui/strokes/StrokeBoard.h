#pragma once

#include "ui/strokes/GlyphPainter.h"

#include <QWidget>

class StrokePlayback;

// The demonstration: the idiom's characters side by side, each in its square of 田字格, drawn
// as far as the playback has written them. A click on a character chooses it.
class StrokeBoard : public QWidget
{
    Q_OBJECT
public:
    StrokeBoard(const QList<CharacterCell> &cells, const StrokePlayback &playback,
                QWidget *parent = nullptr);

    // The square of each character, for the widget's present size.
    [[nodiscard]] QList<QRectF> CellRects() const;
    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    void characterClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    const QList<CharacterCell> &m_cells;
    const StrokePlayback &m_playback;
};
