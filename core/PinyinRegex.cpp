#include "core/PinyinInput.h"
#include "core/PinyinReading_p.h"
#include "core/PinyinText.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <tuple>

// The regular expression that a server searches with where the file's engine calls matches.
namespace PinyinInput {

using namespace detail;

namespace {

// The pieces of the expression that toRegex writes. In the toneless key only blanks separate
// stored syllables; in a tone-marked reading every character that is not a letter does.
struct Tokens
{
    std::string_view leadingBlanks;
    std::string_view blanks;
    std::string_view restOfSyllable;
    std::string_view syllableEnds;
    std::string_view furtherSyllable;
};

constexpr Tokens KeyTokens{" *", " +", "[^ ]*", "(?![^ ])", " +[^ ]"};

const Tokens &readingTokens()
{
    // The letters of a reading, lower case: ASCII, ü, and the vowels (and n, m) with tone marks.
    static const std::string Letters = "a-zāáǎàēéěèīíǐìōóǒòūúǔùüǖǘǚǜńňǹḿ";
    static const std::string Leading = "[^" + Letters + "]*";
    static const std::string Separator = "[^" + Letters + "]+";
    static const std::string Rest = "[" + Letters + "]*";
    static const std::string Ends = "(?![" + Letters + "])";
    static const std::string Further = Separator + "[" + Letters + "]";
    static const Tokens tokens{Leading, Separator, Rest, Ends, Further};
    return tokens;
}

// How a piece is written against a tone-marked reading: one that carries a tone exactly as the
// reading spells it ("yi" tone 1 as "yī", "zhir" as "zhīr"); one without a tone with each vowel
// as a class of its marked forms ("x[iīíǐì]n").
std::string readingPieceText(const CompiledReading::Piece &piece)
{
    const QString letters =
        QString::fromLatin1(piece.letters.data(), qsizetype(piece.letters.size()));
    if (piece.tone > 0)
        return PinyinText::toReading(QString(letters + QChar(u'0' + piece.tone))).toStdString();
    static const std::string_view Vowels = "aeiouv";
    static const std::string Classes[] = {"[aāáǎà]", "[eēéěè]", "[iīíǐì]",
                                          "[oōóǒò]", "[uūúǔù]", "[üǖǘǚǜ]"};
    std::string text;
    for (const char c : piece.letters) {
        const size_t vowel = Vowels.find(c);
        text += vowel == std::string_view::npos ? std::string(1, c) : Classes[vowel];
    }
    return text;
}

// One alternative of an expression, led by the letters of its first piece.
struct Branch
{
    std::string letters;
    std::string rest;
};

struct Alternation
{
    std::string text;
    // The text holds alternatives at its top level, so it needs a group to be followed.
    bool several = false;
};

std::string grouped(const Alternation &alternation)
{
    return alternation.several ? "(?:" + alternation.text + ')' : alternation.text;
}

Alternation alternation(std::vector<Branch> branches);

std::string plainText(std::span<const Branch> branches)
{
    std::string text;
    for (const Branch &branch : branches)
        text += (text.empty() ? "" : "|") + branch.letters + branch.rest;
    return text;
}

// Sorted branches that begin with the same letter, written the shortest way of three: as they
// are; with their common letters once ("xi +a|xian" as "xi(?: +a|an)"); or those that hold no
// more than the common letters as they are, before the others written the shortest way.
Alternation sharingFirstLetter(std::span<const Branch> run)
{
    Alternation shortest{plainText(run), run.size() > 1};
    if (run.size() == 1)
        return shortest;
    size_t common = run.front().letters.size();
    for (const Branch &branch : run.subspan(1)) {
        const auto differ =
            std::mismatch(branch.letters.begin(), branch.letters.end(), run.front().letters.begin(),
                          run.front().letters.begin() + common);
        common = size_t(differ.first - branch.letters.begin());
    }
    // An empty alternative is outside the syntax the expression keeps to: a branch that would
    // leave one stays whole.
    const bool emptyRemainder = std::any_of(run.begin(), run.end(), [&](const Branch &branch) {
        return branch.letters.size() == common && branch.rest.empty();
    });
    if (!emptyRemainder) {
        std::vector<Branch> remainders;
        for (const Branch &branch : run)
            remainders.push_back({branch.letters.substr(common), branch.rest});
        std::string factored =
            run.front().letters.substr(0, common) + grouped(alternation(std::move(remainders)));
        if (factored.size() < shortest.text.size())
            shortest = {std::move(factored), false};
    }
    const auto longer = std::find_if(run.begin(), run.end(), [&](const Branch &branch) {
        return branch.letters.size() > common;
    });
    if (longer != run.begin() && longer != run.end()) {
        const size_t split = size_t(longer - run.begin());
        const std::string text =
            plainText(run.first(split)) + '|' + sharingFirstLetter(run.subspan(split)).text;
        if (text.size() < shortest.text.size())
            shortest = {text, true};
    }
    return shortest;
}

// Branches as they are, for text that must not be split inside a letter (UTF-8).
Alternation plainAlternation(std::vector<Branch> branches)
{
    std::sort(branches.begin(), branches.end(), [](const Branch &a, const Branch &b) {
        return std::tie(a.letters, a.rest) < std::tie(b.letters, b.rest);
    });
    branches.erase(std::unique(branches.begin(), branches.end(),
                               [](const Branch &a, const Branch &b) {
                                   return a.letters == b.letters && a.rest == b.rest;
                               }),
                   branches.end());
    return {plainText(branches), branches.size() > 1};
}

Alternation alternation(std::vector<Branch> branches)
{
    std::sort(branches.begin(), branches.end(), [](const Branch &a, const Branch &b) {
        return std::tie(a.letters, a.rest) < std::tie(b.letters, b.rest);
    });
    Alternation result;
    int count = 0;
    for (auto first = branches.begin(); first != branches.end();) {
        auto last = std::next(first);
        while (!first->letters.empty() && last != branches.end() && !last->letters.empty() &&
               last->letters.front() == first->letters.front())
            ++last;
        const Alternation part = sharingFirstLetter({first, last});
        result.text += (count > 0 ? "|" : "") + part.text;
        count += part.several ? 2 : 1;
        first = last;
    }
    result.several = count > 1;
    return result;
}

// Writes the expression of a compiled reading. The positions of its text are the states; a piece
// leads from where it starts to where the next one starts. The cut points are the positions that
// every full reading passes through (no piece of one spans them), so the expression is the
// readings between each two cut points in turn; between two, the readings onwards from each
// position are worked out once and written after every piece that leads there.
class RegexWriter
{
public:
    RegexWriter(const CompiledReading &reading, bool toneMarked, size_t maxLength)
        : m_reading(reading), m_size(reading.size()), m_maxLength(maxLength),
          m_toneMarked(toneMarked), m_tokens(toneMarked ? readingTokens() : KeyTokens),
          m_pieces(size_t(m_size) + 1), m_from(size_t(m_size) + 1)
    {
        for (int pos = 0; pos < m_size; ++pos)
            m_pieces[size_t(pos)] = reading.piecesFrom(pos);
        keepFullReadings();
    }

