#include "core/PinyinInput.h"

#include <QLatin1StringView>
#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <tuple>

namespace PinyinInput {

namespace {

// Every syllable of Hanyu Pinyin without tones, ü written "v", in byte order.
constexpr std::array<std::string_view, 419> Syllables = {
    "a",     "ai",    "an",     "ang",   "ao",    "ba",     "bai",   "ban",    "bang",  "bao",
    "bei",   "ben",   "beng",   "bi",    "bian",  "biao",   "bie",   "bin",    "bing",  "bo",
    "bu",    "ca",    "cai",    "can",   "cang",  "cao",    "ce",    "cei",    "cen",   "ceng",
    "cha",   "chai",  "chan",   "chang", "chao",  "che",    "chen",  "cheng",  "chi",   "chong",
    "chou",  "chu",   "chua",   "chuai", "chuan", "chuang", "chui",  "chun",   "chuo",  "ci",
    "cong",  "cou",   "cu",     "cuan",  "cui",   "cun",    "cuo",   "da",     "dai",   "dan",
    "dang",  "dao",   "de",     "dei",   "den",   "deng",   "di",    "dia",    "dian",  "diao",
    "die",   "ding",  "diu",    "dong",  "dou",   "du",     "duan",  "dui",    "dun",   "duo",
    "e",     "ei",    "en",     "eng",   "er",    "fa",     "fan",   "fang",   "fei",   "fen",
    "feng",  "fiao",  "fo",     "fou",   "fu",    "ga",     "gai",   "gan",    "gang",  "gao",
    "ge",    "gei",   "gen",    "geng",  "gong",  "gou",    "gu",    "gua",    "guai",  "guan",
    "guang", "gui",   "gun",    "guo",   "ha",    "hai",    "han",   "hang",   "hao",   "he",
    "hei",   "hen",   "heng",   "hm",    "hng",   "hong",   "hou",   "hu",     "hua",   "huai",
    "huan",  "huang", "hui",    "hun",   "huo",   "ji",     "jia",   "jian",   "jiang", "jiao",
    "jie",   "jin",   "jing",   "jiong", "jiu",   "ju",     "juan",  "jue",    "jun",   "ka",
    "kai",   "kan",   "kang",   "kao",   "ke",    "kei",    "ken",   "keng",   "kong",  "kou",
    "ku",    "kua",   "kuai",   "kuan",  "kuang", "kui",    "kun",   "kuo",    "la",    "lai",
    "lan",   "lang",  "lao",    "le",    "lei",   "leng",   "li",    "lia",    "lian",  "liang",
    "liao",  "lie",   "lin",    "ling",  "liu",   "lo",     "long",  "lou",    "lu",    "luan",
    "lun",   "luo",   "lv",     "lve",   "m",     "ma",     "mai",   "man",    "mang",  "mao",
    "me",    "mei",   "men",    "meng",  "mi",    "mian",   "miao",  "mie",    "min",   "ming",
    "miu",   "mo",    "mou",    "mu",    "n",     "na",     "nai",   "nan",    "nang",  "nao",
    "ne",    "nei",   "nen",    "neng",  "ng",    "ni",     "nian",  "niang",  "niao",  "nie",
    "nin",   "ning",  "niu",    "nong",  "nou",   "nu",     "nuan",  "nun",    "nuo",   "nv",
    "nve",   "o",     "ou",     "pa",    "pai",   "pan",    "pang",  "pao",    "pei",   "pen",
    "peng",  "pi",    "pian",   "piao",  "pie",   "pin",    "ping",  "po",     "pou",   "pu",
    "qi",    "qia",   "qian",   "qiang", "qiao",  "qie",    "qin",   "qing",   "qiong", "qiu",
    "qu",    "quan",  "que",    "qun",   "ran",   "rang",   "rao",   "re",     "ren",   "reng",
    "ri",    "rong",  "rou",    "ru",    "rua",   "ruan",   "rui",   "run",    "ruo",   "sa",
    "sai",   "san",   "sang",   "sao",   "se",    "sen",    "seng",  "sha",    "shai",  "shan",
    "shang", "shao",  "she",    "shei",  "shen",  "sheng",  "shi",   "shou",   "shu",   "shua",
    "shuai", "shuan", "shuang", "shui",  "shun",  "shuo",   "si",    "song",   "sou",   "su",
    "suan",  "sui",   "sun",    "suo",   "ta",    "tai",    "tan",   "tang",   "tao",   "te",
    "tei",   "teng",  "ti",     "tian",  "tiao",  "tie",    "ting",  "tong",   "tou",   "tu",
    "tuan",  "tui",   "tun",    "tuo",   "wa",    "wai",    "wan",   "wang",   "wei",   "wen",
    "weng",  "wo",    "wu",     "xi",    "xia",   "xian",   "xiang", "xiao",   "xie",   "xin",
    "xing",  "xiong", "xiu",    "xu",    "xuan",  "xue",    "xun",   "ya",     "yan",   "yang",
    "yao",   "ye",    "yi",     "yin",   "ying",  "yo",     "yong",  "you",    "yu",    "yuan",
    "yue",   "yun",   "za",     "zai",   "zan",   "zang",   "zao",   "ze",     "zei",   "zen",
    "zeng",  "zha",   "zhai",   "zhan",  "zhang", "zhao",   "zhe",   "zhei",   "zhen",  "zheng",
    "zhi",   "zhong", "zhou",   "zhu",   "zhua",  "zhuai",  "zhuan", "zhuang", "zhui",  "zhun",
    "zhuo",  "zi",    "zong",   "zou",   "zu",    "zuan",   "zui",   "zun",    "zuo",
};

bool isSorted()
{
    return std::is_sorted(Syllables.begin(), Syllables.end());
}

bool isSyllableBytes(std::string_view letters)
{
    return std::binary_search(Syllables.begin(), Syllables.end(), letters);
}

bool beginsSyllableBytes(std::string_view letters)
{
    const auto at = std::lower_bound(Syllables.begin(), Syllables.end(), letters);
    return !letters.empty() && at != Syllables.end() && at->starts_with(letters);
}

std::vector<std::string_view> syllablesBeginningWith(std::string_view letters)
{
    std::vector<std::string_view> found;
    for (auto at = std::lower_bound(Syllables.begin(), Syllables.end(), letters);
         at != Syllables.end() && at->starts_with(letters); ++at)
        found.push_back(*at);
    return found;
}

bool isInitialBytes(std::string_view letters)
{
    if (letters.size() == 1)
        return beginsSyllableBytes(letters);
    return letters == "zh" || letters == "ch" || letters == "sh";
}

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalFolded(std::string_view stored, std::string_view letters)
{
    return stored.size() == letters.size() &&
           std::equal(stored.begin(), stored.end(), letters.begin(),
                      [](char a, char b) { return foldAscii(a) == b; });
}

bool beginsFolded(std::string_view stored, std::string_view letters)
{
    return stored.size() >= letters.size() &&
           equalFolded(stored.substr(0, letters.size()), letters);
}

// The normalised text split at its breaks, and the rule that tells which pieces may stand for a
// syllable. Shared by the matcher and the prefixes, so that both read a text the same way.
class Reading
{
public:
    explicit Reading(std::string_view normalised)
    {
        m_trailingBreak = !normalised.empty() && normalised.back() == ' ';
        m_text = m_trailingBreak ? normalised.substr(0, normalised.size() - 1) : normalised;
        m_hasBreaks = m_text.find(' ') != std::string_view::npos || m_trailingBreak;
    }

