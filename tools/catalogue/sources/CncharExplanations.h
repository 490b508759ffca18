#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace qcat {

// The Chinese explanations of the cnchar-data npm package: explanation/<first character>.json
// maps each word that starts with that character to its explanation. Files are read on first
// use; a character without a file simply has no explanations.
class CncharExplanations
{
public:
    static constexpr char Folder[] = "explanation";

    explicit CncharExplanations(const QString &explanationFolder) : m_folder(explanationFolder) {}

    // The explanation of word, tidied without dropping a word: line ends made LF, blanks around
    // lines and empty lines dropped, the "1." of an explanation with one numbered sense removed
    // (several senses keep their numbers), "◇" made a line break, small-form punctuation made
    // full-width, straight quotes that pair up made “…” and ‘…’, and the “ that the source lost
    // before a quoted word or sentence put back where its place is certain. Throws
    // CatalogueError for a file that is not a JSON object.
    [[nodiscard]] std::optional<QString> explanationOf(const QString &word);

    // Every word of the source that starts with firstCharacter.
    [[nodiscard]] QStringList wordsStartingWith(const QString &firstCharacter);

    // The explanations of those words as the source has them, untidied.
    [[nodiscard]] QStringList rawTextsStartingWith(const QString &firstCharacter);

    // The explanation of word as the source has it; empty when there is none.
    [[nodiscard]] QString rawExplanationOf(const QString &word);

    // Whether the source has word (with or without an explanation).
    [[nodiscard]] bool hasWord(const QString &word);

    // The first character of word (a pair of surrogates counts as one).
    [[nodiscard]] static QString firstCharacterOf(const QString &word);

    // The tidying alone, for one raw explanation text.
    [[nodiscard]] static QString tidied(const QString &raw);

private:
    const QJsonObject &fileFor(const QString &firstCharacter);

    QString m_folder;
    QHash<QString, QJsonObject> m_files;
};

} // namespace qcat
