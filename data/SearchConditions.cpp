#include "data/SearchConditions.h"

#include "core/AsciiFold.h"
#include "core/PinyinInput.h"
#include "core/StringUtil.h"
#include "core/TraditionalChinese.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace SearchConditions {

namespace {

const QString Like = QStringLiteral("LIKE");
const QString Match = QStringLiteral("MATCH");

TParameters oneCondition(const QString &name, const QString &op, const QString &value)
{
    TParameters list;
    list.AddParam(name, op, value);
    return list;
}

QString commonPrefix(const QString &a, const QString &b)
{
    qsizetype length = 0;
    while (length < a.size() && length < b.size() && a.at(length) == b.at(length))
        ++length;
    return a.left(length);
}

// The prefixes sorted, each one left out that begins with another (its range lies inside).
QStringList outermost(QStringList prefixes)
{
    prefixes.sort();
    QStringList kept;
    for (const QString &prefix : std::as_const(prefixes)) {
        // Sorted, a prefix that begins with any kept one begins with the last one kept.
        if (kept.isEmpty() || !prefix.startsWith(kept.last()))
            kept << prefix;
    }
    return kept;
}

// The ranges of the prefixes in pinyin order, none inside another, at most MaxRanges: the two
// neighbours that share the longest prefix are merged into it until few enough are left.
// Neighbours' shared lengths are kept beside the list and mended where a merge changed it,
// since a typed text read with leading initials gives a hundred prefixes or more at every
// keystroke ("zhongxin" 116).
QStringList mergedRanges(const std::vector<PinyinInput::ReadingPrefix> &prefixes)
{
    // Measured at 500,000 idioms: a search through a union of about 60 narrow ranges stays under
    // 2 ms, planning included; merging them into fewer, wider ones made it slower.
    constexpr qsizetype MaxRanges = 64;
    QStringList all;
    for (const PinyinInput::ReadingPrefix &p : prefixes)
        all << p.prefix;
    QStringList ranges = outermost(std::move(all));
    std::vector<qsizetype> shared; // shared[i]: the common prefix of ranges i and i + 1
    const auto sharedAt = [&ranges](qsizetype i) {
        return commonPrefix(ranges.at(i), ranges.at(i + 1)).size();
    };
    for (qsizetype i = 0; i + 1 < ranges.size(); ++i)
        shared.push_back(sharedAt(i));
    while (ranges.size() > MaxRanges) {
        const qsizetype best = std::max_element(shared.begin(), shared.end()) - shared.begin();
        const QString merged = ranges.at(best).left(shared[size_t(best)]);
        // Sorted and none inside another, the ranges that begin with the merged prefix are the
        // two merged and their neighbours on either side that begin with it too.
        qsizetype first = best;
        while (first > 0 && ranges.at(first - 1).startsWith(merged))
            --first;
        qsizetype last = best + 1;
        while (last + 1 < ranges.size() && ranges.at(last + 1).startsWith(merged))
            ++last;
        ranges[first] = merged;
        ranges.remove(first + 1, last - first);
        shared.erase(shared.begin() + first, shared.begin() + last);
        if (first > 0)
            shared[size_t(first - 1)] = sharedAt(first - 1);
        if (first + 1 < ranges.size())
            shared[size_t(first)] = sharedAt(first);
    }
    return ranges;
}

// The idioms whose reading has the typed tones, and those without a reading: a scalar
// subquery by the reading's key for each candidate that the ItemPY ranges found, so that the
// ranges stay the plan on both engines.
void AddTypedTones(TParameters &conditions, const QString &normalised, FuzzyPinyin::Pairs fuzzy)
{
    // Where the server could not be asked the same (the expression would be too long), neither
    // engine narrows by the tones.
    const QString pattern = PinyinInput::pattern(normalised, {true, fuzzy});
    const QByteArray bytes = pattern.toLatin1();
    const std::optional<QString> regex =
        PinyinInput::toRegex(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!regex || regex->isEmpty())
        return;
    static const QString ReadingOfItem =
        QStringLiteral("coalesce((select %1 from ItemReading where ItemReading.ItemID = "
                       "Item.ItemID), True)");
    conditions.AddParamWithin(ReadingOfItem, Column::Reading, Match, pattern);
}

} // namespace

