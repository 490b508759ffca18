#include "tools/catalogue/explanations/ExplanationGarble.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>

namespace qcat::ExplanationGarble {

namespace {

bool isAsciiAlnum(QChar c)
{
    return c.unicode() < 0x80 && (c.isLetterOrNumber());
}

bool isDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９');
}

QChar at(const QString &text, qsizetype i)
{
    return i >= 0 && i < text.size() ? text.at(i) : QChar();
}

// Characters of blocks that Chinese prose never uses: what is left of text decoded out of step.
bool isOutOfStep(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x2500 && u <= 0x257F) ||                                 // box drawing
           (u >= 0x3041 && u <= 0x30FA) || (u >= 0x30FD && u <= 0x30FF) || // kana, not ・ ー
           (u >= 0x3105 && u <= 0x312F && u != 0x3127) || // bopomofo; ㄧ parts examples
           (u >= 0x2474 && u <= 0x249B) ||                // ⑴ ⒈: not the circled ①
           (u >= 0x3220 && u <= 0x3243) ||                // ㈠
           (u >= 0x2150 && u <= 0x218F) ||                // Roman numerals
           (u >= 0xE000 && u <= 0xF8FF) ||                // private use
           (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A) || u == 0xFF0A ||
           u == 0xFF1C || u == 0xFF1E; // ＊ ＜ ＞
}

bool isChineseNumeral(QChar c)
{
    return QStringView(u"〇○零一二三四五六七八九十百千").contains(c);
}

bool isCjkMark(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF01 && u <= 0xFF65) ||
           (u >= 0xFE30 && u <= 0xFE6F) || u == 0x201C || u == 0x201D || u == 0x2018 ||
           u == 0x2019 || u == 0x2026 || u == 0x00B7;
}

bool isHexRemnantAt(const QString &text, qsizetype i)
{
    if (i + 4 > text.size() || isAsciiAlnum(at(text, i - 1)) || isAsciiAlnum(at(text, i + 4)))
        return false;
    bool letter = false;
    for (qsizetype k = i; k < i + 4; ++k) {
        const QChar c = text.at(k);
        if (c >= u'a' && c <= u'f')
            letter = true;
        else if (!(c >= u'0' && c <= u'9'))
            return false;
    }
    // Glued to the Chinese text before it (涅fd21, 吹d03e, ，c07d, 。fda9); a word of Latin
    // after a blank is Latin.
    return letter && at(text, i - 1).unicode() >= 0x80;
}

// A symbol of GBK row 0xA1 where it cannot be what it is: beside a digit it is a unit or a sign
// (30℃, 1×2), ○ between numerals is a zero, ‖ after a sentence sets a note apart.
bool isStrayRowA1(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (rowBaCharacterOf(c).isNull())
        return false;
    const QChar before = at(text, i - 1);
    const QChar after = at(text, i + 1);
    if (isDigit(before) || isDigit(after))
        return false;
    if (c == u'○' && (isChineseNumeral(before) || isChineseNumeral(after)))
        return false;
    if (c == u'‖')
        return isHan(before);
    return true;
}

bool isStrayAscii(const QString &text, qsizetype i)
{
    if (!QStringView(u"@_\\#$&*^`").contains(text.at(i)))
        return false;
    return isHan(at(text, i - 1)) || isHan(at(text, i + 1));
}

bool isLostLatinLetter(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c < u'a' || c > u'z')
        return false;
    const QChar before = at(text, i - 1);
    const QChar after = at(text, i + 1);
    if (isAsciiAlnum(before) || isAsciiAlnum(after))
        return false;
    // Beside it Chinese text, or a mark of either width ("投j;明珠").
    const auto chinese = [](QChar n) {
        return n.isNull() || isHan(n) || isCjkMark(n) || QStringView(u";,.?!:").contains(n);
    };
    return (isHan(before) || isHan(after)) && chinese(before) && chinese(after);
}

// The words after which a quoted word is a name, not a sentence: 亦作“…”, 见“…”, 同“…”.
bool quotesAName(const QString &text, qsizetype opening)
{
    return QStringView(u"作见同通即").contains(at(text, opening - 1));
}

