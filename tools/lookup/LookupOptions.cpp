/*
 * Turns the raw argument bytes of the lookup command into LookupOptions and supplies its usage
 * text. Parse walks the arguments once, sending flags to Parser::takeOption and everything else to
 * takeText. The first refusal stops the walk, and the options return with error set. After the
 * walk, help returns at once. Otherwise the checks that depend on more than one argument run, and
 * SearchRequest::CheckText validates the text and converts it into the request.
 */
#include "tools/lookup/LookupOptions.h"

#include <QFile>
#include <optional>

namespace qlookup {

namespace {

// Holds the options being filled, plus what only the parse needs: whether a kind was already set,
// and the text, kept as bytes until CheckText converts it.
struct Parser
{
    LookupOptions options;
    bool kindGiven = false;
    std::optional<QByteArray> text;

    // False when the argument is refused (options.error says why).
    bool takeOption(const QList<QByteArray> &arguments, qsizetype &i)
    {
        const QByteArray &argument = arguments.at(i);
        // KindOption recognises the kind flags. A second one is refused, even when it repeats the
        // same flag, because kindGiven is already set.
        if (const std::optional<int> kind = SearchRequest::KindOption(argument)) {
            if (kindGiven)
                return refuse(QStringLiteral("--pinyin and --meaning exclude each other"));
            kindGiven = true;
            options.request.kind = *kind;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--chain") {
            options.chain = true;
        } else if (argument == "--all") {
            options.all = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--out") {
            // --out needs a following argument that is not empty. Advancing i past it keeps the
            // loop from reading the folder as the search text.
            if (i + 1 == arguments.size() || arguments.at(i + 1).isEmpty())
                return refuse(QStringLiteral("--out needs a folder"));
            // The folder is decoded as a local file name rather than as UTF-8.
            options.folder = QFile::decodeName(arguments.at(++i));
        } else {
            return refuse(QStringLiteral("unknown option %1").arg(QString::fromUtf8(argument)));
        }
        return true;
    }

    bool takeText(const QByteArray &argument)
    {
        // A second bare argument is refused rather than joined, so text with blanks has to arrive
        // as one quoted argument.
        if (text)
            return refuse(QStringLiteral("give the text as one argument (in quotes when it "
                                         "holds blanks)"));
        text = argument;
        return true;
    }

    bool refuse(const QString &reason)
    {
        options.error = reason;
        return false;
    }
};

} // namespace

LookupOptions LookupOptions::Parse(const QList<QByteArray> &arguments)
{
    Parser parser;
    bool optionsEnded = false;
    // After --, every argument is text, even one starting with -. A lone - is always text, since
    // an option must be longer than one byte.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        bool taken = true;
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && argument.size() > 1 && argument.startsWith('-'))
            taken = parser.takeOption(arguments, i);
        else
            taken = parser.takeText(argument);
        if (!taken)
            return parser.options;
    }
    LookupOptions &options = parser.options;
    if (options.help)
        return options;
    // This combination is checked only after the walk, because --chain and the kind flag may come
    // in either order.
    if (options.chain && parser.kindGiven) {
        options.error = QStringLiteral("--chain takes an idiom, not --pinyin or --meaning");
        return options;
    }
    if (!parser.text) {
        options.error = QStringLiteral("no text to search for");
        return options;
    }
    // CheckText validates the bytes and writes the converted text into the request; an empty
    // result means the text is accepted.
    options.error = SearchRequest::CheckText(*parser.text, options.request.text);
    return options;
}

QString Usage()
{
    // %1 is filled from DefaultLimit, so the help text follows that constant.
    return QStringLiteral("Usage: quorvel-lookup [--pinyin | --meaning] [--json] [--all] [--out "
                          "DIR] [--] TEXT\n"
                          "       quorvel-lookup --chain [--json] [--out DIR] [--] IDIOM\n"
                          "       quorvel-lookup --strokes [--json] [--out DIR] [--] CHARS\n"
                          "Looks idioms up in the Quorvel catalogue as the main window's search "
                          "does and prints\n"
                          "their entries, the first %1 unless --all is given; with --chain, every "
                          "idiom that\n"
                          "can follow IDIOM, as the window 成语接龙 lists them.\n"
                          "\n"
                          "  --pinyin    search by the beginning of the pinyin (typed any way)\n"
                          "  --meaning   search by words of the explanation\n"
                          "              (without either: by the beginning of the idiom)\n"
                          "  --chain     the idioms that can follow IDIOM (成语接龙), in groups:\n"
                          "              接字 (its last character), 同音 (its last syllable, same\n"
                          "              tone), 近音 (another tone), each in pinyin order\n"
                          "  --strokes   each character's stroke count (with --json its medians,\n"
                          "              as the stroke data gives them: y up, 900 at the top)\n"
                          "  --json      one JSON object per entry and line\n"
                          "  --all       every entry found\n"
                          "  --out DIR   the catalogue in DIR (else the working folder, else the\n"
                          "              installed program's folder $XDG_DATA_HOME/quorvel)\n"
                          "\n"
                          "Exit status: 0 found, 1 nothing found, 2 error.\n")
        .arg(DefaultLimit);
}

} // namespace qlookup
