/*
 * Turns an EntryDocument into positioned lines for one text width and answers two questions about
 * them: which document position lies under a point, and how to paint the visible lines with a
 * selection. LineBuilder walks the items in order, measures each text item once through Measure
 * and cuts it into fragments, each with its own shaped QTextLayout; bullets become picture
 * fragments. build() must run before positionAt() or draw(), and draw() must be given the same
 * document the layout was built from, since fragments refer to items by index. All coordinates are
 * document coordinates, margins included.
 */
#include "platform/ui/EntryLayout.h"

#include "platform/ui/EntryTextStyles.h"

#include <QPainter>
#include <QPalette>
#include <QTextLayout>
#include <algorithm>
#include <optional>
#include <vector>

namespace qui {

namespace {

// Shapes the text as one unwrapped line placed at the origin, so lineAt(0) always exists and
// cursorToX/xToCursor measure from x = 0. The shared pointer lets a fragment be copied between
// QLists without shaping the text again.
std::shared_ptr<QTextLayout> shapedLine(const QString &text, const QFont &font)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

// Chinese typesetting keeps punctuation with the text it belongs to: a line never starts with a
// closing mark nor ends with an opening one. (Qt's line breaker knows these rules only between
// characters of one text, not at the cut that this layout makes by width.)
bool isClosingPunctuation(QChar c)
{
    static const QString closing =
        QStringLiteral("。．，、；：！？）」』”’》〉】〕〗〙〛｝］～…‥·・%,.;:!?)]}");
    return closing.contains(c);
}

bool isOpeningPunctuation(QChar c)
{
    static const QString opening = QStringLiteral("（「『“‘《〈【〔〖〘〚｛［([{");
    return opening.contains(c);
}

// Either end of the text may always be cut. Inside it, a cut before a closing mark or after an
// opening mark is refused: for "好，" a cut at 1 would start the next line with the comma, so it
// returns false.
bool mayBreakAt(const QString &text, int pos)
{
    if (pos <= 0 || pos >= text.size())
        return true;
    return !isClosingPunctuation(text.at(pos)) && !isOpeningPunctuation(text.at(pos - 1));
}

// The places where a text item may be cut (grapheme boundaries) and the advance from the start
// of the item to each of them.
struct Measure
{
    std::vector<int> stops;
    std::vector<qreal> x;

    // Shapes the whole item once. Positions 0 and length are kept even if they are not valid
    // cursor positions, so stops always has a first and a last entry. x[i] is the advance up to
    // stops[i]: for "ab", stops are 0, 1, 2 and x holds the advance before each.
    Measure(const QString &text, const QFont &font)
    {
        const auto whole = shapedLine(text, font);
        const QTextLine line = whole->lineAt(0);
        const int length = static_cast<int>(text.size());
        for (int pos = 0; pos <= length; ++pos) {
            if (pos == 0 || pos == length || whole->isValidCursorPosition(pos)) {
                stops.push_back(pos);
                x.push_back(line.cursorToX(pos));
            }
        }
    }

    [[nodiscard]] int last() const { return static_cast<int>(stops.size()) - 1; }
    // Both arguments are indices into stops, not character offsets: width(1, 3) is the advance
    // from stops[1] to stops[3].
    [[nodiscard]] qreal width(int fromStop, int toStop) const { return x[toStop] - x[fromStop]; }
};

class LineBuilder
{
public:
    LineBuilder(const EntryDocument &document, qreal textWidth, qreal zoom)
        : m_document(document), m_textWidth(textWidth), m_zoom(zoom)
    {
    }

    // A newLine item closes the line before it is placed. Empty text items place nothing, so they
    // neither start nor fill a line. The last breakLine() closes the final line.
    QList<EntryLine> run()
    {
        for (int i = 0; i < m_document.itemCount(); ++i) {
            const EntryItem &item = m_document.item(i);
            if (item.newLine)
                breakLine();
            if (item.isBullet())
                placeBullet(i, item);
            else if (!item.text.isEmpty())
                placeText(i, item);
        }
        breakLine();
        return m_lines;
    }

private:
    [[nodiscard]] qreal room() const { return m_textWidth - m_x; }
    [[nodiscard]] bool lineHasContent() const { return !m_line.fragments.isEmpty(); }

