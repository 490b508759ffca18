#pragma once

#include "tools/catalogue/explanations/ExplanationGarble.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace qcat {

// How many explanations hold each kind of flaw, counted as a reader sees the text: the same
// detectors run on the source's text and on the text the catalogue writes, so that a count of
// 0 after the repairs means that none is left.
struct ExplanationFlaws
{
    // Garbled text, by kind (ExplanationGarble::Kind).
    std::array<int, ExplanationGarble::KindCount> garbled{};
    int lostCharacters = 0; // explanations with a □ for a character lost for good
    int onlyReference = 0; // nothing but 见“X”, 同“X”, 亦作“X”: X's explanation not shown
    int selfReference = 0;        // ... naming the idiom itself
    int referenceToExplained = 0; // ... to a word that has an explanation to show
    int selfNamingNote = 0; // a note 亦作“X” / 同“X” / 见“X” where X is the idiom
    int colonSplittingWord = 0; // 吉：祥之星
    int strayClosingQuote = 0;  // a ” that no “ opens
    // Half-width ? ! ( ) ; , touching Chinese text, one count per mark.
    std::array<int, 6> halfWidth{};
    int mixedBrackets = 0;          // （…) or (…）
    int blankBeforeClosingMark = 0; // 心甘情愿 。
    int englishBlankSemicolon = 0;  // English lines with " ;"

    static constexpr char HalfWidthMarks[] = "?!();,";

    struct Context
    {
        QString idiom;
        // A word's explanation, for telling whether a reference could be resolved.
        std::function<bool(const QString &)> hasExplanation;
        std::function<bool(const QString &)> isWord;
        std::function<QString(const QString &)> toSimplified;
    };

    // Adds the flaws of one explanation (and its English definitions).
    void count(const Context &context, const std::optional<QString> &chinese,
               const QStringList &english);
};

} // namespace qcat
