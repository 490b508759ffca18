#pragma once

// The reading of a normalised text that the matcher, the reading prefixes and the expression
// writer share. Internal to the pinyin input rules.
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

} // namespace PinyinInput::detail