    // Closes the current line; a line that holds nothing takes no room.
    void breakLine()
    {
        // The line is as tall as its tallest ascent plus its deepest descent, and the next line
        // starts lineSpacing lower: top 5, ascent 12, descent 3 gives height 15 and a next top of
        // 22.
        if (lineHasContent()) {
            m_line.top = m_y;
            m_line.height = m_ascent + m_descent;
            m_line.ascent = m_ascent;
            m_y += m_line.height + EntryLayout::lineSpacing;
            m_lines.append(m_line);
        }
        m_line = EntryLine();
        m_x = 0;
        m_ascent = 0;
        m_descent = 0;
    }

    void add(EntryFragment fragment, qreal advance, qreal ascent, qreal descent)
    {
        // m_x counts from the start of the text area; left adds the margin so that fragments are
        // in document coordinates.
        fragment.left = EntryLayout::leftMargin + m_x;
        m_x += advance;
        m_ascent = std::max(m_ascent, ascent);
        m_descent = std::max(m_descent, descent);
        m_line.fragments.append(std::move(fragment));
    }

    void placeBullet(int index, const EntryItem &item)
    {
        const qreal imageWidth = item.imageSize.width() * m_zoom;
        const qreal imageHeight = item.imageSize.height() * m_zoom;
        // A bullet only wraps when the line already has something, so a picture wider than the
        // text area still gets an empty line. Its ascent is the picture height and its descent 0,
        // so it stands on the baseline.
        if (lineHasContent() && imageWidth > room())
            breakLine();
        EntryFragment fragment;
        fragment.item = index;
        fragment.start = 0;
        fragment.end = 1;
        fragment.width = imageWidth;
        fragment.height = imageHeight;
        // The advance includes the zoomed gap to the following title, but the fragment width
        // covers only the picture, so hit testing and selection ignore the gap.
        add(std::move(fragment), imageWidth + EntryLayout::bulletGap * m_zoom, imageHeight, 0);
    }

    void placeText(int index, const EntryItem &item)
    {
        QFont font = EntryTextStyles::font(item.style);
        if (m_zoom != 1)
            font.setPointSizeF(font.pointSizeF() * m_zoom);
        const Measure measure(item.text, font);
        int from = 0;
        // Each pass places the rest if it fits; otherwise cuts after the last blank that fits;
        // otherwise, on a line that already holds something, moves to a fresh line and tries
        // again; otherwise cuts at the last stop that punctuation allows. The cutting branches
        // always move from forward, so the loop ends. Example: room 100, rest 150 wide, a blank
        // ending at width 60: the first 60 go on this line and the rest starts the next one.
        while (from < measure.last()) {
            if (measure.width(from, measure.last()) <= room()) {
                placePiece(index, item, font, measure, from, measure.last());
                return;
            }
            if (const auto blank = lastFittingBlank(item.text, measure, from)) {
                placePiece(index, item, font, measure, from, *blank);
                breakLine();
                from = *blank;
                continue;
            }
            if (lineHasContent()) {
                breakLine();
                continue;
            }
            const int cut = lastBreakableStop(item.text, measure, from);
            placePiece(index, item, font, measure, from, cut);
            breakLine();
            from = cut;
        }
    }

    // The stop just after the last blank whose text up to and including it still fits.
    [[nodiscard]] std::optional<int> lastFittingBlank(const QString &text, const Measure &measure,
                                                      int from) const
    {
        // Searches downward from the stop before the last, since the whole rest is already known
        // not to fit; the blank stays at the end of the current line.
        for (int stop = measure.last() - 1; stop > from; --stop) {
            const bool afterBlank = text.at(measure.stops[stop] - 1).isSpace();
            if (afterBlank && measure.width(from, stop) <= room())
                return stop;
        }
        return std::nullopt;
    }