    // Empty when there is no full reading; nothing when longer than maxLength.
    std::optional<std::string> write()
    {
        if (m_pieces.front().empty())
            return std::string();
        std::string text = '^' + std::string(m_tokens.leadingBlanks);
        const std::vector<int> cuts = cutPoints();
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const std::optional<Alternation> between = readingsFrom(cuts[i], cuts[i + 1]);
            if (!between)
                return std::nullopt;
            text += grouped(*between);
            text += separatorAfter(cuts[i + 1]);
            if (text.size() > m_maxLength)
                return std::nullopt;
        }
        return text;
    }

private:
    // Drops the pieces that no reading of the whole text uses.
    void keepFullReadings()
    {
        std::vector<bool> reached(size_t(m_size) + 1, false);
        reached.front() = true;
        for (int pos = 0; pos < m_size; ++pos) {
            if (!reached[size_t(pos)])
                m_pieces[size_t(pos)].clear();
            for (const CompiledReading::Piece &piece : m_pieces[size_t(pos)])
                reached[size_t(piece.next)] = true;
        }
        std::vector<bool> completes(size_t(m_size) + 1, false);
        completes.back() = true;
        for (int pos = m_size - 1; pos >= 0; --pos) {
            std::erase_if(m_pieces[size_t(pos)], [&](const CompiledReading::Piece &piece) {
                return !completes[size_t(piece.next)];
            });
            completes[size_t(pos)] = !m_pieces[size_t(pos)].empty();
        }
    }