// Whether the ? at i sits inside a quoted name (亦作“孔席不?”).
bool isInsideQuotedName(const QString &text, qsizetype i)
{
    const qsizetype opening = text.lastIndexOf(u'“', i);
    const qsizetype closing = text.indexOf(u'”', i);
    if (opening < 0 || closing < 0 || i - opening > 12 || closing - i > 12)
        return false;
    for (qsizetype k = opening + 1; k < closing; ++k) {
        if (k != i && !isHan(text.at(k)))
            return false;
    }
    return quotesAName(text, opening);
}

// Whether the sentence before i asks something: it holds a question word (a stray symbol read
// as the character it stands for, ∥以故 being 何以故). The sentence starts after an end mark, a
// line break or an opening quote.
bool sentenceAsks(const QString &text, qsizetype i)
{
    static const QStringView QuestionWords =
        u"吗呢乎哉耶欤邪么何谁孰岂焉安奚胡曷与否不未几诸什怎哪难问";
    for (qsizetype k = i - 1; k >= 0 && k >= i - 80; --k) {
        QChar c = text.at(k);
        if (const QChar decoded = rowBaCharacterOf(c); !decoded.isNull())
            c = decoded;
        if (QuestionWords.contains(c))
            return true;
        if (QStringView(u"。！？!?\n“‘").contains(c))
            return false;
    }
    return false;
}

bool isLostQuestionMark(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c != u'?' && c != u'？')
        return false;
    const QChar before = at(text, i - 1);
    const QChar after = at(text, i + 1);
    if (isInsideQuotedName(text, i))
        return true;
    if (before.isNull() || before == u'\n' || QStringView(u"“‘《（(，、；：").contains(before))
        return !after.isNull() && isHan(after);
    if (!isHan(before))
        return false;
    // Before a mark that goes inside a sentence: ？， is no Chinese (？。 is, if doubled).
    if (QStringView(u"，、；：").contains(after))
        return true;
    return isHan(after) && !sentenceAsks(text, i);
}

// The full-width marks and digits that follow a hex remnant belong to it (fd4e４, fd21！).
qsizetype hexRemnantEnd(const QString &text, qsizetype i)
{
    qsizetype end = i + 4;
    if (end < text.size() && (QStringView(u"！＜＞＊").contains(text.at(end)) ||
                              isDigit(text.at(end)) || isOutOfStep(text.at(end))))
        ++end;
    return end;
}

} // namespace

bool isHan(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || c.isSurrogate();
}

QChar rowBaCharacterOf(QChar symbol)
{
    // Row 0xA1 from ˉ to 〃 (0xA5-0xA8), ‖ (0xAC), and from ± to 〓 (0xC0-0xFE) but ◇ and □,
    // which the source uses as they are.
    static const QHash<char16_t, QChar> Table = [] {
        QHash<char16_t, QChar> table;
        for (int second = 0xA5; second <= 0xFE; ++second) {
            if (second > 0xA8 && second != 0xAC && second < 0xC0)
                continue;
            QStringDecoder decoder("GB18030");
            const QString symbol = decoder.decode(QByteArray("\xA1") + char(second));
            const QString character = decoder.decode(QByteArray("\xBA") + char(second));
            if (symbol.size() == 1 && character.size() == 1 && symbol != u"◇" && symbol != u"□")
                table.insert(symbol.at(0).unicode(), character.at(0));
        }
        return table;
    }();
    return Table.value(symbol.unicode());
}

QList<Piece> piecesIn(const QString &text)
{
    QList<Piece> pieces;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isHexRemnantAt(text, i)) {
            const qsizetype end = hexRemnantEnd(text, i);
            pieces.append({i, end - i, Kind::HexRemnant});
            i = end - 1;
        } else if (isOutOfStep(text.at(i)) ||
                   (isDigit(text.at(i)) && text.at(i).unicode() > 0x80 &&
                    (isOutOfStep(at(text, i - 1)) || isOutOfStep(at(text, i + 1))))) {
            pieces.append({i, 1, Kind::Mojibake});
        } else if (isStrayRowA1(text, i) || isStrayAscii(text, i)) {
            pieces.append({i, 1, Kind::StraySymbol});
        } else if (isLostLatinLetter(text, i)) {
            pieces.append({i, 1, Kind::LatinLetter});
        } else if (isLostQuestionMark(text, i)) {
            pieces.append({i, 1, Kind::QuestionMark});
        }
    }
    return pieces;
}

} // namespace qcat::ExplanationGarble