    // The last stop whose text still fits; at least one character, so that a character wider
    // than the whole line still gets a line of its own.
    [[nodiscard]] int lastFittingStop(const Measure &measure, int from) const
    {
        // Starts one stop past from, so even a grapheme wider than the room is placed alone rather
        // than looping forever.
        int stop = from + 1;
        while (stop < measure.last() && measure.width(from, stop + 1) <= room())
            ++stop;
        return stop;
    }

    // The last fitting stop where punctuation allows the line to end, carrying the characters
    // after it to the next line; where none does, the last fitting stop all the same.
    [[nodiscard]] int lastBreakableStop(const QString &text, const Measure &measure, int from) const
    {
        const int fits = lastFittingStop(measure, from);
        // Steps back from the widest fit while the cut would separate punctuation: if the fit ends
        // just before "，", the character before the comma goes down with it.
        for (int stop = fits; stop > from; --stop) {
            if (mayBreakAt(text, measure.stops[stop]))
                return stop;
        }
        return fits;
    }

    void placePiece(int index, const EntryItem &item, const QFont &font, const Measure &measure,
                    int fromStop, int toStop)
    {
        EntryFragment fragment;
        fragment.item = index;
        fragment.start = measure.stops[fromStop];
        fragment.end = measure.stops[toStop];
        fragment.width = measure.width(fromStop, toStop);
        // Each piece is shaped on its own for drawing and hit testing, but its width and advance
        // come from the whole-item measure, so consecutive pieces on a line join without gaps.
        fragment.text =
            shapedLine(item.text.mid(fragment.start, fragment.end - fragment.start), font);
        const QTextLine line = fragment.text->lineAt(0);
        add(std::move(fragment), measure.width(fromStop, toStop), line.ascent(), line.descent());
    }

