#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

// 模糊音: the pairs of sounds that many speakers of southern and south-western Mandarin, and
// many learners, do not hear apart. Each chosen pair lets either sound of a typed syllable find
// the other: with z-zh, "zongxin" finds 忠心 (zhong xin); with an-ang, "lan" finds lang. Pure
// rules: no SQL, no widgets, no settings file.
namespace FuzzyPinyin {

// One bit each, in the order the window 选项 shows them.
enum Pair : unsigned {
    ZZh = 1u << 0,
    CCh = 1u << 1,
    SSh = 1u << 2,
    NL = 1u << 3,
    RL = 1u << 4,
    FH = 1u << 5,
    AnAng = 1u << 6,
    EnEng = 1u << 7,
    InIng = 1u << 8,
    IanIang = 1u << 9,
    UanUang = 1u << 10,
};
// A set of pairs, 0 for none (the default: 模糊音 off).
using Pairs = unsigned;
inline constexpr int PairCount = 11;

// The pair's name as the settings file writes it ("z-zh") and as the window shows it ("z=zh").
[[nodiscard]] QString keyOf(Pair pair);
[[nodiscard]] QString labelOf(Pair pair);
[[nodiscard]] Pair pairAt(int index);

// The setting as stored: the chosen pairs' keys joined by commas, in the order above
// ("z-zh,n-l,an-ang"); empty for none.
[[nodiscard]] QString toText(Pairs pairs);
// Reads a stored setting: keys in any order, case and blanks ignored (also "z=zh"); unknown
// entries are left out.
[[nodiscard]] Pairs fromText(const QString &text);

// The other whole syllables that a whole syllable may stand for under the pairs (never the
// syllable itself): "zhong" with z-zh gives "zong"; "lan" with n-l and an-ang gives "lang",
// "nan", "nang". Only syllables that pinyin has.
[[nodiscard]] std::vector<std::string> syllableVariants(std::string_view syllable, Pairs pairs);

// The other beginnings that an initial or a partly typed syllable may stand for under the
// initial pairs: "z" gives "zh", "l" with n-l and r-l gives "n" and "r", "zho" gives "zo"
// where a syllable begins so.
[[nodiscard]] std::vector<std::string> beginningVariants(std::string_view letters, Pairs pairs);

} // namespace FuzzyPinyin
