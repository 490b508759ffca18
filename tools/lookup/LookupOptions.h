#pragma once

#include "platform/base/SearchRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qlookup {

// The command line of quorvel-lookup:
//     quorvel-lookup [--pinyin | --meaning] [--json] [--all] [--out DIR] [--] TEXT
//     quorvel-lookup --chain [--json] [--out DIR] [--] IDIOM
struct LookupOptions
{
    SearchRequest request;
    bool json = false;
    bool all = false;
    bool chain = false; // --chain: the idioms that can follow the idiom given
    QString folder;     // --out DIR; empty: the working folder, else the user's folder
    bool help = false;
    QString error; // why the command line is refused; empty when it is not

    // The arguments after the program's name, as the bytes the program was given.
    [[nodiscard]] static LookupOptions Parse(const QList<QByteArray> &arguments);
};

// How many entries are printed without --all.
inline constexpr int DefaultLimit = 20;

[[nodiscard]] QString Usage();

} // namespace qlookup
