#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qcat {

// Idiom texts that the idiom list has corrupt, each read by the idiom's sense and decided with
// its reason: a part lost at the end (宁为鸡口，无为朋 for …无为牛后), a character written for
// the one a conversion to simplified characters took it for (扣盘扪钥 for 扣盘扪籥: 籥 yuè the
// flute stays itself, 钥 is the simplified 鑰 "key"), or a fragment with no idiom behind it.
// A corrupt form whose right form is in the catalogue is dropped in its favour; else it is
// renamed, its reading mended where the characters changed. A fragment with no right form, or a
// form whose reading does not fit, is dropped.
class IdiomTextCorrections
{
public:
    struct Correction
    {
        QString wrong;
        QString right; // empty: drop the form
        // The syllables of the right form where it differs, by blanks; or of the whole right
        // form, where the reading of a kept character is wrong too (缸载笔 zǎi -> 浮白载笔 zài).
        QString changedReading;
        QString reason;
    };

    enum class Action { Keep, Drop, Rename };

    struct Idiom
    {
        QString name;
        QString reading; // as the entry shows it: syllables by blanks, a comma after a syllable
    };

    struct Decision
    {
        Action action = Action::Keep;
        const Correction *correction = nullptr;
        qsizetype mergedInto = -1; // for a drop in favour of a right form in the list
        QString name;              // the new name, for a rename
        QString reading;           // the mended reading, for a rename
    };

    // The reviewed table, in the order it is reported.
    [[nodiscard]] static const QList<Correction> &table();

    // What to do with each idiom (same order), by the corrections given.
    [[nodiscard]] static QList<Decision> decide(const QList<Idiom> &idioms,
                                                const QList<Correction> &corrections);

    // The reading of the right form: the syllables of the characters that stay kept, the
    // changed span read as the correction says (or the whole, as it says); empty when the reading
    // does not match the characters one to one.
    [[nodiscard]] static QString mendedReading(const Idiom &idiom, const Correction &correction);

    // The text with each corrupt form of the table that it quotes (见“宁为鸡口，无为朋”,
    // 亦作“音相应”, 《寿山福图歌》) written as its right form; changes counts the forms written.
    // Only a quoted form is taken: unquoted, a short corrupt form may be ordinary text
    // (声音相应和).
    [[nodiscard]] static QString withRightForms(const QString &text, int &changes);

    // One line for the builder's report.
    [[nodiscard]] static QString describe(const Decision &decision);
};

} // namespace qcat
