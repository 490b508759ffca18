#include "tools/catalogue/explanations/GarbleMending.h"

#include "tools/catalogue/explanations/ExplanationCorpus.h"
#include "tools/catalogue/explanations/ExplanationGarble.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>
#include <optional>

namespace qcat {

using ExplanationGarble::isHan;

namespace {

// Noncharacters hold the place of a lost character while the mending runs: one for any lost
// character, one for a hex remnant (the mark after it starts a run read out of step), and one
// per Latin letter (it keeps the second byte of the character it stood for). A character whose
// first byte is all that is left of it keeps that byte in a private-use place.
constexpr char16_t Lost = 0xFDD0;
constexpr char16_t LostHex = 0xFDD1;
constexpr char16_t LostLatinA = 0xFDD2;
constexpr char16_t LostLeadBase = 0xF700;
const QChar Gap = u'□';

bool isLostLead(QChar c)
{
    return c.unicode() > LostLeadBase + 0x80 && c.unicode() < LostLeadBase + 0xFF;
}

bool isPlaceholder(QChar c)
{
    return (c.unicode() >= Lost && c.unicode() <= LostLatinA + 25) || isLostLead(c);
}

QByteArray gbkOf(QChar c)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(QString(c));
}

// Whether c may stand where place lost a character: any Chinese character, or one whose code
// holds the byte that is left (the second of a Latin letter, the first of a lost lead byte).
bool fitsPlace(QChar place, QChar c)
{
    if (!isHan(c) || c.isSurrogate())
        return false;
    if (isLostLead(place)) {
        const QByteArray bytes = gbkOf(c);
        return bytes.size() == 2 && quint8(bytes.at(0)) == place.unicode() - LostLeadBase;
    }
    if (place.unicode() < LostLatinA || place.unicode() > LostLatinA + 25)
        return true;
    const QByteArray bytes = gbkOf(c);
    return bytes.size() == 2 &&
           quint8(bytes.at(1)) == ((place.unicode() - LostLatinA + 'a') | 0x80);
}

bool isOutOfStepPiece(const QString &text, qsizetype i)
{
    for (const ExplanationGarble::Piece &piece : ExplanationGarble::piecesIn(text.mid(i, 1))) {
        if (piece.kind == ExplanationGarble::Kind::Mojibake)
            return true;
    }
    return false;
}

// Where a run read out of step may start: a character of a block prose never uses, or the
// mark that follows a hex remnant.
std::optional<qsizetype> nextAnchor(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (isPlaceholder(text.at(i)))
            continue;
        if (isOutOfStepPiece(text, i))
            return i;
        if (i > 0 && text.at(i - 1) == QChar(LostHex) && !isHan(text.at(i)) &&
            !isPlaceholder(text.at(i)) && text.at(i) != u'\n')
            return i;
    }
    return std::nullopt;
}

// The run read again one byte on: its first byte dropped, a last odd byte the first half of a
// lost character; nullopt when the bytes do not make characters of the text.
std::optional<QString> readOneByteOn(QStringView run, bool leadLost)
{
    QStringEncoder encoder("GB18030");
    QByteArray bytes = encoder.encode(run);
    if (encoder.hasError() || bytes.size() < 2)
        return std::nullopt;
    bytes.remove(0, 1);
    const bool dangling = bytes.size() % 2 != 0;
    const quint8 lead = dangling ? quint8(bytes.back()) : 0;
    if (dangling)
        bytes.chop(1);
    QStringDecoder decoder("GB18030");
    QString read = decoder.decode(bytes);
    if (decoder.hasError() || read.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (isOutOfStepPiece(read, i) || read.at(i).unicode() < 0x80)
            return std::nullopt;
    }
    if (leadLost)
        read.prepend(QChar(Lost));
    if (dangling)
        read.append(lead > 0x80 && lead < 0xFF ? QChar(char16_t(LostLeadBase + lead))
                                               : QChar(Lost));
    return read;
}

double pairWeight(const ExplanationCorpus &corpus, QChar a, QChar b)
{
    const int count = corpus.pairCount(a, b);
    return count >= 2 ? std::log(double(count)) : -1.0;
}

double readability(const ExplanationCorpus &corpus, QStringView text)
{
    double score = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        score += pairWeight(corpus, text.at(i), text.at(i + 1));
    return score;
}

// Every pair of neighbouring characters in text is attested at least twice (marks may stand
// anywhere), and there are two such pairs at least: a character alone proves nothing.
bool attested(const ExplanationCorpus &corpus, QStringView text)
{
    int pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (!isHan(text.at(i)) || !isHan(text.at(i + 1)))
            continue;
        if (corpus.pairCount(text.at(i), text.at(i + 1)) < 2)
            return false;
        ++pairs;
    }
    return pairs >= 2;
}

struct Reread
{
    qsizetype start = 0;
    qsizetype end = 0; // one past the run
    QString text;
    double gain = 0;
};

bool stopsRun(QChar c)
{
    return c == u'\n' || c == Gap || isPlaceholder(c);
}

