#include "core/TypedPinyin.h"

#include <algorithm>

namespace TypedPinyin {

namespace {

bool isDiaeresis(QChar c)
{
    return c == u'\u0308' || c == u':';
}

// 0 and 5 are both written for the neutral tone.
int toneOfDigit(QChar c)
{
    if (c < u'0' || c > u'5')
        return -1;
    return c == u'0' ? 5 : c.digitValue();
}

// Compatibility decomposition has already made full-width and ideographic forms plain.
Break breakOf(QChar c)
{
    switch (c.unicode()) {
    case u' ':
        return Break::Blank;
    case u'\'':
    case u'\u2018': // the apostrophe that Chinese keyboards often give
    case u'\u2019':
    case u'\u02BC':
    case u'\u00B7': // a middle dot between syllables, as names are written
    case u'\u2027':
    case u'\u30FB':
        return Break::Apostrophe;
    case u'%': // wildcards: the text is searched as typed
    case u'_':
        return Break::End;
    default:
        // Commas, 、, periods and every other punctuation of a pasted reading part its phrases.
        return c.isPunct() || c == u'\u3002' ? Break::Comma : Break::End;
    }
}

// By pinyin's spelling rules "lue" and "nue" can only be lüe and nüe, which are stored with "v".
void spellUmlautVowels(Run &run)
{
    run.letters.replace(QLatin1String("lue"), QLatin1String("lve"));
    run.letters.replace(QLatin1String("nue"), QLatin1String("nve"));
}

class Reader
{
public:
    void letter(QChar c, bool umlaut)
    {
        if (m_runOpen && m_ended)
            closeRun();
        if (!m_runOpen) {
            m_text.runs.append(Run());
            m_runOpen = true;
        }
        Run &run = m_text.runs.last();
        run.letters += umlaut ? QChar(u'v') : c;
        run.marks.append(0);
        m_text.endsWithBreak = false;
    }

    void mark(int tone)
    {
        if (m_runOpen && !m_ended && tone > 0)
            m_text.runs.last().marks.last() = tone;
    }

    // A tone number ends its run; one that follows no letter is only a break.
    void toneNumber(int tone)
    {
        if (m_runOpen && !m_ended) {
            m_text.runs.last().tone = tone;
            m_text.runs.last().after = Break::Tone;
            m_ended = true;
        }
    }

    void separator(Break kind)
    {
        if (m_runOpen) {
            Run &run = m_text.runs.last();
            run.after = std::max(run.after, kind);
            m_ended = true;
            // Punctuation that ends a pasted reading ("xiū。") asks for nothing more.
            if (kind != Break::Comma)
                m_text.endsWithBreak = true;
        }
    }

    Text finish()
    {
        if (m_runOpen)
            closeRun();
        return std::move(m_text);
    }

private:
    void closeRun()
    {
        spellUmlautVowels(m_text.runs.last());
        m_runOpen = false;
        m_ended = false;
    }

    Text m_text;
    bool m_runOpen = false;
    bool m_ended = false;
};

} // namespace

int toneOfMark(QChar c)
{
    switch (c.unicode()) {
    case 0x0304:
        return 1;
    case 0x0301:
        return 2;
    case 0x030C:
        return 3;
    case 0x0300:
        return 4;
    default:
        return 0;
    }
}

std::optional<Text> read(const QString &typed)
{
    // Full-width letters and blanks become plain ones, and tone marks and the diaeresis come
    // apart from their letters.
    const QString decomposed = typed.normalized(QString::NormalizationForm_KD).toLower();
    Reader reader;
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        if (c >= u'a' && c <= u'z') {
            const bool umlaut =
                c == u'u' && i + 1 < decomposed.size() && isDiaeresis(decomposed.at(i + 1));
            reader.letter(c, umlaut);
            i += umlaut ? 1 : 0;
        } else if (const int tone = toneOfDigit(c); tone >= 0) {
            reader.toneNumber(tone);
        } else if (const Break kind = breakOf(c); kind != Break::End) {
            reader.separator(kind);
        } else if (c.category() == QChar::Mark_NonSpacing) {
            reader.mark(toneOfMark(c));
        } else {
            return std::nullopt;
        }
    }
    return reader.finish();
}

} // namespace TypedPinyin