    std::vector<int> cutPoints() const
    {
        std::vector<bool> spanned(size_t(m_size) + 1, false);
        for (int pos = 0; pos < m_size; ++pos) {
            for (const CompiledReading::Piece &piece : m_pieces[size_t(pos)])
                std::fill(spanned.begin() + pos + 1, spanned.begin() + piece.next, true);
        }
        std::vector<int> cuts;
        for (int pos = 0; pos <= m_size; ++pos) {
            const bool onReading = pos == m_size || !m_pieces[size_t(pos)].empty();
            if (onReading && !spanned[size_t(pos)])
                cuts.push_back(pos);
        }
        return cuts;
    }

    // The readings from pos up to the cut point cut, without the blanks after the last piece.
    std::optional<Alternation> readingsFrom(int pos, int cut)
    {
        if (m_from[size_t(pos)])
            return m_from[size_t(pos)];
        std::vector<Branch> branches;
        for (const CompiledReading::Piece &piece : m_pieces[size_t(pos)]) {
            Branch branch{m_toneMarked ? readingPieceText(piece) : std::string(piece.letters),
                          std::string()};
            if (piece.next == cut) {
                branch.rest = lastPieceEnd(piece, cut);
            } else {
                const std::optional<Alternation> after = readingsFrom(piece.next, cut);
                if (!after)
                    return std::nullopt;
                branch.rest = std::string(piece.whole ? "" : m_tokens.restOfSyllable) +
                              std::string(m_tokens.blanks) + grouped(*after);
            }
            branches.push_back(std::move(branch));
        }
        Alternation readings =
            m_toneMarked ? plainAlternation(std::move(branches)) : alternation(std::move(branches));
        if (readings.text.size() > m_maxLength)
            return std::nullopt;
        m_from[size_t(pos)] = std::move(readings);
        return m_from[size_t(pos)];
    }

    // What follows the letters of a piece that leads to a cut point. (The last piece of a text
    // without a trailing break is always a beginning; should a whole one end it, its syllable
    // must end there too.)
    std::string_view lastPieceEnd(const CompiledReading::Piece &piece, int cut) const
    {
        if (cut == m_size && !m_reading.trailingBreak())
            return piece.whole ? m_tokens.syllableEnds : std::string_view();
        return piece.whole ? std::string_view() : m_tokens.restOfSyllable;
    }

    // What the stored text holds after the syllable that the pieces up to a cut point read.
    std::string_view separatorAfter(int cut) const
    {
        if (cut < m_size)
            return m_tokens.blanks;
        // A text that ends with a break asks for a further syllable.
        return m_reading.trailingBreak() ? m_tokens.furtherSyllable : std::string_view();
    }

    const CompiledReading &m_reading;
    int m_size = 0;
    size_t m_maxLength = 0;
    bool m_toneMarked = false;
    Tokens m_tokens;
    // The pieces that may start at each position.
    std::vector<std::vector<CompiledReading::Piece>> m_pieces;
    // The readings from each position once written.
    std::vector<std::optional<Alternation>> m_from;
};

} // namespace

std::optional<QString> toRegex(std::string_view pattern)
{
    const Pattern parsed = parsePattern(pattern);
    if (!isReadable(parsed.normalised))
        return QString();
    const CompiledReading reading(parsed.normalised, parsed.fuzzy);
    const std::optional<std::string> text =
        RegexWriter(reading, parsed.toneMarked, MaxRegexLength).write();
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text->data(), qsizetype(text->size()));
}

} // namespace PinyinInput
