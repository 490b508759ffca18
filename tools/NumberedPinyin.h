#pragma once

#include <QString>
#include <QStringView>

namespace qcat {

// Turns CC-CEDICT's numbered pinyin into the catalogue's form: lower case, no tone digits,
// syllables separated by one blank, ü (written "u:" there) as "v".
//   "yi1 xin1 yi1 yi4" -> "yi xin yi yi", "lu:4 se4" -> "lv se", "Shi2 yi1 , er4" -> "shi yi er"
class NumberedPinyin
{
public:
    // Tokens that are not a syllable (punctuation such as "," or "·") are left out.
    [[nodiscard]] static QString toToneless(QStringView numbered);
};

} // namespace qcat
