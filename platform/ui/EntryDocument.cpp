/*
 * Holds a sequence of text items and bullet images, each of which may open a new line, and
 * addresses points in it as an item index and an offset within that item. Positions are clamped
 * into the items before use, and textBetween joins the pieces between two positions with CRLF
 * wherever an item opens a line.
 */
#include "platform/ui/EntryDocument.h"

#include "platform/base/TextLines.h"

#include <algorithm>

namespace qui {

namespace {

const QString crLf = QStringLiteral("\r\n");

} // namespace

void EntryDocument::append(EntryItem item)
{
    // Whatever the caller asked, the first item opens the first line.
    if (m_items.isEmpty())
        item.newLine = true;
    m_items.append(std::move(item));
}

void EntryDocument::addText(const QString &text, int style, bool newLine)
{
    EntryItem item;
    item.kind = EntryItem::Kind::Text;
    item.text = text;
    item.style = style;
    item.newLine = newLine;
    append(std::move(item));
}

void EntryDocument::addTextBlock(const QString &text, int style)
{
    // Each line of the block becomes its own text item opening a new line.
    for (const QString &line : qbase::SplitLines(text))
        addText(line, style, true);
}

void EntryDocument::addBullet(int imageIndex, const QIcon &image, QSize imageSize, bool newLine)
{
    EntryItem item;
    item.kind = EntryItem::Kind::Bullet;
    item.imageIndex = imageIndex;
    item.image = image;
    item.imageSize = imageSize;
    item.newLine = newLine;
    append(std::move(item));
}

EntryPosition EntryDocument::endPosition() const
{
    // An empty document has only the default-constructed position.
    if (m_items.isEmpty())
        return {};
    return {itemCount() - 1, m_items.constLast().length()};
}

EntryPosition EntryDocument::clamped(EntryPosition position) const
{
    if (m_items.isEmpty())
        return {};
    // With three items, {5, 9} becomes item 2 with the offset cut to that item's length; negative
    // values go to 0.
    const int item = std::clamp(position.item, 0, itemCount() - 1);
    return {item, std::clamp(position.offset, 0, m_items.at(item).length())};
}

QString EntryDocument::itemText(int index, int from, int to) const
{
    const EntryItem &it = m_items.at(index);
    // Bullets yield no text, and neither does an empty or reversed range.
    if (it.isBullet() || to <= from)
        return {};
    return it.text.mid(from, to - from);
}

QString EntryDocument::textBetween(EntryPosition a, EntryPosition b) const
{
    if (m_items.isEmpty())
        return {};
    // The ends are ordered first, so they may be passed either way round.
    EntryPosition from = clamped(std::min(a, b));
    EntryPosition to = clamped(std::max(a, b));
    if (from.item == to.item)
        return itemText(from.item, from.offset, to.offset);

    QString text = itemText(from.item, from.offset, m_items.at(from.item).length());
    for (int i = from.item + 1; i <= to.item; ++i) {
        // The break goes before each later item opening a line, never before the first item of the
        // range: items "ab" and "cd" (new line) from {0,1} to {1,1} give "b", CRLF, "c".
        if (m_items.at(i).newLine)
            text += crLf;
        text += itemText(i, 0, i == to.item ? to.offset : m_items.at(i).length());
    }
    return text;
}

} // namespace qui
