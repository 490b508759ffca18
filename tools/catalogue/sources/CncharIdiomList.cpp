/*
 * Pulls the cnchar-idiom list and its first-syllable index out of the minified script without
 * running it. The text after each JSON.parse(' is read by LiteralReader as a single-quoted
 * JavaScript literal, its unescaped value is parsed as JSON, and the "a" array becomes idioms or
 * syllable runs. The list is the first such literal and the index is the next one after the list's
 * closing quote, so read and parse use only the first, while parseFirstSyllables needs both in
 * that order. Malformed text throws CatalogueError naming the path.
 */
#include "tools/catalogue/sources/CncharIdiomList.h"

#include "tools/catalogue/CatalogueError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace qcat {

namespace {

// Searched as plain text; the literal's value starts right after the quote this marker ends with.
const QString LiteralStart = QStringLiteral("JSON.parse('");

// Value of one hexadecimal digit, or -1 for anything else; a character outside Latin-1 becomes 0
// under toLatin1 and so also gives -1.
int hexValue(QChar c)
{
    const char latin = c.toLatin1();
    if (latin >= '0' && latin <= '9')
        return latin - '0';
    if (latin >= 'a' && latin <= 'f')
        return latin - 'a' + 10;
    if (latin >= 'A' && latin <= 'F')
        return latin - 'A' + 10;
    return -1;
}

// Reads a JavaScript single-quoted string literal from just after its opening quote, following
// the escapes a minifier writes. Returns its value; at is left after the closing quote.
class LiteralReader
{
public:
    // Holds references to path and script, so both must outlive the reader; at is the index just
    // past the opening quote.
    LiteralReader(const QString &path, const QString &script, qsizetype at)
        : m_path(path), m_script(script), m_at(at)
    {
    }

    // Just past the closing quote once read has returned, which is where the search for a later
    // literal starts.
    qsizetype position() const { return m_at; }

    QString read()
    {
        QString value;
        // An unescaped quote ends the value. A raw CR or LF cannot stand inside a JavaScript
        // single-quoted literal, so it is refused instead of being taken into the value.
        while (m_at < m_script.size()) {
            const QChar c = m_script.at(m_at++);
            if (c == QLatin1Char('\''))
                return value;
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                fail(QStringLiteral("line break inside the idiom list's string literal"));
            if (c == QLatin1Char('\\'))
                appendEscape(value);
            else
                value.append(c);
        }
        fail(QStringLiteral("the idiom list's string literal is not terminated"));
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw CatalogueError::inFile(m_path, what);
    }

    // Reads exactly count hex digits at the cursor; a short or non-hex run fails with the offset
    // of the offending character, e.g. \x4 followed by a quote fails at the quote.
    char32_t hexDigits(int count)
    {
        char32_t code = 0;
        for (int i = 0; i < count; ++i) {
            const int digit = m_at < m_script.size() ? hexValue(m_script.at(m_at)) : -1;
            if (digit < 0)
                fail(QStringLiteral("bad escape at character %1 of the script").arg(m_at));
            code = code * 16 + char32_t(digit);
            ++m_at;
        }
        return code;
    }

    void appendEscape(QString &value)
    {
        if (m_at >= m_script.size())
            fail(QStringLiteral("the idiom list's string literal is not terminated"));
        const QChar c = m_script.at(m_at++);
        switch (c.unicode()) {
        case 'n':
            value.append(QLatin1Char('\n'));
            return;
        case 'r':
            value.append(QLatin1Char('\r'));
            return;
        case 't':
            value.append(QLatin1Char('\t'));
            return;
        case 'b':
            value.append(QLatin1Char('\b'));
            return;
        case 'f':
            value.append(QLatin1Char('\f'));
            return;
        case 'v':
            value.append(QLatin1Char('\v'));
            return;
        case '0':
            value.append(QChar(0));
            return;
        case 'x':
            value.append(QChar(char16_t(hexDigits(2))));
            return;
        case 'u':
            value.append(QChar(char16_t(hexDigits(4))));
            return;
        case '\n':
            return; // a line continuation
        default:
            value.append(c);
            return;
        }
    }