namespace {

// One character that LIKE compares exactly (outside ASCII, so neither a wildcard nor a letter
// whose case it ignores).
// The expression that the index Item_FirstCharacter begins with, on both engines.
const QString FirstCharacter = QStringLiteral("substr(ItemName, 1, 1)");

bool isOneExactCharacter(const QString &typed)
{
    const QList<uint> characters = typed.toUcs4();
    return characters.size() == 1 && characters.front() >= 0x80;
}

} // namespace

// One character typed is the beginning of thousands of idioms in a large catalogue (一 begins
// one in twenty). The same rows as the prefix LIKE, asked for as a range of the first
// character, which the index on the first character holds in pinyin order: the first packet
// comes without sorting them all, on both engines (the server's planner, given the prefix LIKE,
// reads every idiom of the character and sorts it; given "= '一'" it drops the fixed character
// from the order and may walk the whole pinyin index). The order leads with that character,
// the same for every row. A catalogue without that index reads the same rows, sorted.
void AddIdiomName(TParameters &conditions, const QString &typed, const QString &simplified)
{
    const QString pattern = typed + QLatin1Char('%');
    if (simplified == typed && isOneExactCharacter(typed)) {
        conditions.AddParam(FirstCharacter, QStringLiteral(">="), typed);
        conditions.AddParam(FirstCharacter, QStringLiteral("<="), typed);
        conditions.SetLeadingOrder(FirstCharacter);
        return;
    }
    if (simplified == typed) {
        conditions.AddParam(Column::ItemName, Like, pattern);
        return;
    }
    std::vector<TParameters> either;
    either.push_back(oneCondition(Column::ItemName, Like, pattern));
    either.push_back(oneCondition(Column::ItemName, Like, simplified + QLatin1Char('%')));
    conditions.AddAnyOf(std::move(either));
}

namespace {

// The typed text read as pinyin, as AddPinyin builds its conditions from it.
struct PinyinSearch
{
    QString typedPattern; // the typed text as its own prefix pattern
    QString typedRange;   // the same as the index range it names
    QString normalised;   // its normalised form
    QString matchPattern; // what MATCH is given: with the 模糊音 pairs where they change it
    FuzzyPinyin::Pairs fuzzy = 0;

    // The reading prefixes outside the typed text's own range.
    std::vector<PinyinInput::ReadingPrefix> outsideTyped(PinyinInput::LeadingInitial leading) const
    {
        std::vector<PinyinInput::ReadingPrefix> prefixes =
            PinyinInput::readingPrefixes(normalised, leading, fuzzy);
        std::erase_if(prefixes, [&](const auto &p) { return p.prefix.startsWith(typedRange); });
        return prefixes;
    }
};

// One range, walked in order, when the typed text and all its readings share a prefix.
bool AddSharedRange(TParameters &conditions, const PinyinSearch &search)
{
    const std::vector<PinyinInput::ReadingPrefix> prefixes =
        search.outsideTyped(PinyinInput::LeadingInitial::AsTyped);
    QString shared = search.typedRange;
    for (const PinyinInput::ReadingPrefix &p : prefixes)
        shared = commonPrefix(shared, p.prefix);
    if (prefixes.empty()) {
        conditions.AddParam(Column::ItemPY, Like, search.typedPattern);
        return true;
    }
    if (shared.isEmpty())
        return false;
    conditions.AddParam(Column::ItemPY, Like, shared + QLatin1Char('%'));
    std::vector<TParameters> anyOf;
    anyOf.push_back(oneCondition(Column::ItemPY, Like, search.typedPattern));
    anyOf.push_back(oneCondition(Column::ItemPY, Match, search.matchPattern));
    conditions.AddAnyOf(std::move(anyOf));
    return true;
}

void AddRangeUnion(TParameters &conditions, const PinyinSearch &search)
{
    const QStringList ranges =
        mergedRanges(search.outsideTyped(PinyinInput::LeadingInitial::EachSyllable));
    if (ranges.isEmpty()) {
        conditions.AddParam(Column::ItemPY, Like, search.typedPattern);
        return;
    }
    std::vector<TParameters> anyOf;
    anyOf.push_back(oneCondition(Column::ItemPY, Like, search.typedPattern));
    for (const QString &range : ranges) {
        TParameters reading = oneCondition(Column::ItemPY, Like, range + QLatin1Char('%'));
        reading.AddRareParam(Column::ItemPY, Match, search.matchPattern);
        anyOf.push_back(std::move(reading));
    }
    conditions.AddAnyOf(std::move(anyOf));
}

} // namespace

