#pragma once

// The reading of a normalised text that the matcher, the reading prefixes and the expression
// writer share. Internal to the pinyin input rules.
#include "core/FuzzyPinyin.h"
#include "core/PinyinInput.h"

#include <string>
#include <string_view>
#include <vector>

namespace PinyinInput::detail {

[[nodiscard]] bool isSyllableBytes(std::string_view letters);
[[nodiscard]] bool beginsSyllableBytes(std::string_view letters);
[[nodiscard]] bool isInitialBytes(std::string_view letters);
// The normalised texts that matches reads at all; it finds nothing for any other.
[[nodiscard]] bool isReadable(std::string_view normalised);

// The normalised text split at its breaks, its tones set apart, and the rule that tells which
// pieces may stand for a syllable. Shared by the matcher and the prefixes, so that both read a
// text the same way.
class Reading
{
public:
    explicit Reading(std::string_view normalised)
    {
        m_trailingBreak = !normalised.empty() && normalised.back() == ' ';
        std::vector<size_t> closedEnds;
        bool toned = false;
        for (const char c :
             m_trailingBreak ? normalised.substr(0, normalised.size() - 1) : normalised) {
            if (c >= '1' && c <= '5') {
                if (!m_tones.empty())
                    m_tones.back() = c - '0';
                toned = true;
                continue;
            }
            if (c == ' ' && toned)
                closedEnds.push_back(m_text.size());
            toned = toned && c != ' ';
            m_text += c;
            m_tones.push_back(0);
        }
        if (toned)
            closedEnds.push_back(m_text.size());
        m_closed.assign(m_text.size() + 1, false);
        for (const size_t end : closedEnds)
            m_closed[end] = true;
        m_hasBreaks = m_text.find(' ') != std::string::npos || m_trailingBreak;
    }

    // The letters and breaks, without tones.
    std::string_view text() const { return m_text; }
    int size() const { return int(m_text.size()); }
    bool trailingBreak() const { return m_trailingBreak; }
    int chunkEnd(int pos) const
    {
        const size_t end = m_text.find(' ', size_t(pos));
        return end == std::string::npos ? size() : int(end);
    }
    // Where the next piece starts after a piece that ends at end.
    int nextStart(int end) const
    {
        return end < size() && m_text[size_t(end)] == ' ' ? end + 1 : end;
    }
    // The still-typed last piece: nothing, not even a break, follows it.
    bool isOpenEnd(int end) const { return end == size() && !m_trailingBreak; }
    // The tone typed for text[pos, end): 0 for none, -1 for two (no syllable carries two).
    int toneOf(int pos, int end) const
    {
        int tone = 0;
        for (int i = pos; i < end; ++i) {
            if (m_tones[size_t(i)] != 0)
                tone = tone == 0 ? m_tones[size_t(i)] : -1;
        }
        return tone;
    }

    // Whether text[pos, end) may stand for one syllable, and if so, whether as the whole
    // syllable (exact) or as its beginning. A text typed with breaks keeps each chunk that is a
    // syllable (or, at the open end, begins one) as one piece: "yi xin" reads only as typed. A
    // tone closes its syllable: a piece that carries one, and the last piece of a chunk typed
    // with one ("xīn" is never "xī n…"), is a whole syllable or nothing.
    enum Use { None, Whole, Beginning, WholeOrBeginning };
    Use use(int pos, int end) const
    {
        const std::string_view piece = text().substr(size_t(pos), size_t(end - pos));
        const int chunk = chunkEnd(pos);
        if (m_hasBreaks && end != chunk && keepsChunkWhole(pos, chunk))
            return None;
        const bool whole = isSyllableBytes(piece);
        const int tone = toneOf(pos, end);
        if (tone != 0 || (end == chunk && m_closed[size_t(end)]))
            return tone >= 0 && whole ? Whole : None;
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
        const std::string_view whole = text().substr(size_t(pos), size_t(chunk - pos));
        return isOpenEnd(chunk) && !m_closed[size_t(chunk)] ? beginsSyllableBytes(whole)
                                                            : isSyllableBytes(whole);
    }