    const QString &m_path;
    const QString &m_script;
    qsizetype m_at = 0;
};

// Every entry must be a non-empty string after trimming; a number or a blank string stops the
// import, numbered from 1, e.g. entry 3 for index 2. A document that is not an object has no "a"
// member and fails the array check.
QStringList idiomsOf(const QString &path, const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw CatalogueError::inFile(
            path, QStringLiteral("the idiom list is not JSON: %1").arg(error.errorString()));
    const QJsonValue list = document.object().value(QStringLiteral("a"));
    if (!list.isArray())
        throw CatalogueError::inFile(path, QStringLiteral("the idiom list has no \"a\" array"));
    QStringList idioms;
    const QJsonArray entries = list.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString idiom = entries.at(i).toString().trimmed();
        if (idiom.isEmpty())
            throw CatalogueError::inFile(
                path, QStringLiteral("entry %1 of the idiom list is not a text").arg(i + 1));
        idioms.append(idiom);
    }
    return idioms;
}

// {"a": ["ā:0", "āi:21", ...]}: the syllable that each run of the list starts with, by offset.
QMap<qsizetype, QString> syllableRunsOf(const QString &path, const QString &json)
{
    // Text that does not parse as JSON gives an empty array here and so an empty map.
    const QJsonArray runs =
        QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("a")).toArray();
    QMap<qsizetype, QString> syllableAt;
    for (const QJsonValue &run : runs) {
        const QString text = run.toString();
        // The last colon splits syllable from offset. No colon, or a colon at index 0 (as for a
        // non-string entry, read as empty), gives -1 and fails. Example: "āi:21" has its colon at
        // 2, offset 21 and syllable "āi".
        const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
        bool isNumber = false;
        const qsizetype offset = colon > 0 ? text.mid(colon + 1).toLongLong(&isNumber) : -1;
        if (!isNumber || offset < 0)
            throw CatalogueError::inFile(
                path, QStringLiteral("the syllable index has an entry \"%1\" that is not "
                                     "syllable:offset")
                          .arg(text));
        // A repeated offset keeps the later syllable.
        syllableAt.insert(offset, text.left(colon));
    }
    return syllableAt;
}

} // namespace

// The script is decoded as UTF-8 in full and handed to parseFirstSyllables.
QHash<QString, QString> CncharIdiomList::readFirstSyllables(const QString &scriptPath)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogueError::inFile(scriptPath,
                                     QStringLiteral("cannot read: %1").arg(file.errorString()));
    return parseFirstSyllables(scriptPath, QString::fromUtf8(file.readAll()));
}

QHash<QString, QString> CncharIdiomList::parseFirstSyllables(const QString &path,
                                                             const QString &script)
{
    // No literal at all means no index rather than an error, unlike parse.
    const qsizetype start = script.indexOf(LiteralStart);
    if (start < 0)
        return {};
    LiteralReader list(path, script, start + LiteralStart.size());
    const QStringList idioms = idiomsOf(path, list.read());
    // The index is the next literal after the list's closing quote; the list is parsed first, both
    // to find that position and to number the idioms.
    const qsizetype indexStart = script.indexOf(LiteralStart, list.position());
    if (indexStart < 0)
        return {};
    LiteralReader index(path, script, indexStart + LiteralStart.size());
    const QMap<qsizetype, QString> syllableAt = syllableRunsOf(path, index.read());
    QHash<QString, QString> firstSyllables;
    // upperBound(i) is the first run starting after i, so the run before it is the one containing
    // i. With runs {0: ā, 21: āi}, idiom 20 maps to ā and idiom 21 to āi. Idioms before the first
    // run's offset get no entry, and an idiom listed twice keeps the later syllable.
    for (qsizetype i = 0; i < idioms.size(); ++i) {
        auto run = syllableAt.upperBound(i);
        if (run == syllableAt.cbegin())
            continue;
        firstSyllables.insert(idioms.at(i), std::prev(run).value());
    }
    return firstSyllables;
}

QStringList CncharIdiomList::read(const QString &scriptPath)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogueError::inFile(scriptPath,
                                     QStringLiteral("cannot read: %1").arg(file.errorString()));
    return parse(scriptPath, QString::fromUtf8(file.readAll()));
}

// Unlike parseFirstSyllables, a missing literal is an error here, since the list itself is
// required.
QStringList CncharIdiomList::parse(const QString &path, const QString &script)
{
    const qsizetype start = script.indexOf(LiteralStart);
    if (start < 0)
        throw CatalogueError::inFile(path, QStringLiteral("no idiom list (JSON.parse('...')) "
                                                          "in the script"));
    LiteralReader literal(path, script, start + LiteralStart.size());
    return idiomsOf(path, literal.read());
}

} // namespace qcat
