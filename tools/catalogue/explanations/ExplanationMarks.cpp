/*
 * Rewrites the punctuation of explanations and detects what those rewrites act on.
 * withFullWidthMarks swaps example separators and widens the bracket pairs that bracketPairs
 * matches. It then widens the ? ! ; , that touchesChinese accepts. withOpeningQuotesOfIdioms
 * inserts a missing “, first through idiomEndingAt and then through pairedQuoteStart. The
 * detectors reuse the same helpers, and hasBlankBeforeClosingMark compares the text with its
 * rewrite, so counts follow the rules of the rewrites. Brackets and quotes are paired within a
 * single line.
 */
#include "tools/catalogue/explanations/ExplanationMarks.h"

#include "tools/catalogue/explanations/ExplanationGarble.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace qcat::ExplanationMarks {

namespace {

QChar at(const QString &text, qsizetype i)
{
    // Out-of-range positions give a null QChar, which is neither Chinese nor an ASCII letter or
    // digit here, so line ends need no special case.
    return i >= 0 && i < text.size() ? text.at(i) : QChar();
}

bool isAsciiAlnum(QChar c)
{
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

bool isChinese(QChar c)
{
    const char16_t u = c.unicode();
    // Marks U+3001–U+303F (not the ideographic space U+3000) and □ count as Chinese, as do
    // full-width forms other than full-width digits and Latin letters.
    if (ExplanationGarble::isHan(c) || (u >= 0x3001 && u <= 0x303F) || u == 0x25A1)
        return true;
    if (u >= 0xFF01 && u <= 0xFF65)
        return !(u >= 0xFF10 && u <= 0xFF19) && !(u >= 0xFF21 && u <= 0xFF3A) &&
               !(u >= 0xFF41 && u <= 0xFF5A);
    return QStringView(u"“”‘’…—·").contains(c);
}

bool touchesChinese(const QString &text, qsizetype i)
{
    const QChar before = at(text, i - 1);
    const QChar after = at(text, i + 1);
    // One side must be Chinese and the other no ASCII letter or digit: in 中,a the comma stays
    // half-width, while 中, at a line end widens.
    return (isChinese(before) && !isAsciiAlnum(after)) ||
           (isChinese(after) && !isAsciiAlnum(before));
}

QChar fullWidthOf(QChar c)
{
    static const QString Half = QStringLiteral("?!;,()");
    static const QString Full = QStringLiteral("？！；，（）");
    // A character not in Half comes back unchanged.
    const qsizetype index = Half.indexOf(c);
    return index < 0 ? c : Full.at(index);
}

// Pairs the brackets of a line, both widths alike; a bracket without its partner pairs with -1.
QList<std::pair<qsizetype, qsizetype>> bracketPairs(const QString &line)
{
    QList<std::pair<qsizetype, qsizetype>> pairs;
    QList<qsizetype> open;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'(' || c == u'（') {
            open.append(i);
        } else if (c == u')' || c == u'）') {
            // A closing bracket pairs with the latest open one of either width, so nesting is
            // kept; with none open it pairs with -1.
            pairs.append({open.isEmpty() ? -1 : open.takeLast(), i});
        }
    }
    // Unclosed openings are added after all closings, so pairs are not in text order.
    for (const qsizetype unclosed : std::as_const(open))
        pairs.append({unclosed, -1});
    return pairs;
}

QString withBracketsFullWidth(QString line)
{
    for (const auto &[opening, closing] : bracketPairs(line)) {
        // Mixed means exactly one of the two brackets is full-width.
        const bool mixed = opening >= 0 && closing >= 0 &&
                           (line.at(opening) == u'（') != (line.at(closing) == u'）');
        // Chinese on either side of either bracket counts, including just inside the pair.
        const bool chinese =
            (opening >= 0 &&
             (isChinese(at(line, opening - 1)) || isChinese(at(line, opening + 1)))) ||
            (closing >= 0 &&
             (isChinese(at(line, closing - 1)) || isChinese(at(line, closing + 1))));
        if (!mixed && !chinese)
            continue;
        // Overwriting a single character keeps the length, so the positions of later pairs stay
        // valid.
        if (opening >= 0)
            line[opening] = u'（';
        if (closing >= 0)
            line[closing] = u'）';
    }
    return line;
}

QString withExampleSeparators(QString line)
{
    // ㄧ becomes ｜ only in lines holding ～, where it separates examples.
    if (line.contains(u'～'))
        line.replace(u'ㄧ', u'｜');
    return line;
}