    std::string m_text;
    std::vector<int> m_tones;
    // [end]: a chunk typed with a tone ends there.
    std::vector<bool> m_closed;
    bool m_trailingBreak = false;
    bool m_hasBreaks = false;
};

// A pattern of MATCH taken apart: what it is compared with, the 模糊音 pairs, the normalised text.
struct Pattern
{
    bool toneMarked = false;
    FuzzyPinyin::Pairs fuzzy = 0;
    std::string_view normalised;
};
[[nodiscard]] Pattern parsePattern(std::string_view pattern);

// One syllable of the stored text as the matcher compares it: its letters and its tone, 0 where
// the stored text carries none (the toneless key).
struct StoredSyllable
{
    std::string_view letters;
    int tone = 0;
};

// The stored syllables that a text of `size` letters can reach, and one more that tells whether
// the stored text goes on after them (blanks part them; no tones).
[[nodiscard]] std::vector<StoredSyllable> storedSyllables(std::string_view stored, int size);
// A tone-marked reading ("yī bù zuò, èr bù xiū", "bā gāo zhīr") as syllables with tones: marks
// (precomposed or combining) give the tone, a syllable without one has the neutral tone 5, and
// what is not a letter parts syllables. The syllables look into letters.
[[nodiscard]] std::vector<StoredSyllable> toneMarkedSyllables(std::string_view utf8,
                                                              std::string &letters);

// A normalised text with the use of each of its pieces worked out once: the search asks the
// same text of every idiom in its range.
class CompiledReading
{
public:
    explicit CompiledReading(std::string_view normalised, FuzzyPinyin::Pairs fuzzy = 0)
        : m_text(normalised), m_reading(m_text), m_size(m_reading.size())
    {
        m_chunkEnds.resize(size_t(m_size) + 1);
        m_uses.resize(size_t(m_size) * size_t(m_size + 1), Reading::None);
        m_tones.resize(m_uses.size(), 0);
        for (int pos = 0; pos < m_size; ++pos) {
            m_chunkEnds[size_t(pos)] = m_reading.chunkEnd(pos);
            if (m_reading.text()[size_t(pos)] == ' ')
                continue;
            for (int end = pos + 1; end <= m_chunkEnds[size_t(pos)]; ++end) {
                m_uses[index(pos, end)] = m_reading.use(pos, end);
                m_tones[index(pos, end)] = std::max(0, m_reading.toneOf(pos, end));
            }
        }
        if (fuzzy != 0)
            findVariants(fuzzy);
    }

    CompiledReading(const CompiledReading &) = delete;
    CompiledReading &operator=(const CompiledReading &) = delete;

    const std::string &source() const { return m_text; }
    // Whether the 模糊音 pairs let some piece stand for other letters.
    bool hasVariants() const { return !m_variants.empty(); }
    // The stored syllables, separated by blanks, read without tones.
    bool matches(std::string_view stored) const;
    // The stored syllables with their tones: a typed tone must be the stored one.
    bool matches(const std::vector<StoredSyllable> &stored) const;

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
        // The tone typed for it (then it is whole), or 0.
        int tone = 0;
    };
    std::vector<Piece> piecesFrom(int pos) const;

private:
    size_t index(int pos, int end) const { return size_t(pos) * size_t(m_size + 1) + size_t(end); }
    static bool standsForWhole(Reading::Use use) { return use == Reading::Whole; }
    void findVariants(FuzzyPinyin::Pairs fuzzy);
    bool fits(const StoredSyllable &syllable, int pos, int end) const;

    std::string m_text;
    Reading m_reading;
    int m_size = 0;
    std::vector<int> m_chunkEnds;
    std::vector<Reading::Use> m_uses;
    std::vector<int> m_tones;
    // The other letters each piece may stand for under the 模糊音 pairs; empty when none may.
    std::vector<std::vector<std::string>> m_variants;
};

} // namespace PinyinInput::detail
