// The stored side of a match: the toneless key and the tone-marked reading as syllables.
#include "core/PinyinReading_p.h"
#include "core/TypedPinyin.h"

#include <QString>
#include <tuple>

namespace PinyinInput {

using namespace detail;

// The stored syllables that a text of `size` letters can reach, and one more that tells whether
// the stored text goes on after them.
std::vector<StoredSyllable> detail::storedSyllables(std::string_view stored, int size)
{
    std::vector<StoredSyllable> syllables;
    size_t at = 0;
    while (int(syllables.size()) <= size + 1) {
        at = stored.find_first_not_of(' ', at);
        if (at == std::string_view::npos)
            break;
        const size_t blank = stored.find(' ', at);
        const size_t end = blank == std::string_view::npos ? stored.size() : blank;
        syllables.push_back({stored.substr(at, end - at), 0});
        at = end;
    }
    return syllables;
}

namespace {

// The letter and tone of a precomposed tone-marked vowel (or ń, ň, ǹ, ḿ), as readings write
// them; no letter for any other character.
std::pair<char, int> markedVowel(char16_t c)
{
    static constexpr std::u16string_view Marked = u"āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜńňǹḿ";
    static constexpr std::string_view Letters = "aaaaeeeeiiiioooouuuuvvvvnnnm";
    static constexpr std::string_view Tones = "1234123412341234123412342342";
    const size_t at = Marked.find(c);
    if (at == std::u16string_view::npos)
        return {0, 0};
    return {Letters[at], Tones[at] - '0'};
}

} // namespace

// A tone-marked reading ("yī bù zuò, èr bù xiū", "bā gāo zhīr") as syllables with tones: marks
// (precomposed or combining) give the tone, a syllable without one has the neutral tone 5, and
// what is not a letter (blanks, commas, other punctuation) parts syllables.
std::vector<StoredSyllable> detail::toneMarkedSyllables(std::string_view utf8, std::string &letters)
{
    const QString reading = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    letters.clear();
    std::vector<int> tones;
    bool inSyllable = false;
    for (const QChar c : reading) {
        char letter = 0;
        int tone = 0;
        if (c >= u'a' && c <= u'z')
            letter = char(c.unicode());
        else if (c >= u'A' && c <= u'Z')
            letter = char(c.unicode() - u'A' + u'a');
        else if (c == u'ü' || c == u'Ü')
            letter = 'v';
        else if (const int mark = TypedPinyin::toneOfMark(c); mark > 0 && inSyllable)
            tones.back() = mark;
        else if (c == u'\u0308' && inSyllable && letters.back() == 'u')
            letters.back() = 'v';
        else
            std::tie(letter, tone) = markedVowel(c.toLower().unicode());
        if (letter == 0 && (c.category() == QChar::Mark_NonSpacing))
            continue;
        if (letter == 0) {
            inSyllable = false;
            continue;
        }
        if (!inSyllable) {
            if (!letters.empty())
                letters += ' ';
            tones.push_back(5);
            inSyllable = true;
        }
        letters += letter;
        if (tone > 0)
            tones.back() = tone;
    }
    std::vector<StoredSyllable> syllables = storedSyllables(letters, int(letters.size()));
    for (size_t i = 0; i < syllables.size(); ++i)
        syllables[i].tone = tones[i];
    return syllables;
}

} // namespace PinyinInput
