/*
 * Handles the --strokes mode of the lookup command. It parses a narrower set of options, opens the
 * stroke data file and builds one line per letter of the text. Run calls parse, then StrokeFile,
 * then lineOf, and returns everything in an Outcome instead of writing it, leaving output and
 * messages to the caller. Characters that are not letters are skipped. The exit code only ever
 * rises as characters are processed: missing data gives 1 and unreadable data gives 2.
 */
#include "tools/lookup/LookupStrokes.h"

#include "platform/base/SearchRequest.h"
#include "platform/strokes/StrokeFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>

namespace qlookup {

namespace {

struct Options
{
    bool json = false;
    QString folder;
    QString text;
    QString error;
};

// The --strokes flag itself is skipped, and the loop condition stops at the first error. --out
// takes a value only when one follows it; a trailing --out falls through to the branch that
// refuses options.
Options parse(const QList<QByteArray> &arguments)
{
    Options options;
    std::optional<QByteArray> text;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size() && options.error.isEmpty(); ++i) {
        const QByteArray &argument = arguments.at(i);
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && argument == "--strokes")
            continue;
        else if (!optionsEnded && argument == "--json")
            options.json = true;
        else if (!optionsEnded && argument == "--out" && i + 1 < arguments.size())
            options.folder = QFile::decodeName(arguments.at(++i));
        else if (!optionsEnded && argument.size() > 1 && argument.startsWith('-'))
            options.error = QStringLiteral("--strokes takes --json, --out DIR and the "
                                           "characters only, not %1")
                                .arg(QString::fromUtf8(argument));
        else if (text)
            options.error = QStringLiteral("give the characters as one argument");
        else
            text = argument;
    }
    // The text is checked only when no error came before, and CheckText writes the converted
    // characters into options.text.
    if (options.error.isEmpty() && !text)
        options.error = QStringLiteral("no characters given");
    if (options.error.isEmpty())
        options.error = SearchRequest::CheckText(*text, options.text);
    return options;
}

// Each stroke becomes an array of [x, y] pairs, with the coordinates copied as the stroke data
// gives them.
QJsonArray mediansAsJson(const QList<QList<QPointF>> &medians)
{
    QJsonArray strokes;
    for (const QList<QPointF> &median : medians) {
        QJsonArray points;
        for (const QPointF &point : median)
            points.append(QJsonArray{point.x(), point.y()});
        strokes.append(points);
    }
    return strokes;
}

// The count is the number of medians, one per stroke. A text line shows that count, or - when
// nothing was found. For a record holding 3 medians, the text line is the character, a tab and 3.
// JSON always carries all three keys, with null for strokes and medians when nothing was found.
QByteArray lineOf(const QString &character, const qstrokes::StrokeFile::Lookup &lookup, bool json)
{
    const bool found = lookup.status == qstrokes::StrokeFile::Status::Found;
    const int count = int(lookup.record.medians.size());
    if (!json)
        return QString(character + u'\t' + (found ? QString::number(count) : QStringLiteral("-")) +
                       u'\n')
            .toUtf8();
    QJsonObject object{{QStringLiteral("character"), character}};
    object.insert(QStringLiteral("strokes"), found ? QJsonValue(count) : QJsonValue());
    object.insert(QStringLiteral("medians"),
                  found ? QJsonValue(mediansAsJson(lookup.record.medians)) : QJsonValue());
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

// Only the arguments before the first -- are scanned, the same range that parse treats as options.
bool LookupStrokes::Asked(const QList<QByteArray> &arguments)
{
    for (const QByteArray &argument : arguments) {
        if (argument == "--")
            return false;
        if (argument == "--strokes")
            return true;
    }
    return false;
}

LookupStrokes::Outcome LookupStrokes::Run(const QList<QByteArray> &arguments,
                                          const QString &workingFolder)
{
    Outcome outcome;
    const Options options = parse(arguments);
    if (!options.error.isEmpty()) {
        outcome.messages = options.error + QStringLiteral(" (see --help)");
        outcome.exitCode = 2;
        return outcome;
    }
    qstrokes::StrokeFile file(qstrokes::StrokeFile::standardFolders(
        options.folder.isEmpty() ? workingFolder : options.folder));
    if (!file.Open()) {
        outcome.messages = file.Problem();
        outcome.exitCode = 2;
        return outcome;
    }
    for (char32_t codePoint : options.text.toUcs4()) {
        // QChar::isLetter drops punctuation, blanks and digits; Latin letters are still letters
        // and get a line of their own.
        if (!QChar::isLetter(codePoint))
            continue;
        const QString character = QString::fromUcs4(&codePoint, 1);
        const qstrokes::StrokeFile::Lookup lookup = file.Find(character);
        if (lookup.status == qstrokes::StrokeFile::Status::Unreadable) {
            outcome.messages +=
                QStringLiteral("the stroke data of %1 cannot be read\n").arg(character);
            outcome.exitCode = 2;
        } else if (lookup.status == qstrokes::StrokeFile::Status::NoData) {
            outcome.messages += QStringLiteral("no stroke data for %1\n").arg(character);
            outcome.exitCode = std::max(outcome.exitCode, 1);
        }
        outcome.out += lineOf(character, lookup, options.json);
    }
    // Empty output means the text held no letters. That counts as nothing found (1), unless an
    // error has already raised the code to 2.
    if (outcome.out.isEmpty()) {
        outcome.messages += QStringLiteral("no characters to look up\n");
        outcome.exitCode = std::max(outcome.exitCode, 1);
    }
    return outcome;
}

} // namespace qlookup
