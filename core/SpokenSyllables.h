#pragma once

#include "platform/audio/SpokenSyllable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The pure rules that turn an idiom's reading into the syllables to speak.
class SpokenSyllables
{
public:
    // The syllables of a reading, tone marks or tone digits as tones and an unmarked syllable
    // as the neutral tone; punctuation and tokens that are no syllable are left out. Erhua stays
    // one syllable ("màor" -> maor4), which has no recording of its own.
    //   "yī xīn yī yì" -> yi1 xin1 yi1 yi4, "lǜ" -> lv4, "ma" -> ma5
    [[nodiscard]] static QList<SpokenSyllable> fromReading(QStringView reading);

    // The same for toneless pinyin ("yi xin yi yi"): every tone 0, to be found elsewhere.
    [[nodiscard]] static QList<SpokenSyllable> fromToneless(QStringView pinyin);

    // The characters of the word that are read, one per syllable: letters and digits, so that
    // punctuation in the idiom ("一不做，二不休") lines up with its reading.
    [[nodiscard]] static QList<char32_t> readCharacters(QStringView word);

    // The tones as the reading's source prints them undone to the dictionary's citation tones:
    // 一 read yí or yì is yī, 不 read bú is bù. Needs one syllable per read character.
    [[nodiscard]] static QList<SpokenSyllable> citationTones(QStringView word,
                                                             QList<SpokenSyllable> syllables);

    // The tone changes of speech, from citation tones, within each phrase: punctuation in the
    // word ("星星之火，可以燎原") is a pause that no change crosses. 一 is yí before a fourth tone
    // and yì before a first, second or third (not after 第, nor last in its phrase); 不 is bú
    // before a fourth; a third tone before a third tone is a second. A phrase of four syllables
    // is two pairs, changed within each pair first ("岂有此理" qí yǒu cí lǐ); a longer run of
    // third tones keeps only its last.
    [[nodiscard]] static QList<SpokenSyllable> spokenTones(QStringView word,
                                                           QList<SpokenSyllable> syllables);

    // Tones for toneless syllables from the readings the catalogue gives the same characters:
    // known maps a character to the syllables it is read as elsewhere, the most common first.
    // Each syllable without a tone takes the first known one with its letters. Returns the
    // characters whose tone stays unknown (all of them when the word does not line up).
    [[nodiscard]] static QString fillTones(QStringView word, QList<SpokenSyllable> &syllables,
                                           const QHash<char32_t, QList<SpokenSyllable>> &known);

    // What a list of other idioms (name, reading) says of how the character is read, the most
    // common syllable first; an idiom whose reading does not line up says nothing.
    [[nodiscard]] static QList<SpokenSyllable>
    readingsOfCharacter(char32_t character, const QList<std::pair<QString, QString>> &idioms);
};