    std::string_view text() const { return m_text; }
    int size() const { return int(m_text.size()); }
    bool trailingBreak() const { return m_trailingBreak; }
    int chunkEnd(int pos) const
    {
        const size_t end = m_text.find(' ', size_t(pos));
        return end == std::string_view::npos ? size() : int(end);
    }
    // Where the next piece starts after a piece that ends at end.
    int nextStart(int end) const
    {
        return end < size() && m_text[size_t(end)] == ' ' ? end + 1 : end;
    }
    // The still-typed last piece: nothing, not even a break, follows it.
    bool isOpenEnd(int end) const { return end == size() && !m_trailingBreak; }

    // Whether text[pos, end) may stand for one syllable, and if so, whether as the whole
    // syllable (exact) or as its beginning. A text typed with breaks keeps each chunk that is a
    // syllable (or, at the open end, begins one) as one piece: "yi xin" reads only as typed.
    enum Use { None, Whole, Beginning, WholeOrBeginning };
    Use use(int pos, int end) const
    {
        const std::string_view piece = m_text.substr(size_t(pos), size_t(end - pos));
        const int chunk = chunkEnd(pos);
        if (m_hasBreaks && end != chunk && keepsChunkWhole(pos, chunk))
            return None;
        const bool whole = isSyllableBytes(piece);
        if (isOpenEnd(end))
            return beginsSyllableBytes(piece) ? Beginning : None;
        const bool initial = isInitialBytes(piece);
        if (whole && initial)
            return WholeOrBeginning;
        return whole ? Whole : initial ? Beginning : None;
    }

private:
    bool keepsChunkWhole(int pos, int chunk) const
    {
        const std::string_view whole = m_text.substr(size_t(pos), size_t(chunk - pos));
        return isOpenEnd(chunk) ? beginsSyllableBytes(whole) : isSyllableBytes(whole);
    }

