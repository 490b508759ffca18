#pragma once

#include "platform/base/SearchRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The program's command line: "--search TEXT" or "--search-clipboard", with "--pinyin" or
// "--meaning" for the kind. Without them the program starts as it always has; any other
// argument is left alone, as before.
struct SearchArguments
{
    enum class Source { None, Text, Clipboard };

    Source source = Source::None;
    SearchRequest request; // the text is empty for the clipboard: it is read later
    QString error;         // why the command line cannot be followed; empty when it can

    // The arguments after the program's name, as the bytes the program was given.
    [[nodiscard]] static SearchArguments Parse(const QList<QByteArray> &arguments);

    // The arguments after the program's name, as given: bytes, not text, so that text that is
    // not UTF-8 is seen and refused rather than decoded into something else.
    [[nodiscard]] static QList<QByteArray> BytesOf(int argc, char *argv[]);
};
