#include "data/SearchConditions.h"

#include "core/PinyinInput.h"
#include "data/CmnParameters.h"

#include <vector>

namespace SearchConditions {

namespace {

const QString ItemName = QStringLiteral("ItemName");
const QString ItemPY = QStringLiteral("ItemPY");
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

// LIKE compares ASCII letters without regard to case and nothing else: the text in the form
// that names the same index range.
QString foldedAscii(const QString &typed)
{
    QString folded = typed;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return folded;
}

} // namespace

void AddIdiomName(TParameters &conditions, const QString &typed, const QString &simplified)
{
    const QString pattern = typed + QLatin1Char('%');
    if (simplified == typed) {
        conditions.AddParam(ItemName, Like, pattern);
        return;
    }
    std::vector<TParameters> either;
    either.push_back(oneCondition(ItemName, Like, pattern));
    either.push_back(oneCondition(ItemName, Like, simplified + QLatin1Char('%')));
    conditions.AddAnyOf(std::move(either));
}

// Two shapes, both served from the ItemPY index:
//  - a union of narrow ranges (the typed text's own and one per reading prefix), whose matches
//    are then sorted: right when every reading starts with a whole syllable, so that each range
//    fixes a syllable and holds few idioms;
//  - one range, the prefix that all readings share, walked in pinyin order with no sort, so that
//    the first rows come at once: right when the typed text is an initial or a partly typed
//    syllable, whose readings hold many idioms that a union would have to sort.
void AddPinyin(TParameters &conditions, const QString &typed)
{
    const QString pattern = typed + QLatin1Char('%');
    const QString normalised = PinyinInput::normalise(typed);
    // Readings exist only for a text without wildcards: all of it is its own range's prefix.
    const QString typedRange = foldedAscii(typed);
    std::vector<PinyinInput::ReadingPrefix> prefixes;
    if (!normalised.isEmpty())
        prefixes = PinyinInput::readingPrefixes(normalised);
    // Ranges inside the typed text's own add nothing.
    std::erase_if(prefixes, [&](const auto &p) { return p.prefix.startsWith(typedRange); });
    if (prefixes.empty()) {
        conditions.AddParam(ItemPY, Like, pattern);
        return;
    }

    bool allStartWithSyllable = true;
    QString shared = typedRange;
    for (const PinyinInput::ReadingPrefix &p : prefixes) {
        allStartWithSyllable = allStartWithSyllable && p.startsWithSyllable;
        shared = commonPrefix(shared, p.prefix);
    }
    const bool typedIsWide = PinyinInput::beginsSyllable(typedRange);

    std::vector<TParameters> anyOf;
    anyOf.push_back(oneCondition(ItemPY, Like, pattern));
    if ((allStartWithSyllable && !typedIsWide) || shared.isEmpty()) {
        for (const PinyinInput::ReadingPrefix &p : prefixes) {
            TParameters reading = oneCondition(ItemPY, Like, p.prefix + QLatin1Char('%'));
            reading.AddParam(ItemPY, Match, normalised);
            anyOf.push_back(std::move(reading));
        }
    } else {
        conditions.AddParam(ItemPY, Like, shared + QLatin1Char('%'));
        anyOf.push_back(oneCondition(ItemPY, Match, normalised));
    }
    conditions.AddAnyOf(std::move(anyOf));
}

} // namespace SearchConditions
