/*
 * Reads the cc-cedict module file, strips its "export default" wrapper, parses the JSON and sorts
 * each entry of the "all" array. Every entry can give its single characters a reading. An entry
 * with a definition containing "(idiom)" becomes a CedictIdiom, and any other entry longer than
 * one character becomes a CedictWord. Failures throw CatalogueError naming the file, and for a
 * JSON syntax error, the line in the original text.
 */
#include "tools/catalogue/sources/CedictIdiomReader.h"

#include "tools/catalogue/CatalogueError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qcat {

namespace {

constexpr QByteArrayView ModulePrefix = "export default";
const QString IdiomMark = QStringLiteral("(idiom)");

int lineAt(const QByteArray &text, qsizetype offset)
{
    return int(QByteArrayView(text).first(std::min(offset, text.size())).count('\n')) + 1;
}

QByteArray jsonOfModule(const QString &path, const QByteArray &text)
{
    QByteArray json = text.trimmed();
    if (!json.startsWith(ModulePrefix))
        throw CatalogueError::atLine(path, 1, QStringLiteral("expected \"export default\""));
    // The parser then sees only the object literal; a trailing semicolon would make it invalid
    // JSON.
    json.remove(0, ModulePrefix.size());
    if (json.endsWith(';'))
        json.chop(1);
    return json;
}

QStringList definitionsOf(const QJsonValue &value)
{
    // A single definition may appear as a bare string rather than an array.
    if (value.isString())
        return {value.toString()};
    QStringList definitions;
    for (const QJsonValue &definition : value.toArray())
        definitions.append(definition.toString());
    return definitions;
}

bool isIdiom(const QStringList &definitions)
{
    for (const QString &definition : definitions) {
        if (definition.contains(IdiomMark))
            return true;
    }
    return false;
}

// One character: one UTF-16 unit, or a surrogate pair.
bool isOneCharacter(const QString &text)
{
    return text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate());
}

void noteCharacterReading(QHash<QString, QString> &readings, const QJsonArray &entry)
{
    const QString pinyin = entry.at(2).toString();
    for (const QJsonValue &form : {entry.at(0), entry.at(1)}) {
        const QString character = form.toString();
        // The first entry that reads a form keeps it, so later entries giving another reading of
        // the same character never replace it; both the traditional and the simplified form are
        // noted.
        if (isOneCharacter(character) && !readings.contains(character))
            readings.insert(character, pinyin);
    }
}

} // namespace

CedictData CedictIdiomReader::read(const QString &allJsPath)
{
    QFile file(allJsPath);
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogueError::inFile(allJsPath,
                                     QStringLiteral("cannot read: %1").arg(file.errorString()));
    const QByteArray text = file.readAll();
    const QByteArray json = jsonOfModule(allJsPath, text);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // error.offset counts within the stripped JSON, so the prefix's position and length are
        // added to map it back into the original text.
        const qsizetype offset = text.indexOf(ModulePrefix) + ModulePrefix.size() + error.offset;
        throw CatalogueError::atLine(allJsPath, lineAt(text, offset), error.errorString());
    }
    const QJsonValue entries = document.object().value(QStringLiteral("all"));
    if (!entries.isArray())
        throw CatalogueError::inFile(allJsPath, QStringLiteral("has no \"all\" array of entries"));

    CedictData data;
    const QJsonArray all = entries.toArray();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QJsonArray entry = all.at(i).toArray();
        noteCharacterReading(data.characterReadings, entry);
        const QStringList definitions = definitionsOf(entry.at(3));
        if (!isIdiom(definitions)) {
            const QString simplified = entry.at(1).toString();
            // A one-character entry only supplies the character reading noted above and gives no
            // pair evidence.
            if (!simplified.isEmpty() && !isOneCharacter(simplified))
                data.words.append({simplified, entry.at(2).toString()});
            continue;
        }
        CedictIdiom idiom{entry.at(1).toString(), entry.at(2).toString(), definitions};
        // A non-idiom without a simplified form is skipped quietly, but an idiom lacking either
        // field is an error; the entry is numbered from one.
        if (idiom.simplified.isEmpty() || idiom.numberedPinyin.isEmpty())
            throw CatalogueError::inFile(allJsPath, QStringLiteral("entry %1 lacks its simplified "
                                                                   "form or its pinyin")
                                                        .arg(i + 1));
        data.idioms.append(idiom);
    }
    return data;
}

} // namespace qcat