    const EntryDocument &m_document;
    qreal m_textWidth = 0;
    qreal m_zoom = 1;
    QList<EntryLine> m_lines;
    EntryLine m_line;
    qreal m_x = 0;
    // Lines start below the top margin; m_y then grows by each line height plus spacing.
    qreal m_y = EntryLayout::topMargin;
    qreal m_ascent = 0;
    qreal m_descent = 0;
};

struct CharRange
{
    int start = 0;
    int end = 0;
};

// The characters of one fragment that lie inside the selection [from, to).
CharRange selectedPart(const EntryFragment &fragment, EntryPosition from, EntryPosition to)
{
    // Example: fragment [4, 10) of item 3, selection from {3, 6} to {5, 0} gives [6, 10). A bullet
    // fragment with the selection starting at {item, 1} gives [1, 1), which is empty, so the
    // picture is not highlighted.
    if (fragment.item < from.item || fragment.item > to.item)
        return {};
    const int start = fragment.item == from.item ? from.offset : 0;
    const int end = fragment.item == to.item ? to.offset : fragment.end;
    return {std::max(start, fragment.start), std::min(end, fragment.end)};
}

void drawBullet(QPainter &painter, const EntryFragment &fragment, const EntryLine &line,
                const EntryItem &item, bool selected, const QPalette &palette)
{
    // The box ends at the baseline, matching the ascent the builder gave the bullet.
    const QRectF box(fragment.left, line.baseline() - fragment.height, fragment.width,
                     fragment.height);
    item.image.paint(&painter, box.toAlignedRect());
    if (selected) {
        QColor highlight = palette.color(QPalette::Highlight);
        // A half-transparent highlight keeps the picture visible under the selection.
        highlight.setAlpha(128);
        painter.fillRect(box, highlight);
    }
}

void drawText(QPainter &painter, const EntryFragment &fragment, const EntryLine &line,
              const EntryItem &item, CharRange selected, const QPalette &palette)
{
    QList<QTextLayout::FormatRange> selections;
    if (selected.end > selected.start) {
        QTextLayout::FormatRange range;
        // FormatRange offsets are relative to the fragment's own shaped text, which begins at
        // fragment.start.
        range.start = selected.start - fragment.start;
        range.length = selected.end - selected.start;
        range.format.setBackground(palette.brush(QPalette::Highlight));
        range.format.setForeground(palette.brush(QPalette::HighlightedText));
        selections.append(range);
    }
    painter.setPen(EntryTextStyles::colour(item.style, palette));
    const QTextLine shaped = fragment.text->lineAt(0);
    // The shaped line sits at y = 0 in its layout, so its top goes at baseline minus its own
    // ascent to share the line's baseline with taller fragments.
    fragment.text->draw(&painter, QPointF(fragment.left, line.baseline() - shaped.ascent()),
                        selections);
}

} // namespace

qreal EntryLine::right() const
{
    // 0 for an empty line; otherwise the right edge of the last fragment's drawn part.
    if (fragments.isEmpty())
        return 0;
    return fragments.constLast().left + fragments.constLast().width;
}

void EntryLayout::build(const EntryDocument &document, int viewWidth, qreal zoom)
{
    // Kept at zero or more so that a view narrower than both margins still lays out, one grapheme
    // per line.
    m_textWidth = std::max(0, viewWidth - leftMargin - rightMargin);
    m_lines = LineBuilder(document, m_textWidth, zoom).run();
}

void EntryLayout::clear()
{
    m_lines.clear();
}

qreal EntryLayout::height() const
{
    if (m_lines.isEmpty())
        return 0;
    const EntryLine &last = m_lines.constLast();
    // The last line's bottom already includes topMargin through its top, so only the bottom margin
    // is added.
    return last.top + last.height + bottomMargin;
}

const EntryLine *EntryLayout::lineAt(qreal y) const
{
    if (m_lines.isEmpty())
        return nullptr;
    for (const EntryLine &line : m_lines) {
        // The spacing below a line belongs to that line, so a point between lines hits the upper
        // one; a point below every line hits the last.
        if (y < line.top + line.height + lineSpacing)
            return &line;
    }
    return &m_lines.constLast();
}

EntryPosition EntryLayout::positionAt(QPointF point) const
{
    const EntryLine *line = lineAt(point.y());
    if (line == nullptr)
        return {};
    // Above the first line, lineAt returned that line, and the position is the start of its first
    // fragment.
    if (point.y() < m_lines.constFirst().top) {
        const EntryFragment &first = line->fragments.constFirst();
        return {first.item, first.start};
    }
    for (const EntryFragment &fragment : line->fragments) {
        // A point left of a fragment, such as in the gap after a bullet, snaps to the start of the
        // next fragment.
        if (point.x() < fragment.left)
            return {fragment.item, fragment.start};
        if (point.x() >= fragment.left + fragment.width)
            continue;
        if (!fragment.text)
            return {fragment.item, point.x() < fragment.left + fragment.width / 2 ? 0 : 1};
        // xToCursor works in the fragment's own text, so the fragment's start offset is added
        // back.
        const int inFragment = fragment.text->lineAt(0).xToCursor(point.x() - fragment.left);
        return {fragment.item, fragment.start + inFragment};
    }
    // Right of every fragment: the end of the line's last fragment.
    const EntryFragment &last = line->fragments.constLast();
    return {last.item, last.end};
}

void EntryLayout::draw(QPainter &painter, const QRectF &exposed, const EntryDocument &document,
                       EntryPosition selectionStart, EntryPosition selectionEnd,
                       const QPalette &palette) const
{
    // The selection may have been made in either direction; the ordered pair is what selectedPart
    // expects.
    const EntryPosition from = std::min(selectionStart, selectionEnd);
    const EntryPosition to = std::max(selectionStart, selectionEnd);
    for (const EntryLine &line : m_lines) {
        // Lines wholly outside the exposed rectangle are not painted.
        if (line.top + line.height < exposed.top() || line.top > exposed.bottom())
            continue;
        for (const EntryFragment &fragment : line.fragments) {
            const EntryItem &item = document.item(fragment.item);
            const CharRange selected = selectedPart(fragment, from, to);
            if (fragment.text)
                drawText(painter, fragment, line, item, selected, palette);
            else
                drawBullet(painter, fragment, line, item, selected.end > selected.start, palette);
        }
    }
}

} // namespace qui
