#pragma once

#include "tools/catalogue/sources/NpmCatalogueImport.h"

#include <QString>
#include <functional>
#include <optional>

class QCoreApplication;

// quorvel-catalog's command line: what it asks for, read and checked once, and how the tool
// speaks (one line per message, prefixed with its name).
namespace qcat::command {

// Exit statuses.
constexpr int UsageError = 2;
constexpr int BuildError = 1;
constexpr int OlderCatalogue = 3;

enum class Mode { Build, Replace, Upgrade, Check, Server, ExportWords, ExportOwn, ImportOwn };

struct Options
{
    QString tsv;
    NpmCatalogueImport::Packages packages;
    QString out;
    QString server;   // a libpq connection string, for Mode::Server
    QString disputes; // where to write the readings that stayed disputed; empty for nowhere
    QString explanationChanges; // where to write each repair of an explanation; empty for nowhere
    QString exchange;           // the file of --export-words, --export-own or --import-own
    bool csv = false;           // --export-words writes CSV instead of Anki's text
    Mode mode = Mode::Build;
};

// Whether the mode works on an existing catalogue's word list or own idioms.
[[nodiscard]] bool exchanges(Mode mode);

// The options of the command line; nothing when they are wrong, which is then printed (the
// parser itself exits for --help and --version).
[[nodiscard]] std::optional<Options> parseOptions(const QCoreApplication &app);

void printError(const QString &message);
void printLine(const QString &message);

// Says why a run pauses: another one works in the folder (a build, an upgrade, an import).
[[nodiscard]] std::function<void()> waitingNotice(const QString &folder);

} // namespace qcat::command
