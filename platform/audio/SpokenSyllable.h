#pragma once

#include <QString>

// One syllable as the recordings name it: lower-case letters a-z with ü written "v" ("yi", "lve")
// and a tone 1-5, 5 the neutral tone; 0 while the tone is not known.
struct SpokenSyllable
{
    QString letters;
    int tone = 0;

    // The recording's base name: "yi1", "lv4", "maor4".
    [[nodiscard]] QString recordingName() const { return letters + QString::number(tone); }
    friend bool operator==(const SpokenSyllable &, const SpokenSyllable &) = default;
};
