#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qcat {

// Repairs of the Chinese explanations and English lines of the bundled catalogue. Each repair
// restores or moves text and never drops a word of it; only garbled pieces (the hex remnants of a
// lost character such as "fd21！", text decoded in the wrong encoding) are taken out, and listed.
class ExplanationRepair
{
public:
    // The idiom or word that an explanation consisting of nothing but a cross-reference names:
    // 见“X”。, 同“X”。, 参见“X”。 or 见〖X〗.
    [[nodiscard]] static std::optional<QString> referenceOf(const QString &explanation);

    // Follows an idiom's cross-reference to the end of its chain: the reference line, then the
    // explanation at the end ("见“X”。\n<X's explanation>"). lookup gives a word's (already
    // repaired) explanation. A reference to the idiom itself is dropped (nullopt when nothing
    // else is left); a chain that loops or ends at a word without an explanation is kept as it
    // is, and unresolved is set.
    [[nodiscard]] static std::optional<QString>
    followed(const QString &idiom, const QString &explanation,
             const std::function<std::optional<QString>(const QString &)> &lookup,
             bool &unresolved);

    // The forms to look a referenced word up under when the source has no entry as written: the
    // word, without a 。 that the source put inside the quotes, and in simplified characters
    // (toSimplified, then a few variant characters the conversion leaves; the source names some
    // idioms in traditional or variant forms: 吐哺握髪, 一波纔动万波随), each form once.
    [[nodiscard]] static QStringList
    referenceForms(const QString &word,
                   const std::function<QString(const QString &)> &toSimplified);

    // Puts back the colon after each glossed word of a leading gloss run
    // ("钟集中；钟情爱情专注。" -> "钟：集中；钟情：爱情专注。") where it is certain: every
    // clause of the first sentence starts with a word of the idiom, in the idiom's order, and
    // something follows it; a run of one clause needs a glossed word of two characters or more.
    [[nodiscard]] static QString withGlossColons(const QString &idiom, const QString &explanation);

    // Half-width ; ? ( ) , between two Chinese characters made full-width.
    [[nodiscard]] static QString withFullWidthBetweenHan(QString text);

    // Takes out hex remnants and the runs of text decoded in the wrong encoding ("涅fd21！本" ->
    // "涅本", "《汉┦椤ぱ钽⒋》" -> "《汉》"); each piece
    // taken out is appended to removed.
    [[nodiscard]] static QString withoutGarble(const QString &text, QStringList &removed);

    // An English line without the blank that the source put before ";".
    [[nodiscard]] static QString tidiedEnglish(QString line);
};

} // namespace qcat
