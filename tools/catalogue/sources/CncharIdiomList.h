#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace qcat {

// The idiom list of the cnchar-idiom npm package. Its bundled script cnchar.idiom.min.js holds
// the list as data: the first JSON.parse('...') of the script is a JavaScript string literal
// whose text is the JSON object {"a": ["阿鼻地狱", ...]}. The literal is read and unescaped here;
// the script is never run.
class CncharIdiomList
{
public:
    static constexpr char ScriptFile[] = "cnchar.idiom.min.js";

    // The idioms in the order of the list. Throws CatalogueError ("path: reason") when the
    // literal is missing or unterminated, has a bad escape, or is not that JSON object of texts.
    [[nodiscard]] static QStringList read(const QString &scriptPath);

    // The same for the script's text; path only names the file in errors.
    [[nodiscard]] static QStringList parse(const QString &path, const QString &script);

    // The list is ordered by the tone-marked first syllable, and the script's second
    // JSON.parse('...') maps offsets in the list to the syllable its run starts with
    // {"a": ["ā:0", "āi:21", ...]}: each idiom's first syllable as the list files it. Empty when
    // the script has no such index; throws CatalogueError for a malformed one.
    [[nodiscard]] static QHash<QString, QString> readFirstSyllables(const QString &scriptPath);
    [[nodiscard]] static QHash<QString, QString> parseFirstSyllables(const QString &path,
                                                                     const QString &script);
};

} // namespace qcat
