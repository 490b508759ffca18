#pragma once

#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

namespace qui {

// One item of an entry: a piece of text without line breaks in one of the text styles, or a
// bullet picture. Either starts a new line or continues the line of the item before it.
struct EntryItem
{
    enum class Kind { Text, Bullet };

    Kind kind = Kind::Text;
    QString text;
    int style = 0;
    int imageIndex = -1;
    QIcon image;
    QSize imageSize;
    bool newLine = false;

    [[nodiscard]] bool isBullet() const { return kind == Kind::Bullet; }
    // Positions inside an item run from 0 to this; a bullet has the places before and after it.
    [[nodiscard]] int length() const { return isBullet() ? 1 : static_cast<int>(text.size()); }
};

// A place in the document: before the character `offset` of the item `item`.
struct EntryPosition
{
    int item = 0;
    int offset = 0;

    friend auto operator<=>(const EntryPosition &, const EntryPosition &) = default;
};

// The ordered item list that the entry viewer shows, and the text that a selection of it stands
// for. Knows nothing of fonts or widgets.
class EntryDocument
{
public:
    void clear() { m_items.clear(); }

    void addText(const QString &text, int style, bool newLine);
    // Cuts the text at its line breaks (CR LF, CR or LF) into items that each start a new line.
    // An empty piece before a break stays, so that copying gives the breaks back; a final empty
    // piece is dropped. A text without any break becomes one item, even when empty.
    void addTextBlock(const QString &text, int style);
    void addBullet(int imageIndex, const QIcon &image, QSize imageSize, bool newLine);

    [[nodiscard]] int itemCount() const { return static_cast<int>(m_items.size()); }
    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] const EntryItem &item(int index) const { return m_items.at(index); }
    [[nodiscard]] const QList<EntryItem> &items() const { return m_items; }

    [[nodiscard]] EntryPosition endPosition() const;
    // Keeps a position inside the document: item and offset within their ranges.
    [[nodiscard]] EntryPosition clamped(EntryPosition position) const;

    // The plain text between two positions, in either order: the characters within one item, or
    // the tail of the first item and then, for each following item, CR LF when it starts a new
    // line and its text (up to the end position for the last one). Bullets add no characters.
    [[nodiscard]] QString textBetween(EntryPosition a, EntryPosition b) const;

private:
    void append(EntryItem item);
    [[nodiscard]] QString itemText(int index, int from, int to) const;

    QList<EntryItem> m_items;
};

} // namespace qui
