#pragma once

#include <QList>
#include <QString>

namespace qcat {

// Finds the garbled pieces of an explanation as a reader sees them. cnchar-data's text passed
// through GBK more than once, and each way a character was lost left its own trace:
//   StraySymbol   a symbol that Chinese prose does not use where it stands (迅速≤快地, 称砣♀称杆,
//                 a stray @ or _ between characters): a character of GBK row 0xBA whose first
//                 byte turned into 0xA1, or a character lost without a trace of its code
//   HexRemnant    the code of a lost character written out in hex (周fd4e４, 吹d03e粑)
//   Mojibake      characters decoded one byte out of step: box drawing, kana, bracketed or
//                 stopped numbers, full-width Latin letters (《史┘恰ふ咆┫嗔写》, fe59Ｒ病！焙笥)
//   LatinLetter   one lower-case Latin letter inside Chinese text (麟凤j龙: the second byte of
//                 龟 without its high bit)
//   QuestionMark  ? or ？ standing for a character, where no question can be: inside a word
//                 named after 亦作, 见, 同 ... (亦作“孔席不?”), at the start of a line or right
//                 after a mark, before a mark that goes inside a sentence (，、；：), or between
//                 characters in a sentence without any question word
// The □ that marks a lost character is no garble: it is what a reader should see.
namespace ExplanationGarble {

enum class Kind { StraySymbol, HexRemnant, Mojibake, LatinLetter, QuestionMark };
inline constexpr int KindCount = 5;

struct Piece
{
    qsizetype start = 0;
    qsizetype length = 0;
    Kind kind = Kind::StraySymbol;
};

// Every garbled piece of text, in order; pieces do not overlap.
[[nodiscard]] QList<Piece> piecesIn(const QString &text);

// The character that a stray symbol of GBK row 0xA1 stands for: the character of row 0xBA with
// the same second byte (≤ -> 很, ♂ -> 横, ∶ -> 好); a null QChar for any other character.
[[nodiscard]] QChar rowBaCharacterOf(QChar symbol);

// Whether c is a Chinese character (the unified ideographs, extension A, or half of a pair).
[[nodiscard]] bool isHan(QChar c);

} // namespace ExplanationGarble

} // namespace qcat
