#include "tools/BundledCatalogue.h"

#include "tools/CncharExplanations.h"
#include "tools/NumberedPinyin.h"

#include <QHash>
#include <QMap>
#include <algorithm>

namespace qcat {

namespace {

struct MergedIdiom
{
    QString name;
    QString pinyin;
    QStringList definitions;
};

QList<MergedIdiom> mergedByName(const QList<CedictIdiom> &idioms)
{
    QList<MergedIdiom> merged;
    QHash<QString, qsizetype> indexOfName;
    for (const CedictIdiom &idiom : idioms) {
        const QString pinyin = NumberedPinyin::toToneless(idiom.numberedPinyin);
        if (pinyin.isEmpty())
            continue;
        auto known = indexOfName.constFind(idiom.simplified);
        if (known == indexOfName.cend()) {
            known = indexOfName.insert(idiom.simplified, merged.size());
            merged.append({idiom.simplified, pinyin, {}});
        }
        QStringList &definitions = merged[*known].definitions;
        for (const QString &definition : idiom.definitions) {
            if (!definitions.contains(definition))
                definitions.append(definition);
        }
    }
    return merged;
}

// The order SQLite gives ORDER BY ItemPY with ties by ItemName: both compared as UTF-8 bytes.
void sortByPinyin(QList<MergedIdiom> &idioms)
{
    std::stable_sort(idioms.begin(), idioms.end(), [](const MergedIdiom &a, const MergedIdiom &b) {
        if (a.pinyin != b.pinyin)
            return a.pinyin.toUtf8() < b.pinyin.toUtf8();
        return a.name.toUtf8() < b.name.toUtf8();
    });
}

QString firstSyllable(const QString &pinyin)
{
    return pinyin.section(QLatin1Char(' '), 0, 0);
}

QString initialOf(const QString &pinyin)
{
    return pinyin.left(1).toUpper();
}

// Letters first (TypeID 1..), then the syllables letter by letter; returns syllable -> TypeID.
QHash<QString, int> addCategories(const QList<MergedIdiom> &idioms, QList<CatalogueCategory> &out)
{
    QMap<QString, QStringList> syllablesOfInitial;
    for (const MergedIdiom &idiom : idioms) {
        QStringList &syllables = syllablesOfInitial[initialOf(idiom.pinyin)];
        const QString syllable = firstSyllable(idiom.pinyin);
        if (!syllables.contains(syllable))
            syllables.append(syllable);
    }
    int nextTypeId = 1;
    QHash<QString, int> typeIdOfInitial;
    for (auto it = syllablesOfInitial.cbegin(); it != syllablesOfInitial.cend(); ++it) {
        const int order = int(typeIdOfInitial.size()) + 1;
        typeIdOfInitial.insert(it.key(), nextTypeId);
        out.append({nextTypeId++, 0, it.key(), order, it.key()});
    }
    QHash<QString, int> typeIdOfSyllable;
    for (auto it = syllablesOfInitial.begin(); it != syllablesOfInitial.end(); ++it) {
        QStringList &syllables = it.value();
        std::sort(syllables.begin(), syllables.end());
        for (qsizetype i = 0; i < syllables.size(); ++i) {
            const QString &syllable = syllables.at(i);
            typeIdOfSyllable.insert(syllable, nextTypeId);
            out.append({nextTypeId++, typeIdOfInitial.value(it.key()), syllable,
                        int(syllables.size() - i), it.key() + QLatin1String(" - ") + syllable});
        }
    }
    return typeIdOfSyllable;
}

} // namespace

BundledCatalogue::Result BundledCatalogue::build(const QList<CedictIdiom> &idioms,
                                                 CncharExplanations &explanations)
{
    Result result;
    QList<MergedIdiom> merged = mergedByName(idioms);
    sortByPinyin(merged);
    const QHash<QString, int> typeIdOfSyllable = addCategories(merged, result.catalogue.categories);
    int itemId = 0;
    for (const MergedIdiom &idiom : std::as_const(merged)) {
        const QString english = idiom.definitions.join(QLatin1String("; "));
        const std::optional<QString> chinese = explanations.explanationOf(idiom.name);
        if (chinese)
            ++result.withChineseExplanation;
        CatalogueIdiom row;
        row.itemId = ++itemId;
        row.typeId = typeIdOfSyllable.value(firstSyllable(idiom.pinyin));
        row.itemName = idiom.name;
        row.itemPY = idiom.pinyin;
        row.description = chinese ? *chinese + QLatin1Char('\n') + english : english;
        result.catalogue.idioms.append(row);
    }
    result.catalogue.nextId = itemId + 1;
    return result;
}

} // namespace qcat
