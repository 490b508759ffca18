#pragma once

#include <QList>
#include <QString>
#include <optional>

// Pinyin as people type it, read into runs of letters once, for the search and for the user
// dictionary alike: case goes, full-width forms become plain ones, ü may come as "v", "u:" or
// "ü", "lue" and "nue" are lüe and nüe, and tone marks, tone numbers, blanks, apostrophes,
// middle dots, commas and other punctuation (a pasted reading's "，" "、" "。") end a run of
// letters. "%" and "_" are wildcards, never punctuation.
namespace TypedPinyin {

// What ends a run of letters, weakest first: where several follow one another the strongest
// counts ("yi1 xin" is a blank, "xi1'an" an apostrophe).
enum class Break { End, Tone, Blank, Apostrophe, Comma };

struct Run
{
    // Lower-case letters a-z, "v" for ü.
    QString letters;
    // For each letter, the tone (1-4) of the mark it carried, 0 for none.
    QList<int> marks;
    // The tone number typed right after the run (5 for the neutral tone, typed 0 or 5), or 0.
    int tone = 0;
    Break after = Break::End;
};

struct Text
{
    QList<Run> runs;
    // A blank or an apostrophe follows the last letter: the user asks for another syllable.
    // A tone number or punctuation alone ends its syllable and asks for nothing more.
    bool endsWithBreak = false;
};

// The tone (1-4) that a combining mark of the decomposed form writes, 0 for any other character.
[[nodiscard]] int toneOfMark(QChar c);

// No value when the text holds anything else: a wildcard, a Chinese character, a digit that is
// no tone. A text of breaks alone reads as no runs.
[[nodiscard]] std::optional<Text> read(const QString &typed);

} // namespace TypedPinyin