// The run around anchor whose reading one byte on reads best against its neighbours.
std::optional<Reread> bestReread(const ExplanationCorpus &corpus, const QString &text,
                                 qsizetype anchor)
{
    std::optional<Reread> best;
    for (qsizetype start = anchor; start >= 0 && start >= anchor - 10; --start) {
        if (start < anchor && stopsRun(text.at(start)))
            break;
        const QChar before = start > 0 ? text.at(start - 1) : QChar();
        const bool leadLost =
            !before.isNull() && !isHan(before) && !isPlaceholder(before) && before != u'\n';
        for (qsizetype end = anchor + 1; end <= text.size() && end <= anchor + 30; ++end) {
            if (end > anchor + 1 && stopsRun(text.at(end - 1)))
                break;
            const std::optional<QString> read =
                readOneByteOn(QStringView(text).sliced(start, end - start), leadLost);
            if (!read)
                continue;
            const qsizetype from = std::max<qsizetype>(0, start - 3);
            const qsizetype to = std::min(text.size(), end + 3);
            const QString now = text.mid(from, to - from);
            const QString then = text.mid(from, start - from) + *read + text.mid(end, to - end);
            const double gain = readability(corpus, then) - readability(corpus, now);
            const QString joined =
                text.mid(start > 0 ? start - 1 : 0, start > 0 ? 1 : 0) + *read + text.mid(end, 1);
            if (gain > 0 && attested(corpus, joined) && (!best || gain > best->gain))
                best = Reread{start, end, *read, gain};
        }
    }
    return best;
}

QString contextAround(const QString &text, qsizetype at)
{
    const qsizetype from = std::max<qsizetype>(0, at - 6);
    return text.mid(from, std::min<qsizetype>(text.size(), at + 7) - from)
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

QString GarbleMending::mended(const QString &text, Report &report) const
{
    if (ExplanationGarble::piecesIn(text).isEmpty())
        return text;
    QString withPlaces = text;
    // Hex remnants first: the mark after each one starts a run read out of step.
    const QList<ExplanationGarble::Piece> pieces = ExplanationGarble::piecesIn(text);
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        if (piece->kind == ExplanationGarble::Kind::HexRemnant)
            withPlaces.replace(piece->start, 4, QChar(LostHex));
    }
    QString repaired =
        withLostMended(withPiecesReplaced(withRunsReread(withPlaces, report), report), report);
    QList<qsizetype> gaps;
    for (qsizetype i = 0; i < repaired.size(); ++i) {
        if (isPlaceholder(repaired.at(i))) {
            repaired[i] = Gap;
            gaps.append(i);
        }
    }
    for (const qsizetype gap : std::as_const(gaps))
        report.marked.append(contextAround(repaired, gap));
    if (repaired != text)
        report.changes.append(text + QLatin1String(" => ") + repaired);
    return repaired;
}

QString GarbleMending::withRunsReread(QString text, Report &report) const
{
    qsizetype from = 0;
    while (const std::optional<qsizetype> anchor = nextAnchor(text, from)) {
        if (const std::optional<Reread> reread = bestReread(m_corpus, text, *anchor)) {
            text.replace(reread->start, reread->end - reread->start, reread->text);
            report.reread += int(reread->text.size());
            from = reread->start + reread->text.size();
        } else {
            text[*anchor] = QChar(Lost);
            from = *anchor + 1;
        }
    }
    return text;
}

QString GarbleMending::withPiecesReplaced(const QString &text, Report &report) const
{
    QString replaced = text;
    const QList<ExplanationGarble::Piece> pieces = ExplanationGarble::piecesIn(text);
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        const QChar first = text.at(piece->start);
        if (isPlaceholder(first))
            continue;
        QChar place = QChar(Lost);
        if (piece->kind == ExplanationGarble::Kind::StraySymbol) {
            const QChar decoded = ExplanationGarble::rowBaCharacterOf(first);
            if (!decoded.isNull()) {
                place = decoded;
                ++report.decoded;
            }
        } else if (piece->kind == ExplanationGarble::Kind::LatinLetter) {
            place = QChar(char16_t(LostLatinA + (first.unicode() - u'a')));
        }
        replaced.replace(piece->start, piece->length, place);
    }
    return replaced;
}

// The one character that the other entries have in place of the lost one at i: the idiom it
// stands in, else the passage around it, seen with the longest context that finds any (up to
// six characters each side, down to three).
QChar GarbleMending::characterFromOthers(const QString &text, qsizetype i) const
{
    const QChar place = text.at(i);
    const auto accept = [place](QChar c) { return fitsPlace(place, c); };
    qsizetype start = i;
    while (start > 0 && i - start < 6 && !stopsRun(text.at(start - 1)))
        --start;
    qsizetype end = i + 1;
    while (end < text.size() && end - i - 1 < 6 && !stopsRun(text.at(end)))
        ++end;
    // A lost character inside a known idiom first (麟凤j龙 is 麟凤龟龙), then a passage.
    bool several = false;
    const QChar inWord =
        m_corpus.characterInWord(QStringView(text).sliced(start, i - start),
                                 QStringView(text).sliced(i + 1, end - i - 1), accept, several);
    if (several || !inWord.isNull())
        return inWord;
    for (qsizetype reach = 6; reach >= 3; --reach) {
        const qsizetype before = std::min(reach, i - start);
        const qsizetype after = std::min(reach, end - i - 1);
        if (before < 2 || after < 2 || before + after < 6)
            return {};
        const QChar found =
            m_corpus.characterBetween(QStringView(text).sliced(i - before, before),
                                      QStringView(text).sliced(i + 1, after), accept, several);
        if (several)
            return {};
        if (!found.isNull())
            return found;
    }
    return {};
}

QString GarbleMending::withLostMended(QString text, Report &report) const
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isPlaceholder(text.at(i)))
            continue;
        const QChar found = characterFromOthers(text, i);
        if (!found.isNull()) {
            text[i] = found;
            ++report.fromOthers;
        }
    }
    return text;
}

} // namespace qcat
