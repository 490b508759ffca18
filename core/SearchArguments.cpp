/*
 * Reads the arguments into one SearchArguments value, matching each in turn as a kind option, as
 * --search with the text that follows it, or as --search-clipboard; any other argument is passed
 * over. The first broken rule ends the reading through fail, which resets the source to None and
 * puts the reason in error.
 */
#include "core/SearchArguments.h"

SearchArguments SearchArguments::Parse(const QList<QByteArray> &arguments)
{
    SearchArguments parsed;
    bool kindGiven = false;
    const auto fail = [&parsed](const QString &reason) {
        parsed.source = Source::None;
        parsed.error = reason;
        return parsed;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        if (const std::optional<int> kind = SearchRequest::KindOption(argument)) {
            if (kindGiven)
                return fail(QStringLiteral("--pinyin and --meaning exclude each other"));
            kindGiven = true;
            parsed.request.kind = *kind;
        } else if (argument == "--search" || argument == "--search-clipboard") {
            if (parsed.source != Source::None)
                return fail(QStringLiteral("only one --search or --search-clipboard"));
            parsed.source = argument == "--search" ? Source::Text : Source::Clipboard;
            if (parsed.source == Source::Clipboard)
                continue;
            if (i + 1 == arguments.size())
                return fail(QStringLiteral("--search needs the text to search for"));
            // The argument after --search is always taken as the text, whatever it holds, and ++i
            // skips it in the loop; a non-empty answer from CheckText refuses it.
            const QString reason = SearchRequest::CheckText(arguments.at(++i), parsed.request.text);
            if (!reason.isEmpty())
                return fail(reason);
        }
    }
    if (kindGiven && parsed.source == Source::None)
        return fail(QStringLiteral("--pinyin and --meaning go with --search"));
    return parsed;
}

QList<QByteArray> SearchArguments::BytesOf(int argc, char *argv[])
{
    QList<QByteArray> arguments;
    // Starts at 1 to leave out the program's name in argv[0].
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return arguments;
}
