/*
 * Decides whether stored pinyin matches a typed text and finds where in pinyin order the matching
 * idioms lie. normalise turns typed text into the normalised form through TypedPinyin::read. The
 * syllable tests look up a sorted table of every toneless syllable. matches splits off the
 * optional ReadingMark and fuzzy number with parsePattern, keeps the compiled reading of the last
 * pattern in each thread, and runs it over the stored syllables one at a time. readingPrefixes
 * walks the same readings with PrefixWalk, keeping at most two whole syllables per prefix, and
 * drops prefixes that a shorter one already covers.
 */
#include "core/PinyinInput.h"

#include "core/AsciiFold.h"
#include "core/PinyinReading_p.h"
#include "core/TypedPinyin.h"

#include <QLatin1StringView>
#include <QStringList>
#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <string>

namespace PinyinInput {

using namespace detail;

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

// binary_search and lower_bound below give right answers only while the table stays in byte order,
// so an added syllable must go to its sorted place; normalise asserts this in debug builds.
bool isSorted()
{
    return std::is_sorted(Syllables.begin(), Syllables.end());
}

} // namespace

namespace {

// An exact lookup: "lv" is found and "lü" is not, since ü is stored as "v".
bool isPlainSyllable(std::string_view letters)
{
    return std::binary_search(Syllables.begin(), Syllables.end(), letters);
}

// A syllable with the r of erhua ("zhir", "huar"); "er" takes none.
bool isErhua(std::string_view letters)
{
    // A lone "r" is refused, so the base taken next is never empty.
    if (letters.size() < 2 || letters.back() != 'r')
        return false;
    const std::string_view base = letters.substr(0, letters.size() - 1);
    // "huar" gives base "hua", which is found; "err" gives base "er", which ends in r and is
    // refused.
    return base.back() != 'r' && isPlainSyllable(base);
}

} // namespace

// Accepts a plain syllable or its erhua form.
bool detail::isSyllableBytes(std::string_view letters)
{
    return isPlainSyllable(letters) || isErhua(letters);
}

// All syllables that share a prefix sit next to each other in the sorted table, and the first of
// them is where lower_bound lands: "xio" lands on "xiong" and is accepted. Empty letters are
// refused even though the search finds "a". Of the erhua forms, only complete ones count ("huar").
bool detail::beginsSyllableBytes(std::string_view letters)
{
    const auto at = std::lower_bound(Syllables.begin(), Syllables.end(), letters);
    return !letters.empty() &&
           ((at != Syllables.end() && at->starts_with(letters)) || isErhua(letters));
}

namespace {

// Collects the contiguous run that lower_bound finds: "zh" gives "zha" through "zhuo". The result
// is empty when no syllable begins with the letters.
std::vector<std::string_view> syllablesBeginningWith(std::string_view letters)
{
    std::vector<std::string_view> found;
    for (auto at = std::lower_bound(Syllables.begin(), Syllables.end(), letters);
         at != Syllables.end() && at->starts_with(letters); ++at)
        found.push_back(*at);
    return found;
}

} // namespace

// "i", "u" and "v" begin no syllable in the table, so they are no initials. Any other two letters,
// and any empty or longer text, are refused.
bool detail::isInitialBytes(std::string_view letters)
{
    if (letters.size() == 1)
        return beginsSyllableBytes(letters);
    return letters == "zh" || letters == "ch" || letters == "sh";
}

