#include "data/SearchConditions.h"

#include "core/AsciiFold.h"
#include "core/PinyinInput.h"
#include "core/StringUtil.h"
#include "core/TraditionalChinese.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"

#include <QStringList>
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

// The ranges of the prefixes in pinyin order, none inside another, at most MaxRanges: the two
// neighbours that share the longest prefix are merged into it until few enough are left.
QStringList mergedRanges(const std::vector<PinyinInput::ReadingPrefix> &prefixes)
{
    // Measured at 500,000 idioms: a search through a union of about 60 narrow ranges stays under
    // 2 ms, planning included; merging them into fewer, wider ones made it slower.
    constexpr qsizetype MaxRanges = 64;
    QStringList ranges;
    for (const PinyinInput::ReadingPrefix &p : prefixes)
        ranges << p.prefix;
    const auto dropInner = [&ranges] {
        ranges.sort();
        ranges.removeDuplicates();
        for (qsizetype i = ranges.size() - 1; i > 0; --i)
            if (ranges.at(i).startsWith(ranges.at(i - 1)))
                ranges.removeAt(i);
    };
    dropInner();
    while (ranges.size() > MaxRanges) {
        qsizetype best = 0;
        qsizetype bestLength = -1;
        for (qsizetype i = 0; i + 1 < ranges.size(); ++i) {
            const qsizetype length = commonPrefix(ranges.at(i), ranges.at(i + 1)).size();
            if (length > bestLength) {
                best = i;
                bestLength = length;
            }
        }
        ranges[best] = commonPrefix(ranges.at(best), ranges.at(best + 1));
        ranges.removeAt(best + 1);
        dropInner();
    }
    return ranges;
}

} // namespace

void AddIdiomName(TParameters &conditions, const QString &typed, const QString &simplified)
{
    const QString pattern = typed + QLatin1Char('%');
    if (simplified == typed) {
        conditions.AddParam(Column::ItemName, Like, pattern);
        return;
    }
    std::vector<TParameters> either;
    either.push_back(oneCondition(Column::ItemName, Like, pattern));
    either.push_back(oneCondition(Column::ItemName, Like, simplified + QLatin1Char('%')));
    conditions.AddAnyOf(std::move(either));
}

// Two shapes, both served from the ItemPY index:
//  - one range, the prefix that the typed text and all its readings share, walked in pinyin
//    order with no sort, so that the first rows come at once: for a partly typed syllable or
//    two letters, whose readings hold many idioms near the start of the range;
//  - otherwise a union of narrow ranges (the typed text's own and one per reading prefix, a
//    leading initial spread over the syllables it begins), whose few matches are then sorted.
//    MATCH is marked rare so that SQLite reads the ranges and not the whole index in order;
//    past MaxRanges, neighbouring ranges are merged into the prefix they share, since each one
//    costs the planner time at every keystroke.
void AddPinyin(TParameters &conditions, const QString &typed)
{
    const QString pattern = typed + QLatin1Char('%');
    const QString normalised = PinyinInput::normalise(typed);
    if (normalised.isEmpty()) {
        conditions.AddParam(Column::ItemPY, Like, pattern);
        return;
    }
    // Readings exist only for a text without wildcards: all of it is its own range's prefix.
    // LIKE compares ASCII letters without regard to case and nothing else: the text in the
    // form that names the same index range.
    const QString typedRange = AsciiFold::lower(typed);
    const auto outsideTyped = [&](PinyinInput::LeadingInitial leading) {
        std::vector<PinyinInput::ReadingPrefix> prefixes =
            PinyinInput::readingPrefixes(normalised, leading);
        std::erase_if(prefixes, [&](const auto &p) { return p.prefix.startsWith(typedRange); });
        return prefixes;
    };

    const qsizetype letters = normalised.size() - normalised.count(u' ');
    if (PinyinInput::beginsSyllable(typedRange) || letters <= 2) {
        const std::vector<PinyinInput::ReadingPrefix> prefixes =
            outsideTyped(PinyinInput::LeadingInitial::AsTyped);
        QString shared = typedRange;
        for (const PinyinInput::ReadingPrefix &p : prefixes)
            shared = commonPrefix(shared, p.prefix);
        if (prefixes.empty()) {
            conditions.AddParam(Column::ItemPY, Like, pattern);
            return;
        }
        if (!shared.isEmpty()) {
            conditions.AddParam(Column::ItemPY, Like, shared + QLatin1Char('%'));
            std::vector<TParameters> anyOf;
            anyOf.push_back(oneCondition(Column::ItemPY, Like, pattern));
            anyOf.push_back(oneCondition(Column::ItemPY, Match, normalised));
            conditions.AddAnyOf(std::move(anyOf));
            return;
        }
    }

    const QStringList ranges =
        mergedRanges(outsideTyped(PinyinInput::LeadingInitial::EachSyllable));
    if (ranges.isEmpty()) {
        conditions.AddParam(Column::ItemPY, Like, pattern);
        return;
    }
    std::vector<TParameters> anyOf;
    anyOf.push_back(oneCondition(Column::ItemPY, Like, pattern));
    for (const QString &range : ranges) {
        TParameters reading = oneCondition(Column::ItemPY, Like, range + QLatin1Char('%'));
        reading.AddRareParam(Column::ItemPY, Match, normalised);
        anyOf.push_back(std::move(reading));
    }
    conditions.AddAnyOf(std::move(anyOf));
}

void AddMeaningWords(TParameters &conditions, const QString &typed)
{
    QStringList words;
    TStringUtil::Split(typed, QLatin1Char(' '), words);
    for (const QString &word : words)
        conditions.AddParam(Column::Description, Like, QLatin1Char('%') + word + QLatin1Char('%'));
}

void AddTyped(TParameters &conditions, int kind, const QString &typed)
{
    switch (kind) {
    case ByName:
        AddIdiomName(conditions, typed, TTraditionalChinese::Default().ToSimplified(typed));
        break;
    case ByPinyin:
        AddPinyin(conditions, typed);
        break;
    case ByMeaning:
        AddMeaningWords(conditions, typed);
        break;
    }
}

} // namespace SearchConditions