// The longest idiom of three characters or more that ends just before end; -1 when there is
// none, or when a comma stands before it: the quote may then take in the clause before it as
// well (“九合诸侯，一匡天下”).
qsizetype idiomEndingAt(const QString &line, qsizetype end,
                        const std::function<bool(const QString &)> &isIdiom)
{
    // Lengths run from 12, or from end if that is shorter, down to 3, so the longest idiom wins.
    for (qsizetype length = std::min<qsizetype>(end, 12); length >= 3; --length) {
        if (!isIdiom(line.mid(end - length, length)))
            continue;
        const qsizetype start = end - length;
        // A comma before the idiom means the quote may open further back, so -1 is returned
        // instead of a possibly wrong start.
        return start > 0 && QStringView(u"，,").contains(line.at(start - 1)) ? -1 : start;
    }
    return -1;
}

// 桃”、“逃”同, 因登”与“灯”同, 暢叫”即“唱叫”: a stray ” followed at once by a quoted word it is
// paired with (、 与 和 即) quotes as many characters as that word has; where that many Chinese
// characters stand before it, that is where its “ goes. Else -1.
qsizetype pairedQuoteStart(const QString &line, qsizetype close)
{
    // Needs, right after close, one of 、与和即 and then a “.
    if (close + 2 >= line.size() || !QStringView(u"、与和即").contains(line.at(close + 1)) ||
        line.at(close + 2) != u'“')
        return -1;
    const qsizetype partnerEnd = line.indexOf(u'”', close + 3);
    // Example: in 桃”、“逃” close is 1 and partnerEnd is 5, so length is 1 and the start is 0, given
    // that 逃 and 桃 are both Han.
    const qsizetype length = partnerEnd - (close + 3);
    if (partnerEnd < 0 || length < 1 || length > 4 || close - length < 0)
        return -1;
    for (qsizetype i = 0; i < length; ++i) {
        if (!ExplanationGarble::isHan(line.at(close + 3 + i)) ||
            !ExplanationGarble::isHan(line.at(close - length + i)))
            return -1;
    }
    return close - length;
}

} // namespace

QString withFullWidthMarks(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        line = withBracketsFullWidth(withExampleSeparators(line));
        for (qsizetype i = 0; i < line.size(); ++i) {
            // Marks are widened left to right, so a mark already widened counts as Chinese for the
            // next: in 中,, both commas widen.
            if (QStringView(u"?!;,").contains(line.at(i)) && touchesChinese(line, i))
                line[i] = fullWidthOf(line.at(i));
        }
    }
    return lines.join(u'\n');
}

QString withoutBlankBeforeClosingMark(const QString &text)
{
    static const QRegularExpression Blank(
        QStringLiteral("(?<=[^\\x{0000}-\\x{007F}])[ \\x{3000}]+(?=[。，、；：？！）”’》])"));
    return QString(text).remove(Blank);
}

QString withOpeningQuotesOfIdioms(const QString &text,
                                  const std::function<bool(const QString &)> &isIdiom)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        // open counts the “ of this line not yet closed; a ” arriving with none open is stray.
        int open = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line.at(i) == u'“') {
                ++open;
            } else if (line.at(i) == u'”' && open > 0) {
                --open;
            } else if (line.at(i) == u'”') {
                qsizetype start = idiomEndingAt(line, i, isIdiom);
                // pairedQuoteStart is tried only when no idiom fits or when a comma makes the
                // idiom's start uncertain.
                if (start < 0)
                    start = pairedQuoteStart(line, i);
                if (start >= 0) {
                    line.insert(start, u'“');
                    // The insertion moves the ” to i + 1, so i is advanced to stay on it. The new
                    // “ is not added to open, since this ” already closes it.
                    ++i;
                }
            }
        }
    }
    return lines.join(u'\n');
}

int strayClosingQuotes(const QString &text)
{
    int stray = 0;
    // Uses the same open count as withOpeningQuotesOfIdioms, so a ” that received its “ there is
    // no longer counted.
    for (const QString &line : text.split(u'\n')) {
        int open = 0;
        for (const QChar c : line) {
            if (c == u'“')
                ++open;
            else if (c == u'”' && open > 0)
                --open;
            else if (c == u'”')
                ++stray;
        }
    }
    return stray;
}

QString halfWidthMarksIn(const QString &text)
{
    QString marks;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Unlike withFullWidthMarks, brackets are tested one at a time with touchesChinese, not as
        // pairs.
        if (QStringView(u"?!;,()").contains(c) && !marks.contains(c) && touchesChinese(text, i))
            marks.append(c);
    }
    return marks;
}

bool hasMixedBrackets(const QString &text)
{
    for (const QString &line : text.split(u'\n')) {
        for (const auto &[opening, closing] : bracketPairs(line)) {
            // Same mixed-width test as withBracketsFullWidth, which turns any such pair
            // full-width.
            if (opening >= 0 && closing >= 0 &&
                (line.at(opening) == u'（') != (line.at(closing) == u'）'))
                return true;
        }
    }
    return false;
}

bool hasBlankBeforeClosingMark(const QString &text)
{
    // True when removing blanks changes anything.
    return withoutBlankBeforeClosingMark(text) != text;
}

} // namespace qcat::ExplanationMarks
