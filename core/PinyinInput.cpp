#include "core/PinyinInput.h"

#include <QLatin1StringView>
#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <string>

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

private:
    size_t index(int pos, int end) const { return size_t(pos) * size_t(m_size + 1) + size_t(end); }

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
                const bool fits = use == Reading::Whole ? equalFolded(syllable, piece)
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

} // namespace

bool matches(std::string_view storedPinyin, std::string_view normalised)
{
    if (normalised.empty() || normalised.size() > size_t(2 * MaxLetters))
        return false;
    // One search asks the same text of many idioms in a row.
    thread_local std::unique_ptr<CompiledReading> last;
    if (!last || last->source() != normalised)
        last = std::make_unique<CompiledReading>(normalised);
    return last->matches(storedPinyin);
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