    std::string_view m_text;
    bool m_trailingBreak = false;
    bool m_hasBreaks = false;
};

std::string_view bytesOf(const QByteArray &bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

// A tone number ends its syllable; 0 and 5 are written for the neutral tone.
bool isToneNumber(QChar c)
{
    return c >= u'0' && c <= u'5';
}

bool isBreak(QChar c)
{
    return c == u' ' || c == u'\'' || c == u'\u2019' || c == u'\u3000' || isToneNumber(c);
}

} // namespace

QString normalise(const QString &typed)
{
    Q_ASSERT(isSorted());
    // Tone marks and the diaeresis come apart from their letters in the decomposed form.
    const QString decomposed = typed.normalized(QString::NormalizationForm_D).toLower();
    QString letters;
    int letterCount = 0;
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        if (c >= u'a' && c <= u'z') {
            const bool umlaut = c == u'u' && i + 1 < decomposed.size() &&
                                (decomposed.at(i + 1) == u'\u0308' || decomposed.at(i + 1) == u':');
            letters += umlaut ? QChar(u'v') : c;
            i += umlaut ? 1 : 0;
            ++letterCount;
        } else if (isBreak(c)) {
            if (!letters.isEmpty() && !letters.endsWith(u' '))
                letters += u' ';
        } else if (c.category() != QChar::Mark_NonSpacing) {
            return {};
        }
    }
    if (letterCount == 0 || letterCount > MaxLetters)
        return {};
    return letters;
}

bool isSyllable(QStringView letters)
{
    return isSyllableBytes(bytesOf(letters.toLatin1()));
}

bool beginsSyllable(QStringView letters)
{
    return beginsSyllableBytes(bytesOf(letters.toLatin1()));
}

bool isInitial(QStringView letters)
{
    return isInitialBytes(bytesOf(letters.toLatin1()));
}

namespace {

// A normalised text with the use of each of its pieces worked out once: the search asks the
// same text of every idiom in its range.
class CompiledReading
{
public:
    explicit CompiledReading(std::string_view normalised)
        : m_text(normalised), m_reading(m_text), m_size(m_reading.size())
    {
        m_chunkEnds.resize(size_t(m_size) + 1);
        m_uses.resize(size_t(m_size) * size_t(m_size + 1), Reading::None);
        for (int pos = 0; pos < m_size; ++pos) {
            m_chunkEnds[size_t(pos)] = m_reading.chunkEnd(pos);
            if (m_reading.text()[size_t(pos)] == ' ')
                continue;
            for (int end = pos + 1; end <= m_chunkEnds[size_t(pos)]; ++end)
                m_uses[index(pos, end)] = m_reading.use(pos, end);
        }
    }

    CompiledReading(const CompiledReading &) = delete; // m_reading looks into m_text
    CompiledReading &operator=(const CompiledReading &) = delete;

    const std::string &source() const { return m_text; }
    bool matches(std::string_view stored) const;

    // The text without its trailing break: pieces start at positions 0 to size() - 1, and a
    // reading is whole when its next piece would start at size().
    int size() const { return m_size; }
    bool trailingBreak() const { return m_reading.trailingBreak(); }
    // The pieces that may start at pos, shortest first.
    struct Piece
    {
        std::string_view letters;
        // Where the piece after this one starts.
        int next = 0;
        // The piece is a whole stored syllable, not the beginning of one.
        bool whole = false;
    };
    std::vector<Piece> piecesFrom(int pos) const;

private:
    size_t index(int pos, int end) const { return size_t(pos) * size_t(m_size + 1) + size_t(end); }
    static bool standsForWhole(Reading::Use use) { return use == Reading::Whole; }

