#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace qcat {

// The phrase dictionary of the npm package pinyin 4.0.0: lib/cjs/pinyin.js holds it as one
// object literal, a line per phrase,
//     const phrases_dict = {
//         "朝令暮改": [["zhāo"], ["lìng"], ["mù"], ["gǎi"]],
//     };
// (one array of tone-marked readings per character, the first the usual one). Only that literal
// is read, line by line as data; the script is never run.
class PinyinPhrases
{
public:
    static constexpr char ScriptFile[] = "lib/cjs/pinyin.js";

    PinyinPhrases() = default;

    // Throws CatalogueError ("path: reason") when the file cannot be read, has no phrase
    // dictionary, or a line of it is not a phrase and its readings.
    [[nodiscard]] static PinyinPhrases read(const QString &scriptPath);
    [[nodiscard]] static PinyinPhrases parse(const QString &path, const QString &script);

    // One syllable per character, the first reading of each.
    [[nodiscard]] std::optional<QStringList> readingOf(const QString &phrase) const;
    [[nodiscard]] const QHash<QString, QStringList> &all() const { return m_phrases; }

private:
    QHash<QString, QStringList> m_phrases;
};

} // namespace qcat
