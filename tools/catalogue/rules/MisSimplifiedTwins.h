#pragma once

#include <QList>
#include <QString>

namespace qcat {

// Idioms that differ only where a conversion to simplified characters merges two characters are
// one idiom: 以微知著 (著 zhù "manifest") and 以微知着, a conversion that took 著 for 着;
// 扭转乾坤 and 扭转干坤; 不修边幅 and 不脩边幅, a traditional form left unconverted. Of each such
// group the right form is kept and the others are dropped: the simplified character, except
// where the character it merged keeps a reading of its own in simplified text (著 zhù, 乾 qián,
// 徵 zhǐ, 於 wū, 沈 shěn) and the idiom reads it so. A group whose right form is not among its
// idioms, or whose reading does not match its characters one to one, is left as it is.
class MisSimplifiedTwins
{
public:
    struct Idiom
    {
        QString name;
        QString reading; // as the entry shows it: syllables by blanks, a comma after a syllable
    };

    // Indices into the idioms given.
    struct Merge
    {
        qsizetype kept = 0;
        qsizetype dropped = 0;
    };

    // The twins among idioms: each form to drop with the form it is merged into, in the order
    // of the forms dropped.
    [[nodiscard]] static QList<Merge> find(const QList<Idiom> &idioms);

    // The name with every merged character written as the character it merges into.
    [[nodiscard]] static QString simplifiedKey(const QString &name);
};

} // namespace qcat