    std::string m_text;
    Reading m_reading;
    int m_size = 0;
    std::vector<int> m_chunkEnds;
    std::vector<Reading::Use> m_uses;
};

bool CompiledReading::matches(std::string_view stored) const
{
    // reached[pos]: the pieces read so far end where the next one starts at pos.
    std::bitset<2 * MaxLetters + 2> reached;
    reached.set(0);
    size_t at = 0;
    while (reached.any()) {
        while (at < stored.size() && stored[at] == ' ')
            ++at;
        if (at == stored.size())
            return false;
        const size_t blank = stored.find(' ', at);
        const size_t syllableEnd = blank == std::string_view::npos ? stored.size() : blank;
        const std::string_view syllable = stored.substr(at, syllableEnd - at);
        at = syllableEnd;
        std::bitset<2 * MaxLetters + 2> next;
        for (int pos = 0; pos < m_size; ++pos) {
            if (!reached.test(size_t(pos)))
                continue;
            const int chunkEnd = std::min(m_chunkEnds[size_t(pos)], pos + int(syllable.size()));
            for (int end = pos + 1; end <= chunkEnd; ++end) {
                const Reading::Use use = m_uses[index(pos, end)];
                if (use == Reading::None)
                    continue;
                const std::string_view piece =
                    m_reading.text().substr(size_t(pos), size_t(end - pos));
                const bool fits = standsForWhole(use) ? equalFolded(syllable, piece)
                                                      : beginsFolded(syllable, piece);
                if (fits)
                    next.set(size_t(m_reading.nextStart(end)));
            }
        }
        reached = next;
        if (reached.test(size_t(m_size))) {
            // A text that ends with a break asks for a further syllable, as "yi %" does.
            const bool more = stored.find_first_not_of(' ', at) != std::string_view::npos;
            if (!m_reading.trailingBreak() || more)
                return true;
        }
    }
    return false;
}

std::vector<CompiledReading::Piece> CompiledReading::piecesFrom(int pos) const
{
    std::vector<Piece> pieces;
    for (int end = pos + 1; end <= m_chunkEnds[size_t(pos)]; ++end) {
        const Reading::Use use = m_uses[index(pos, end)];
        if (use != Reading::None)
            pieces.push_back({m_reading.text().substr(size_t(pos), size_t(end - pos)),
                              m_reading.nextStart(end), standsForWhole(use)});
    }
    return pieces;
}

// The normalised texts that matches reads at all; it finds nothing for any other.
bool isReadable(std::string_view normalised)
{
    return !normalised.empty() && normalised.size() <= size_t(2 * MaxLetters);
}

} // namespace

bool matches(std::string_view storedPinyin, std::string_view normalised)
{
    if (!isReadable(normalised))
        return false;
    // One search asks the same text of many idioms in a row.
    thread_local std::unique_ptr<CompiledReading> last;
    if (!last || last->source() != normalised)
        last = std::make_unique<CompiledReading>(normalised);
    return last->matches(storedPinyin);
}

namespace {

// The pieces of the expression that toRegex writes. Only blanks separate stored syllables.
constexpr std::string_view LeadingBlanks = " *";
constexpr std::string_view Blanks = " +";
constexpr std::string_view RestOfSyllable = "[^ ]*";
constexpr std::string_view SyllableEnds = "(?![^ ])";
constexpr std::string_view FurtherSyllable = " +[^ ]";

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
    RegexWriter(const CompiledReading &reading, size_t maxLength)
        : m_reading(reading), m_size(reading.size()), m_maxLength(maxLength),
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
        std::string text = '^' + std::string(LeadingBlanks);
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
            Branch branch{std::string(piece.letters), std::string()};
            if (piece.next == cut) {
                branch.rest = lastPieceEnd(piece, cut);
            } else {
                const std::optional<Alternation> after = readingsFrom(piece.next, cut);
                if (!after)
                    return std::nullopt;
                branch.rest = std::string(piece.whole ? "" : RestOfSyllable) + std::string(Blanks) +
                              grouped(*after);
            }
            branches.push_back(std::move(branch));
        }
        Alternation readings = alternation(std::move(branches));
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
            return piece.whole ? SyllableEnds : std::string_view();
        return piece.whole ? std::string_view() : RestOfSyllable;
    }

    // What the stored text holds after the syllable that the pieces up to a cut point read.
    std::string_view separatorAfter(int cut) const
    {
        if (cut < m_size)
            return Blanks;
        // A text that ends with a break asks for a further syllable.
        return m_reading.trailingBreak() ? FurtherSyllable : std::string_view();
    }

    const CompiledReading &m_reading;
    int m_size = 0;
    size_t m_maxLength = 0;
    // The pieces that may start at each position.
    std::vector<std::vector<CompiledReading::Piece>> m_pieces;
    // The readings from each position once written.
    std::vector<std::optional<Alternation>> m_from;
};

} // namespace

