#pragma once

#include "tools/catalogue/command/CommandLine.h"

#include <QString>

// quorvel-catalog's commands on a catalogue as a whole: build (or replace) one from a source,
// upgrade one keeping the user's own idioms, load one into a server, tell whether one is older
// than this builder. Failures throw CatalogueError.
namespace qcat::command {

// Builds, replaces, upgrades or loads a server; returns the line to report.
[[nodiscard]] QString build(const Options &options);

// Prints whether the catalogue in --out needs --upgrade; returns the exit status.
[[nodiscard]] int check(const Options &options);

} // namespace qcat::command