// Two shapes, both served from the ItemPY index:
//  - one range, the prefix that the typed text and all its readings share, walked in pinyin
//    order with no sort, so that the first rows come at once: for a partly typed syllable or
//    two letters, whose readings hold many idioms near the start of the range;
//  - otherwise a union of narrow ranges (the typed text's own and one per reading prefix, a
//    leading initial spread over the syllables it begins), whose few matches are then sorted.
//    MATCH is marked rare so that SQLite reads the ranges and not the whole index in order;
//    past MaxRanges, neighbouring ranges are merged into the prefix they share, since each one
//    costs the planner time at every keystroke.
// Under 模糊音 pairs that change the text, the variants' prefixes join the ranges, MATCH is given
// the pairs, and the exact matches are listed first.
void AddPinyin(TParameters &conditions, const QString &typed, const PinyinOptions &options)
{
    PinyinSearch search;
    search.typedPattern = typed + QLatin1Char('%');
    search.normalised = PinyinInput::normalise(typed);
    if (search.normalised.isEmpty()) {
        conditions.AddParam(Column::ItemPY, Like, search.typedPattern);
        return;
    }
    if (PinyinInput::hasFuzzyVariants(search.normalised, options.fuzzy))
        search.fuzzy = options.fuzzy;
    search.matchPattern = PinyinInput::pattern(search.normalised, {false, search.fuzzy});
    if (options.readings && PinyinInput::hasTones(search.normalised.toStdString()))
        AddTypedTones(conditions, search.normalised, search.fuzzy);
    if (search.fuzzy != 0)
        conditions.SetFirstInOrder(Column::ItemPY, Match, search.normalised);
    // Readings exist only for a text without wildcards: all of it is its own range's prefix.
    // LIKE compares ASCII letters without regard to case and nothing else: the text in the
    // form that names the same index range.
    search.typedRange = AsciiFold::lower(typed);
    // One syllable typed with its tone ("xin1", "xīn") is as dense as one typed without.
    QString letters = search.normalised;
    letters.removeIf([](QChar c) { return c.isDigit(); });
    const bool dense =
        PinyinInput::beginsSyllable(letters) || letters.size() - letters.count(u' ') <= 2;
    if (!dense || !AddSharedRange(conditions, search))
        AddRangeUnion(conditions, search);
}

void AddMeaningWords(TParameters &conditions, const QString &typed)
{
    QStringList words;
    TStringUtil::Split(typed, QLatin1Char(' '), words);
    for (const QString &word : words)
        conditions.AddParam(Column::Description, Like, QLatin1Char('%') + word + QLatin1Char('%'));
}

void AddTyped(TParameters &conditions, int kind, const QString &typed, const PinyinOptions &options)
{
    switch (kind) {
    case ByName:
        AddIdiomName(conditions, typed, TTraditionalChinese::Default().ToSimplified(typed));
        break;
    case ByPinyin:
        AddPinyin(conditions, typed, options);
        break;
    case ByMeaning:
        AddMeaningWords(conditions, typed);
        break;
    }
}

} // namespace SearchConditions