std::optional<QString> toRegex(std::string_view normalised)
{
    if (!isReadable(normalised))
        return QString();
    const CompiledReading reading(normalised);
    const std::optional<std::string> text = RegexWriter(reading, MaxRegexLength).write();
    if (!text)
        return std::nullopt;
    return QString::fromLatin1(text->data(), qsizetype(text->size()));
}

std::vector<ReadingPrefix> readingPrefixes(const QString &normalised, LeadingInitial leading)
{
    const QByteArray bytes = normalised.toLatin1();
    const Reading reading(bytesOf(bytes));
    const int size = reading.size();
    const QString text = QString::fromLatin1(reading.text().data(), size);

    // readable[pos]: the text from pos on can be read to its end.
    std::vector<bool> readable(size_t(size) + 1, false);
    readable[size_t(size)] = true;
    for (int pos = size - 1; pos >= 0; --pos) {
        if (text.at(pos) == u' ')
            continue;
        for (int end = pos + 1; end <= reading.chunkEnd(pos) && !readable[size_t(pos)]; ++end)
            readable[size_t(pos)] =
                reading.use(pos, end) != Reading::None && readable[size_t(reading.nextStart(end))];
    }

    constexpr int WholeSyllablesInPrefix = 2;
    std::vector<ReadingPrefix> found;
    const auto add = [&found](const QString &prefix, bool startsWithSyllable) {
        const ReadingPrefix entry{prefix, startsWithSyllable};
        if (std::find(found.begin(), found.end(), entry) == found.end())
            found.push_back(entry);
    };
    std::function<void(int, const QString &, int, bool)> walk =
        [&](int pos, const QString &prefix, int wholeCount, bool ledBySyllable) {
            for (int end = pos + 1; end <= reading.chunkEnd(pos); ++end) {
                const int next = reading.nextStart(end);
                const Reading::Use use = reading.use(pos, end);
                if (use == Reading::None || !readable[size_t(next)])
                    continue;
                const QString piece = text.mid(pos, end - pos);
                const bool first = wholeCount == 0;
                if (use != Reading::Whole && first && leading == LeadingInitial::EachSyllable &&
                    !reading.isOpenEnd(end)) {
                    const QString after = next < size ? QString(text.at(next)) : QString();
                    for (const std::string_view syllable :
                         syllablesBeginningWith(bytesOf(piece.toLatin1())))
                        add(QString::fromLatin1(syllable.data(), qsizetype(syllable.size())) +
                                u' ' + after,
                            true);
                } else if (use != Reading::Whole) {
                    add(prefix + piece, !first && ledBySyllable);
                }
                if (use == Reading::Beginning)
                    continue;
                const QString longer = prefix + piece + u' ';
                const bool led = first || ledBySyllable;
                if (next == size || wholeCount + 1 == WholeSyllablesInPrefix)
                    add(longer, led);
                else
                    walk(next, longer, wholeCount + 1, led);
            }
        };
    if (size > 0 && readable[0])
        walk(0, QString(), 0, false);

    // A prefix inside another one's range adds nothing to where the idioms lie.
    std::vector<ReadingPrefix> result;
    for (const ReadingPrefix &candidate : found) {
        const bool covered = std::any_of(found.begin(), found.end(), [&](const auto &other) {
            return other.prefix.size() < candidate.prefix.size() &&
                   candidate.prefix.startsWith(other.prefix);
        });
        if (!covered)
            result.push_back(candidate);
    }
    return result;
}

} // namespace PinyinInput
