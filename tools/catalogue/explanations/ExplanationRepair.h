#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qcat {

// The cross-references of the Chinese explanations of the bundled catalogue and the tidying of
// its English lines. Nothing here drops a word but a note that names the idiom itself.
class ExplanationRepair
{
public:
    // The idiom or word that an explanation consisting of nothing but a cross-reference names:
    // 见“X”。, 同“X”。, 参见“X”。, 见〖X〗, or a note that the idiom is also written X
    // (亦作“X”。, 也作“X”。), which gives X's explanation as well.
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

    // The explanation without the notes that name the idiom itself (亦作“X”, 同“X”, 见“X”
    // where X, in simplified characters, is the idiom: simplification made the variant the
    // idiom). A note naming several forms keeps the others; the senses left are numbered
    // again, and one sense alone has no number. nullopt when nothing else is left.
    [[nodiscard]] static std::optional<QString>
    withoutSelfNames(const QString &idiom, const QString &explanation,
                     const std::function<QString(const QString &)> &toSimplified);

    // An English line without the blank that the source put before ";".
    [[nodiscard]] static QString tidiedEnglish(QString line);
};

} // namespace qcat
