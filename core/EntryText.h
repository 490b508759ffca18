#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The entry of one idiom as text: the sections the viewer shows, in their order, and the plain
// text they stand for. Knows nothing of fonts or widgets, so that the window and the terminal
// look-up print the same entry.
namespace EntryText {

// The five texts of an entry. An empty name leaves out the section 词条 (and its pinyin), an
// empty category the section 分类; 解释 and 例句 are always there.
struct Fields
{
    QString name;
    QString pinyin;
    QString description;
    QString category;
    QString example;
};

// One step of composing the entry: a section title (drawn after a bullet on a new line) or a
// block of text (cut at its line breaks into lines of its own, see SplitBlock).
struct Piece
{
    enum class Kind { Title, Block };
    Kind kind = Kind::Block;
    QString text;

    friend bool operator==(const Piece &, const Piece &) = default;
};

[[nodiscard]] QList<Piece> Compose(const Fields &fields);

// A block of text as lines, as the viewer cuts it (qbase::SplitLines).
[[nodiscard]] QStringList SplitBlock(const QString &text);

// The text of the whole entry as the viewer copies it after 全选: a title continues its
// bullet's line, every line of a block starts a new one, bullets add no characters; lines are
// joined with lineBreak.
[[nodiscard]] QString PlainText(const Fields &fields,
                                const QString &lineBreak = QStringLiteral("\r\n"));

} // namespace EntryText
