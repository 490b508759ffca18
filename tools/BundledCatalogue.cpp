/*
 * Builds the bundled idiom catalogue from the sources. build merges the cedict idioms with the
 * plain idiom list and keeps those that readIdiom can give a reading and a non-empty search key.
 * It sorts them as SQLite orders ItemPY then ItemName, derives the letter and syllable categories
 * from the keys, and writes one row per idiom with ids counted from 1. Result counts where each
 * reading and description came from, and lists every idiom left out together with the characters
 * no source reads.
 */
#include "tools/BundledCatalogue.h"

#include "core/PinyinText.h"
#include "tools/CncharExplanations.h"
#include "tools/PinyinProReadings.h"

#include <QHash>
#include <QMap>
#include <algorithm>

namespace qcat {

namespace {

// Stripped from cedict definitions wherever it occurs.
const QString IdiomMarker = QStringLiteral("(idiom)");

struct MergedIdiom
{
    QString name;
    QString numberedPinyin; // empty when CC-CEDICT does not have the idiom
    QStringList definitions;
    // Toned reading shown to the user; key is the search form made from it, used for sorting and
    // categories.
    QString reading;
    QString key;
};

// A definition without CC-CEDICT's marker; empty when the marker was all it said.
QString withoutIdiomMarker(QString definition)
{
    // Every occurrence is removed, then simplified() trims and collapses the whitespace left
    // behind.
    definition.remove(IdiomMarker);
    return definition.simplified();
}

void addDefinitions(MergedIdiom &idiom, const QStringList &definitions)
{
    for (const QString &definition : definitions) {
        const QString plain = withoutIdiomMarker(definition);
        // Empty and duplicate definitions are dropped, and the first-seen order is kept.
        if (!plain.isEmpty() && !idiom.definitions.contains(plain))
            idiom.definitions.append(plain);
    }
}

// CC-CEDICT's idioms first (their entries merged by name), then the list's idioms they lack.
QList<MergedIdiom> unionOfLists(const QList<CedictIdiom> &cedict, const QStringList &idiomList)
{
    QList<MergedIdiom> merged;
    // Maps a name to its index in merged. For repeated cedict entries under one name, the first
    // entry's numberedPinyin is kept and the definitions of all of them are added.
    QHash<QString, qsizetype> indexOfName;
    for (const CedictIdiom &idiom : cedict) {
        auto known = indexOfName.constFind(idiom.simplified);
        if (known == indexOfName.cend()) {
            known = indexOfName.insert(idiom.simplified, merged.size());
            merged.append({idiom.simplified, idiom.numberedPinyin, {}, {}, {}});
        }
        addDefinitions(merged[*known], idiom.definitions);
    }
    for (const QString &name : idiomList) {
        // List names are added only when absent, with no pinyin and no definitions.
        if (!indexOfName.contains(name)) {
            indexOfName.insert(name, merged.size());
            merged.append({name, {}, {}, {}, {}});
        }
    }
    return merged;
}

bool isPunctuation(char32_t character)
{
    // Every ASCII character, letters and digits included, counts here, as do U+3000..U+303F and
    // U+FF00..U+FF65.
    return character < 0x80 || (character >= 0x3000 && character <= 0x303F) ||
           (character >= 0xFF00 && character <= 0xFF65);
}

// Reads an idiom character by character; on failure returns nothing and names the characters
// that no source reads in missing.
std::optional<QString> readByCharacter(const QString &name,
                                       const BundledCatalogue::Sources &sources, QString &missing)
{
    QStringList syllables;
    for (const char32_t character : name.toUcs4()) {
        const QString text = QString::fromUcs4(&character, 1);
        if (isPunctuation(character)) {
            // A run of punctuation becomes a single comma after the previous syllable; punctuation
            // before the first syllable is dropped.
            if (!syllables.isEmpty() && !syllables.last().endsWith(QLatin1Char(',')))
                syllables.last().append(QLatin1Char(','));
            continue;
        }
        // The readings source is tried first for each character; the cedict single-character
        // reading is the fallback.
        if (const std::optional<QString> reading = sources.readings.readingOf(text)) {
            syllables.append(PinyinText::withCitationTones(text, *reading));
            continue;
        }
        const QString numbered = sources.cedict.characterReadings.value(text);
        if (numbered.isEmpty())
            missing.append(text);
        else
            syllables.append(PinyinText::toReading(numbered));
    }
    // One unreadable character fails the whole idiom; a name made only of punctuation fails too,
    // with missing left empty.
    if (!missing.isEmpty() || syllables.isEmpty())
        return std::nullopt;
    // Drops a comma left by trailing punctuation, so "x, y," ends as "x, y".
    if (syllables.last().endsWith(QLatin1Char(',')))
        syllables.last().chop(1);
    return syllables.join(QLatin1Char(' '));
}

// Fills reading and key from the best source; false when no source reads the idiom.
bool readIdiom(MergedIdiom &idiom, const BundledCatalogue::Sources &sources,
               BundledCatalogue::Result &result)
{
    // Sources are tried in order: cedict pinyin, then a whole-word reading, then character by
    // character. Exactly one counter is incremented for each idiom that gets a reading.
    if (!idiom.numberedPinyin.isEmpty()) {
        // CC-CEDICT capitalises proper names (lè bù sī Shǔ); dictionaries print idioms in lower
        // case.
        idiom.reading = PinyinText::toReading(idiom.numberedPinyin).toLower();
        ++result.pinyinFromCedict;
    } else if (const std::optional<QString> word = sources.readings.readingOf(idiom.name)) {
        idiom.reading = PinyinText::withCitationTones(idiom.name, *word);
        ++result.pinyinFromWordReading;
    } else {
        QString missing;
        const std::optional<QString> byCharacter = readByCharacter(idiom.name, sources, missing);
        if (!byCharacter) {
            // Recorded as the name followed by the missing characters in parentheses.
            result.leftOut.append(QStringLiteral("%1 (%2)").arg(idiom.name, missing));
            return false;
        }
        idiom.reading = *byCharacter;
        ++result.pinyinByCharacter;
    }
    idiom.key = PinyinText::toSearchKey(idiom.reading);
    // An empty key also drops the idiom, although its source counter has already been incremented.
    return !idiom.key.isEmpty();
}

// The order SQLite gives ORDER BY ItemPY with ties by ItemName: both compared as UTF-8 bytes.
void sortByPinyin(QList<MergedIdiom> &idioms)
{
    // Stable, so idioms with equal key and name keep their merged order.
    std::stable_sort(idioms.begin(), idioms.end(), [](const MergedIdiom &a, const MergedIdiom &b) {
        if (a.key != b.key)
            return a.key.toUtf8() < b.key.toUtf8();
        return a.name.toUtf8() < b.name.toUtf8();
    });
}

QString firstSyllable(const QString &key)
{
    // The text before the first space, or the whole key when it has no space.
    return key.section(QLatin1Char(' '), 0, 0);
}

QString initialOf(const QString &key)
{
    // The key's first character in upper case, e.g. "yi xin yi yi" gives "Y".
    return key.left(1).toUpper();
}

// Letters first (TypeID 1..), then the syllables letter by letter; returns syllable -> TypeID.
QHash<QString, int> addCategories(const QList<MergedIdiom> &idioms, QList<CatalogueCategory> &out)
{
    // QMap keeps the initials sorted, so letter categories take TypeIDs 1..n in that order; each
    // initial gathers its distinct first syllables.
    QMap<QString, QStringList> syllablesOfInitial;
    for (const MergedIdiom &idiom : idioms) {
        QStringList &syllables = syllablesOfInitial[initialOf(idiom.key)];
        const QString syllable = firstSyllable(idiom.key);
        if (!syllables.contains(syllable))
            syllables.append(syllable);
    }
    int nextTypeId = 1;
    QHash<QString, int> typeIdOfInitial;
    for (auto it = syllablesOfInitial.cbegin(); it != syllablesOfInitial.cend(); ++it) {
        // Here order equals the TypeID, since nextTypeId starts at 1 and only letters have been
        // added so far.
        const int order = int(typeIdOfInitial.size()) + 1;
        typeIdOfInitial.insert(it.key(), nextTypeId);
        out.append({nextTypeId++, 0, it.key(), order, it.key()});
    }
    QHash<QString, int> typeIdOfSyllable;
    for (auto it = syllablesOfInitial.begin(); it != syllablesOfInitial.end(); ++it) {
        QStringList &syllables = it.value();
        // Syllable TypeIDs follow this sorted order within each letter.
        std::sort(syllables.begin(), syllables.end());
        for (qsizetype i = 0; i < syllables.size(); ++i) {
            const QString &syllable = syllables.at(i);
            typeIdOfSyllable.insert(syllable, nextTypeId);
            // The second value is the letter's TypeID. Order counts down: with three syllables the
            // first gets 3 and the last 1, captioned like "Y - yi".
            out.append({nextTypeId++, typeIdOfInitial.value(it.key()), syllable,
                        int(syllables.size() - i), it.key() + QLatin1String(" - ") + syllable});
        }
    }
    return typeIdOfSyllable;
}

std::optional<QString> descriptionOf(const std::optional<QString> &chinese,
                                     const QStringList &definitions)
{
    // Definitions are joined with "; "; when both exist, the Chinese text comes first, then a
    // newline.
    const QString english = definitions.join(QLatin1String("; "));
    if (chinese && !english.isEmpty())
        return *chinese + QLatin1Char('\n') + english;
    if (chinese)
        return chinese;
    if (!english.isEmpty())
        return english;
    return std::nullopt;
}

} // namespace

BundledCatalogue::Result BundledCatalogue::build(const Sources &sources)
{
    Result result;
    QList<MergedIdiom> readable;
    // readIdiom fills reading and key in place, so only idioms that passed are moved into
    // readable.
    for (MergedIdiom &idiom : unionOfLists(sources.cedict.idioms, sources.idiomList)) {
        if (readIdiom(idiom, sources, result))
            readable.append(std::move(idiom));
    }
    sortByPinyin(readable);
    const QHash<QString, int> typeIdOfSyllable =
        addCategories(readable, result.catalogue.categories);
    // Item ids run from 1 in sorted order; nextId is one past the last, or 1 when no idiom is
    // kept.
    int itemId = 0;
    for (const MergedIdiom &idiom : std::as_const(readable)) {
        const std::optional<QString> chinese = sources.explanations.explanationOf(idiom.name);
        result.withChineseExplanation += chinese ? 1 : 0;
        result.withEnglish += idiom.definitions.isEmpty() ? 0 : 1;
        CatalogueIdiom row;
        row.itemId = ++itemId;
        // Every kept idiom's first syllable was registered by addCategories, so the lookup always
        // finds its TypeID.
        row.typeId = typeIdOfSyllable.value(firstSyllable(idiom.key));
        row.itemName = idiom.name;
        row.itemPY = idiom.key;
        row.reading = idiom.reading;
        row.description = descriptionOf(chinese, idiom.definitions);
        result.catalogue.idioms.append(row);
    }
    result.catalogue.nextId = itemId + 1;
    return result;
}

} // namespace qcat
