/*
 * Turns an entry's fields into its section pieces and into the viewer's plain text. Compose lists
 * a title and a block for each section, and PlainText walks those pieces, splitting each block
 * into lines and joining all lines with lineBreak.
 */
#include "core/EntryText.h"

#include "platform/base/TextLines.h"

namespace EntryText {

namespace {

const QString SectionSeparator = QStringLiteral("\r\n ");
const QString PinyinOpening = QStringLiteral("        [");

} // namespace

QList<Piece> Compose(const Fields &fields)
{
    QList<Piece> pieces;
    // Every section except the last (例句) is followed by a separator block, so the entry ends
    // without one.
    const auto section = [&pieces](const QString &title, const QString &text, bool last) {
        pieces.append({Piece::Kind::Title, title});
        pieces.append({Piece::Kind::Block, text});
        if (!last)
            pieces.append({Piece::Kind::Block, SectionSeparator});
    };
    if (!fields.name.isEmpty())
        section(QStringLiteral("词条"), fields.name + PinyinOpening + fields.pinyin + u']', false);
    section(QStringLiteral("解释"), fields.description, false);
    if (!fields.category.isEmpty())
        section(QStringLiteral("分类"), fields.category, false);
    section(QStringLiteral("例句"), fields.example, true);
    return pieces;
}

QStringList SplitBlock(const QString &text)
{
    return qbase::SplitLines(text);
}

QString PlainText(const Fields &fields, const QString &lineBreak)
{
    QString text;
    bool first = true;
    // Puts lineBreak before each line except the first, so the text neither starts nor ends with
    // one.
    const auto newLine = [&text, &first, &lineBreak] {
        if (!first)
            text += lineBreak;
        first = false;
    };
    for (const Piece &piece : Compose(fields)) {
        if (piece.kind == Piece::Kind::Title) {
            newLine(); // the bullet's line, which the title continues
            text += piece.text;
            continue;
        }
        for (const QString &line : SplitBlock(piece.text)) {
            newLine();
            text += line;
        }
    }
    return text;
}

} // namespace EntryText
