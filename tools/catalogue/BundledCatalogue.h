#pragma once

#include "tools/catalogue/Catalogue.h"
#include "tools/catalogue/explanations/CatalogueExplanations.h"
#include "tools/catalogue/rules/ReadingDecision.h"
#include "tools/catalogue/sources/CedictIdiomReader.h"

#include <QList>
#include <QStringList>
#include <array>

namespace qcat {

class CncharExplanations;
class PinyinPhrases;
class PinyinProReadings;
class ReadingCorrections;

// Makes the distributed catalogue: the union of cnchar-idiom's idiom list and CC-CEDICT's idioms.
//   ItemName    the simplified form; CC-CEDICT entries that share it become one idiom (first
//               pinyin, definitions of all, each once)
//   reading     the pinyin with tone marks, decided by ReadingDecision from CC-CEDICT's
//               reading (in lower case), the word readings of pinyin-pro and of npm pinyin's
//               phrases (tone changes of 一 and 不 undone), the idiom list's first syllable,
//               the evidence of the same two characters in every source's words and idioms,
//               and the reviewed corrections; failing all, character by character
//               (pinyin-pro's single characters, then CC-CEDICT's). An idiom no source can
//               read is left out.
//   ItemPY      the reading's search key (toneless, lower case, ü as v)
//   Description the Chinese explanation of cnchar-data, repaired by CatalogueExplanations
//               (garble mended or marked □, full-width marks, self-naming notes dropped,
//               quotes and gloss colons put back, cross-references followed), then a line
//               with the English definitions without the "(idiom)" marker, joined by "; "
//               (either one alone when the other is missing; null when both are)
//   Example     null: the sources have no example sentences
//   ItemID      1, 2, ... in ItemPY order (ties by ItemName); NextID one more than the last
//   Categories  the initial letter of the pinyin at the top (OrderID ascending A..Z), the first
//               syllable below it (OrderID descending a..z, since children are listed in
//               descending OrderID); FullName "Y" and "Y - yi"
class BundledCatalogue
{
public:
    struct Sources
    {
        const CedictData &cedict;
        const QStringList &idiomList;
        CncharExplanations &explanations;
        const PinyinProReadings &readings;
        const PinyinPhrases &phrases;
        const QHash<QString, QString> &firstSyllables; // of the idiom list
        const ReadingCorrections &corrections;
    };

    struct Result
    {
        Catalogue catalogue;
        int withChineseExplanation = 0;
        int withEnglish = 0;
        // How many readings each rule decided (indexed by ReadingDecision::Rule), and how many
        // were read character by character since no source read the idiom as a word.
        std::array<int, ReadingDecision::RuleCount> decidedBy{};
        int pinyinByCharacter = 0;
        // The readings that stayed disputed: "idiom<TAB>kept reading<TAB>candidates, by |".
        QStringList disputes;
        // CC-CEDICT's idioms decided as if CC-CEDICT were absent: how many, and how many of
        // those came out exactly as CC-CEDICT (in citation tones) reads them, with the reviewed
        // corrections and by the rules alone.
        int measuredAgainstCedict = 0;
        int sameAsCedict = 0;
        int sameAsCedictByRules = 0;
        // By the rules alone, against CC-CEDICT's reading where no reviewed row mends it.
        int sameAsReviewedByRules = 0;

        // The repairs of the explanations and their flaws before and after.
        CatalogueExplanations::Report explanations;
        // Idioms that no source could read, with the characters that stopped them.
        QStringList leftOut;
        // Corrupt idiom texts mended or dropped, one line each (IdiomTextCorrections).
        QStringList correctedIdioms;
        // Corrupt forms of that table quoted in an explanation, written as the right form.
        int quotedFormsCorrected = 0;
        // Mis-simplified twins dropped, each as "dropped → kept" (MisSimplifiedTwins).
        QStringList mergedTwins;
    };

    [[nodiscard]] static Result build(const Sources &sources);
};

} // namespace qcat
