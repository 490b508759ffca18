#pragma once

#include "platform/ui/EntryDocument.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <memory>

class QPainter;
class QPalette;
class QTextLayout;

namespace qui {

// A piece of one item placed on one line: the characters [start, end) of a text item, or a whole
// bullet (0, 1). Coordinates are those of the document, margins included.
struct EntryFragment
{
    int item = 0;
    int start = 0;
    int end = 0;
    qreal left = 0;
    qreal width = 0;
    qreal height = 0;                  // a bullet's picture; text takes its height from its line
    std::shared_ptr<QTextLayout> text; // the shaped characters; null for a bullet
};

struct EntryLine
{
    qreal top = 0;
    qreal height = 0;
    qreal ascent = 0;
    QList<EntryFragment> fragments;

    [[nodiscard]] qreal baseline() const { return top + ascent; }
    [[nodiscard]] qreal right() const;
};

// Places the items of an entry on lines for a given width. A line only exists where it shows
// something: empty text items take no room. Text wraps after the last blank that fits, else after
// the last character that fits; a text that continues a line and has no blank to break at moves
// to the next line first.
class EntryLayout
{
public:
    static constexpr int leftMargin = 5;
    static constexpr int rightMargin = 5;
    static constexpr int topMargin = 5;
    static constexpr int bottomMargin = 5;
    static constexpr int lineSpacing = 2;
    static constexpr int bulletGap = 4; // between a bullet and the title beside it

    // viewWidth is the whole client width; the text gets it less both margins. zoom scales the
    // fonts and the pictures (1 is their own size); the margins stay.
    void build(const EntryDocument &document, int viewWidth, qreal zoom = 1);
    void clear();

    [[nodiscard]] const QList<EntryLine> &lines() const { return m_lines; }
    [[nodiscard]] qreal textWidth() const { return m_textWidth; }
    // Total height, margins included; 0 for a document that shows nothing.
    [[nodiscard]] qreal height() const;

    // The document position nearest to a point in document coordinates.
    [[nodiscard]] EntryPosition positionAt(QPointF point) const;

    void draw(QPainter &painter, const QRectF &exposed, const EntryDocument &document,
              EntryPosition selectionStart, EntryPosition selectionEnd,
              const QPalette &palette) const;

private:
    [[nodiscard]] const EntryLine *lineAt(qreal y) const;

    QList<EntryLine> m_lines;
    qreal m_textWidth = 0;
};

} // namespace qui