namespace {

// Each stored byte goes through AsciiFold::lower before the comparison, but the typed bytes do
// not, so letters must already be lower case, as normalised text is.
bool equalFolded(std::string_view stored, std::string_view letters)
{
    return stored.size() == letters.size() &&
           std::equal(stored.begin(), stored.end(), letters.begin(),
                      [](char a, char b) { return AsciiFold::lower(a) == b; });
}

// A prefix test under the same folding: stored "ZHONG" begins with "zh".
bool beginsFolded(std::string_view stored, std::string_view letters)
{
    return stored.size() >= letters.size() &&
           equalFolded(stored.substr(0, letters.size()), letters);
}

// The view points into bytes and is valid only while that array lives. The callers keep the array
// in a named local or in a temporary that lasts until the call returns.
std::string_view bytesOf(const QByteArray &bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

} // namespace

namespace {

// The letters of a run, each tone after the letter that carries it: a mark after its vowel, a
// tone number typed after the run after its last letter.
QString lettersWithTones(const TypedPinyin::Run &run)
{
    // Once any letter carries a mark, the tone number typed after the run is left out. Marks
    // [0,1,0] on "xin" give "xi1n"; no marks and tone 1 give "xin1".
    const bool marked = std::any_of(run.marks.begin(), run.marks.end(), [](int t) { return t; });
    QString text;
    for (qsizetype i = 0; i < run.letters.size(); ++i) {
        text += run.letters.at(i);
        if (run.marks.at(i) > 0)
            text += QChar(u'0' + run.marks.at(i));
    }
    if (!marked && run.tone > 0)
        text += QChar(u'0' + run.tone);
    return text;
}

} // namespace

QString normalise(const QString &typed)
{
    Q_ASSERT(isSorted());
    const std::optional<TypedPinyin::Text> text = TypedPinyin::read(typed);
    // An empty result means the text cannot be pinyin. This covers text that TypedPinyin::read
    // refuses and text that holds no run.
    if (!text || text->runs.isEmpty())
        return {};
    QStringList runs;
    qsizetype letterCount = 0;
    // Starting at End means an "r" that opens the text becomes a run of its own.
    TypedPinyin::Break before = TypedPinyin::Break::End;
    for (const TypedPinyin::Run &run : text->runs) {
        // The r of erhua typed after its syllable's tone number ("zhi1r") joins that syllable.
        if (run.letters == u"r" && before == TypedPinyin::Break::Tone)
            runs.last() += lettersWithTones(run);
        else
            runs << lettersWithTones(run);
        letterCount += run.letters.size();
        before = run.after;
    }
    // Only letters count toward MaxLetters; blanks and tone digits do not. A text of 65 letters
    // gives an empty result.
    if (letterCount > MaxLetters)
        return {};
    // A trailing blank is kept, so "yi " stays "yi " and asks matches for a further syllable.
    return runs.join(u' ') + (text->endsWithBreak ? QStringLiteral(" ") : QString());
}

bool isSyllable(QStringView letters)
{
    // The Latin-1 bytes go straight to the byte test; the temporary array lasts until the call
    // returns.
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

bool detail::CompiledReading::matches(std::string_view stored) const
{
    // One vector is reused per thread, so matching many stored texts in a row does not allocate a
    // new one each time.
    thread_local std::vector<StoredSyllable> syllables;
    syllables = storedSyllables(stored, m_size);
    return matches(syllables);
}

bool detail::CompiledReading::matches(const std::vector<StoredSyllable> &stored) const
{
    // reached[pos]: the pieces read so far end where the next one starts at pos.
    std::bitset<2 * MaxLetters + 2> reached;
    // A set bit pos means that some reading of the typed text up to pos has used up exactly the
    // stored syllables seen so far. The bitset is sized for positions 0 to 2 * MaxLetters, the
    // longest text that isReadable lets through.
    reached.set(0);
    // The loop stops early once no position is reached, because no reading can go on from there.
    for (size_t s = 0; s < stored.size() && reached.any(); ++s) {
        const StoredSyllable &syllable = stored[s];
        std::bitset<2 * MaxLetters + 2> next;
        for (int pos = 0; pos < m_size; ++pos) {
            if (!reached.test(size_t(pos)))
                continue;
            // A piece is no longer than the syllable it fits, or one letter more when a 模糊音
            // variant of it may be shorter ("zhong" for "zong", "lang" for "lan").
            const int longest = int(syllable.letters.size()) + (m_variants.empty() ? 0 : 1);
            // A piece never runs past its chunk. A stored "yi" with no variants limits pieces to
            // two bytes.
            const int chunkEnd = std::min(m_chunkEnds[size_t(pos)], pos + longest);
            for (int end = pos + 1; end <= chunkEnd; ++end) {
                const Reading::Use use = m_uses[index(pos, end)];
                if (use == Reading::None)
                    continue;
                const int tone = m_tones[index(pos, end)];
                // A tone rejects a piece only when both the piece and the stored syllable carry
                // one and the two differ.
                if (tone != 0 && syllable.tone != 0 && tone != syllable.tone)
                    continue;
                if (fits(syllable, pos, end))
                    next.set(size_t(m_reading.nextStart(end)));
            }
        }
        reached = next;
        // A text that ends with a break asks for a further syllable, as "yi %" does.
        if (reached.test(size_t(m_size)) && (!m_reading.trailingBreak() || s + 1 < stored.size()))
            return true;
    }
    return false;
}

bool detail::CompiledReading::fits(const StoredSyllable &syllable, int pos, int end) const
{
    // A whole piece must equal the stored syllable; any other piece need only begin it.
    const bool whole = standsForWhole(m_uses[index(pos, end)]);
    const auto fitsLetters = [&](std::string_view piece) {
        return whole ? equalFolded(syllable.letters, piece) : beginsFolded(syllable.letters, piece);
    };
    if (fitsLetters(m_reading.text().substr(size_t(pos), size_t(end - pos))))
        return true;
    if (m_variants.empty())
        return false;
    const std::vector<std::string> &variants = m_variants[index(pos, end)];
    return std::any_of(variants.begin(), variants.end(), fitsLetters);
}

void detail::CompiledReading::findVariants(FuzzyPinyin::Pairs fuzzy)
{
    // Variants are kept per span (pos, end). m_variants stays empty when no span has any, and
    // matches, fits and piecesFrom all test that as the case without 模糊音.
    std::vector<std::vector<std::string>> variants(m_uses.size());
    bool any = false;
    for (int pos = 0; pos < m_size; ++pos) {
        for (int end = pos + 1; end <= m_chunkEnds[size_t(pos)]; ++end) {
            const Reading::Use use = m_uses[index(pos, end)];
            const std::string_view piece = m_reading.text().substr(size_t(pos), size_t(end - pos));
            if (use == Reading::Whole)
                variants[index(pos, end)] = FuzzyPinyin::syllableVariants(piece, fuzzy);
            else if (use != Reading::None)
                variants[index(pos, end)] = FuzzyPinyin::beginningVariants(piece, fuzzy);
            any = any || !variants[index(pos, end)].empty();
        }
    }
    if (any)
        m_variants = std::move(variants);
}

std::vector<detail::CompiledReading::Piece> detail::CompiledReading::piecesFrom(int pos) const
{
    std::vector<Piece> pieces;
    for (int end = pos + 1; end <= m_chunkEnds[size_t(pos)]; ++end) {
        // Spans that the reading cannot use are skipped. Each variant inherits the span's next
        // start, wholeness and tone.
        const Reading::Use use = m_uses[index(pos, end)];
        if (use == Reading::None)
            continue;
        const Piece piece{m_reading.text().substr(size_t(pos), size_t(end - pos)),
                          m_reading.nextStart(end), standsForWhole(use), m_tones[index(pos, end)]};
        pieces.push_back(piece);
        if (m_variants.empty())
            continue;
        for (const std::string &variant : m_variants[index(pos, end)])
            pieces.push_back({variant, piece.next, piece.whole, piece.tone});
    }
    return pieces;
}

detail::Pattern detail::parsePattern(std::string_view pattern)
{
    Pattern parsed;
    // "=~12~yi1 xin" gives toneMarked, fuzzy 12 and "yi1 xin". The ReadingMark must come before
    // the fuzzy number, which is the order that pattern writes.
    parsed.toneMarked = pattern.starts_with(ReadingMark);
    if (parsed.toneMarked)
        pattern.remove_prefix(1);
    if (pattern.starts_with(FuzzyMark)) {
        const size_t end = pattern.find(FuzzyMark, 1);
        // An unclosed fuzzy number, or one holding a non-digit, returns a default-constructed
        // Pattern. "~~" gives fuzzy 0.
        if (end == std::string_view::npos)
            return {};
        for (const char c : pattern.substr(1, end - 1)) {
            if (c < '0' || c > '9')
                return {};
            parsed.fuzzy = parsed.fuzzy * 10 + FuzzyPinyin::Pairs(c - '0');
        }
        pattern.remove_prefix(end + 1);
    }
    parsed.normalised = pattern;
    return parsed;
}

bool detail::isReadable(std::string_view normalised)
{
    // The limit counts bytes, letters together with blanks and tone digits, and it keeps every
    // position inside the matching bitset.
    return !normalised.empty() && normalised.size() <= size_t(2 * MaxLetters);
}

bool hasTones(std::string_view normalised)
{
    // Any digit from 1 to 5 counts as a typed tone.
    return normalised.find_first_of("12345") != std::string_view::npos;
}

QString pattern(const QString &normalised, PatternOptions options)
{
    QString text;
    if (options.toneMarked)
        text += QLatin1Char(ReadingMark);
    // Fuzzy 0 writes no number at all, so such a pattern reads back with fuzzy 0.
    if (options.fuzzy != 0)
        text += QLatin1Char(FuzzyMark) + QString::number(options.fuzzy) + QLatin1Char(FuzzyMark);
    return text + normalised;
}

bool hasFuzzyVariants(const QString &normalised, FuzzyPinyin::Pairs fuzzy)
{
    const QByteArray bytes = normalised.toLatin1();
    // Fuzzy 0 or unreadable text returns false before any reading is compiled.
    return fuzzy != 0 && isReadable(bytesOf(bytes)) &&
           CompiledReading(bytesOf(bytes), fuzzy).hasVariants();
}

bool matches(std::string_view storedPinyin, std::string_view pattern)
{
    const Pattern parsed = parsePattern(pattern);
    if (!isReadable(parsed.normalised))
        return false;
    // One search asks the same text of many idioms in a row.
    thread_local std::unique_ptr<CompiledReading> last;
    thread_local std::string lastPattern;
    // The cache key is the whole pattern with its leading marks, so a change of tone mode or of
    // the fuzzy set rebuilds the reading.
    if (!last || lastPattern != pattern) {
        last = std::make_unique<CompiledReading>(parsed.normalised, parsed.fuzzy);
        lastPattern = pattern;
    }
    if (!parsed.toneMarked)
        return last->matches(storedPinyin);
    // One buffer is kept per thread and handed to toneMarkedSyllables along with the stored
    // reading.
    thread_local std::string letters;
    return last->matches(toneMarkedSyllables(storedPinyin, letters));
}

namespace {

// A leading initial spread over the syllables it begins, each followed by the next letter. A
// stored syllable may also carry the r of erhua ("huar"), which lies outside its syllable's
// range ("hua d" does not hold "huar d").
std::vector<QString> spreadInitial(std::string_view initial, const QString &after)
{
    std::vector<QString> prefixes;
    for (const std::string_view syllable : syllablesBeginningWith(initial)) {
        const QString letters = QString::fromLatin1(syllable.data(), qsizetype(syllable.size()));
        prefixes.push_back(letters + u' ' + after);
        if (!letters.endsWith(u'r'))
            prefixes.push_back(letters + QStringLiteral("r ") + after);
    }
    return prefixes;
}

// Walks the readings of a normalised text piece by piece, up to WholeSyllablesInPrefix whole
// syllables each, and collects where each one's idioms lie.
class PrefixWalk
{
public:
    // m_size and m_readable are built from m_reading, which works only because m_reading is
    // declared before them.
    PrefixWalk(std::string_view normalised, LeadingInitial leading, FuzzyPinyin::Pairs fuzzy)
        : m_reading(normalised), m_size(m_reading.size()), m_leading(leading), m_fuzzy(fuzzy),
          m_readable(readableFrom(m_reading))
    {
    }

    std::vector<ReadingPrefix> prefixes()
    {
        // Gives nothing when the text is empty or cannot be read to its end from the start.
        if (m_size > 0 && m_readable.front())
            walk(0, QString(), 0, false);
        return withoutInnerRanges(m_found);
    }

private:
    static constexpr int WholeSyllablesInPrefix = 2;

    // [pos]: the text from pos on can be read to its end.
    static std::vector<bool> readableFrom(const Reading &reading)
    {
        const int size = reading.size();
        std::vector<bool> readable(size_t(size) + 1, false);
        readable[size_t(size)] = true;
        // The table is filled from the end backwards, so the entry for nextStart(end) is already
        // known. Blanks stay false, and the inner loop stops at the first piece that works.
        for (int pos = size - 1; pos >= 0; --pos) {
            if (reading.text()[size_t(pos)] == ' ')
                continue;
            for (int end = pos + 1; end <= reading.chunkEnd(pos) && !readable[size_t(pos)]; ++end)
                readable[size_t(pos)] = reading.use(pos, end) != Reading::None &&
                                        readable[size_t(reading.nextStart(end))];
        }
        return readable;
    }

    QString letters(int pos, int end) const
    {
        return QString::fromLatin1(m_reading.text().data() + pos, end - pos);
    }

    void walk(int pos, const QString &prefix, int wholeCount, bool ledBySyllable)
    {
        for (int end = pos + 1; end <= m_reading.chunkEnd(pos); ++end) {
            const int next = m_reading.nextStart(end);
            const Reading::Use use = m_reading.use(pos, end);
            // Pieces after which the rest of the text cannot be read are skipped, so every prefix
            // comes from a reading of the whole text.
            if (use == Reading::None || !m_readable[size_t(next)])
                continue;
            const bool first = wholeCount == 0;
            const std::string_view piece = m_reading.text().substr(size_t(pos), size_t(end - pos));
            // Pieces that may be a beginning give a prefix that ends at their letters.
            if (use != Reading::Whole) {
                for (const std::string &beginning : withVariants(piece, false))
                    addBeginning(beginning, end, prefix, first, ledBySyllable);
            }
            // A piece that can only be a beginning cannot be followed by more pieces.
            if (use == Reading::Beginning)
                continue;
            // The flag stays set along every path that began with a whole syllable.
            const bool led = first || ledBySyllable;
            for (const std::string &syllable : withVariants(piece, true)) {
                const QString longer = prefix + QString::fromLatin1(syllable) + u' ';
                // A syllable closed by its tone at the end of the text asks for no further one.
                if (m_reading.isOpenEnd(end))
                    add(prefix + QString::fromLatin1(syllable), led);
                else if (next == m_size || wholeCount + 1 == WholeSyllablesInPrefix)
                    add(longer, led);
                else
                    walk(next, longer, wholeCount + 1, led);
            }
        }
    }

    // The piece's letters, and under 模糊音 pairs the other letters it may stand for.
    std::vector<std::string> withVariants(std::string_view piece, bool whole) const
    {
        // The piece's own letters always come first; variants are added only under 模糊音 pairs.
        std::vector<std::string> options{std::string(piece)};
        if (m_fuzzy == 0)
            return options;
        for (std::string &variant : whole ? FuzzyPinyin::syllableVariants(piece, m_fuzzy)
                                          : FuzzyPinyin::beginningVariants(piece, m_fuzzy))
            options.push_back(std::move(variant));
        return options;
    }

    // A piece that ends at end read as the beginning of a syllable.
    void addBeginning(const std::string &initial, int end, const QString &prefix, bool first,
                      bool ledBySyllable)
    {
        // The initial is spread only when it is the first piece, EachSyllable is asked for, and no
        // tone closes it at the end of the text.
        const bool spread =
            first && m_leading == LeadingInitial::EachSyllable && !m_reading.isOpenEnd(end);
        if (!spread) {
            // The flag is set only for a beginning that follows whole syllables; a leading
            // beginning fixes none.
            add(prefix + QString::fromLatin1(initial), !first && ledBySyllable);
            return;
        }
        const int next = m_reading.nextStart(end);
        // Only the single letter after the initial is kept, and it is empty when the initial ends
        // the text.
        QString after = next < m_size ? letters(next, next + 1) : QString();
        // The next letter may stand for others too: the range then holds every next syllable.
        if (!after.isEmpty() && withVariants(after.toStdString(), false).size() > 1)
            after.clear();
        for (const QString &each : spreadInitial(initial, after))
            add(each, true);
    }

    // Duplicates are found by a linear search; entries with the same prefix but a different flag
    // are both kept.
    void add(const QString &prefix, bool startsWithSyllable)
    {
        const ReadingPrefix entry{prefix, startsWithSyllable};
        if (std::find(m_found.begin(), m_found.end(), entry) == m_found.end())
            m_found.push_back(entry);
    }

    // A prefix inside another one's range adds nothing to where the idioms lie.
    static std::vector<ReadingPrefix> withoutInnerRanges(const std::vector<ReadingPrefix> &found)
    {
        // This check is quadratic. Found "yi" and "yi xin", it keeps only "yi". Because the test
        // needs a strictly shorter prefix, equal prefixes never remove each other.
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

    // The declaration order of these members is the order the constructor initialises them in, and
    // the constructor relies on it.
    Reading m_reading;
    int m_size = 0;
    LeadingInitial m_leading = LeadingInitial::AsTyped;
    FuzzyPinyin::Pairs m_fuzzy = 0;
    std::vector<bool> m_readable;
    std::vector<ReadingPrefix> m_found;
};

} // namespace

std::vector<ReadingPrefix> readingPrefixes(const QString &normalised, LeadingInitial leading,
                                           FuzzyPinyin::Pairs fuzzy)
{
    // bytes outlives the temporary PrefixWalk, whose reading is built from a view into it.
    const QByteArray bytes = normalised.toLatin1();
    return PrefixWalk(bytesOf(bytes), leading, fuzzy).prefixes();
}

} // namespace PinyinInput
