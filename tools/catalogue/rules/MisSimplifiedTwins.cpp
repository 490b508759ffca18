#include "tools/catalogue/rules/MisSimplifiedTwins.h"

#include "tools/catalogue/rules/ReadingDecision.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace qcat {

namespace {

// A character that a conversion to simplified characters writes as another; ownReading is the
// reading under which it stays itself in simplified text (empty: it never does in an idiom).
// Characters that convert to two (閒: 闲 xián or 间 jiān) are not here: their reading alone
// does not name the form.
struct MergedCharacter
{
    char32_t character;
    char32_t simplified;
    const char16_t *ownReading;
};

constexpr MergedCharacter MergedCharacters[] = {
    {U'著', U'着', u"zhù"},  {U'乾', U'干', u"qián"}, {U'徵', U'征', u"zhǐ"}, {U'於', U'于', u"wū"},
    {U'沈', U'沉', u"shěn"}, {U'馀', U'余', u""},     {U'餘', U'余', u""},    {U'锺', U'钟', u""},
    {U'鍾', U'钟', u""},     {U'後', U'后', u""},     {U'髮', U'发', u""},    {U'衝', U'冲', u""},
    {U'脩', U'修', u""},     {U'彫', U'雕', u""},     {U'琱', U'雕', u""},    {U'钜', U'巨', u""},
    {U'採', U'采', u""},     {U'捲', U'卷', u""},     {U'倖', U'幸', u""},    {U'佔', U'占', u""},
    {U'迴', U'回', u""},     {U'祕', U'秘', u""},     {U'汙', U'污', u""},
};

const MergedCharacter *mergedCharacter(char32_t character)
{
    for (const MergedCharacter &merged : MergedCharacters) {
        if (merged.character == character)
            return &merged;
    }
    return nullptr;
}

// The right form of an idiom: each merged character kept where the idiom reads it as its own,
// else written as the character it merges into. Empty when the reading does not match.
QString rightForm(const MisSimplifiedTwins::Idiom &idiom)
{
    const QList<uint> characters = idiom.name.toUcs4();
    const QStringList syllables = ReadingDecision::syllablesOf(characters, idiom.reading);
    if (syllables.isEmpty())
        return {};
    QString right;
    qsizetype syllable = 0;
    for (const char32_t character : characters) {
        const MergedCharacter *merged = mergedCharacter(character);
        const bool isMark = ReadingDecision::isPunctuation(character);
        const bool ownSense =
            !isMark && merged && syllables.at(syllable) == QString::fromUtf16(merged->ownReading);
        const char32_t form = merged && !ownSense ? merged->simplified : character;
        right.append(QString::fromUcs4(&form, 1));
        syllable += isMark ? 0 : 1;
    }
    return right;
}

// The right form of a group of twins: the one its idioms holding a merged character agree on
// (only they show which sense the idiom gives it); empty when they do not agree.
QString rightFormOfGroup(const QList<MisSimplifiedTwins::Idiom> &idioms,
                         const QList<qsizetype> &group)
{
    QString right;
    for (const qsizetype member : group) {
        const MisSimplifiedTwins::Idiom &idiom = idioms.at(member);
        if (MisSimplifiedTwins::simplifiedKey(idiom.name) != idiom.name) {
            const QString form = rightForm(idiom);
            if (form.isEmpty() || (!right.isEmpty() && form != right))
                return {};
            right = form;
        }
    }
    return right;
}

} // namespace

QString MisSimplifiedTwins::simplifiedKey(const QString &name)
{
    QString key;
    for (const char32_t character : name.toUcs4()) {
        const MergedCharacter *merged = mergedCharacter(character);
        const char32_t form = merged ? merged->simplified : character;
        key.append(QString::fromUcs4(&form, 1));
    }
    return key;
}

QList<MisSimplifiedTwins::Merge> MisSimplifiedTwins::find(const QList<Idiom> &idioms)
{
    QHash<QString, QList<qsizetype>> groups;
    for (qsizetype i = 0; i < idioms.size(); ++i)
        groups[simplifiedKey(idioms.at(i).name)].append(i);
    QList<Merge> merges;
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        const QString right = group->size() > 1 ? rightFormOfGroup(idioms, *group) : QString();
        const auto kept = std::find_if(group->cbegin(), group->cend(), [&](qsizetype member) {
            return idioms.at(member).name == right;
        });
        if (right.isEmpty() || kept == group->cend())
            continue;
        for (const qsizetype member : *group) {
            if (member != *kept)
                merges.append({*kept, member});
        }
    }
    std::sort(merges.begin(), merges.end(),
              [](const Merge &a, const Merge &b) { return a.dropped < b.dropped; });
    return merges;
}

} // namespace qcat
