#pragma once

#include "tools/catalogue/command/CommandLine.h"

#include <QString>

// quorvel-catalog's commands on an existing catalogue's word list and own idioms (a file, or the
// server its vestri.ini names): the word list for flashcards, the user's own idioms backed up
// and restored. Failures throw CatalogueError and change nothing.
namespace qcat::command {

// Runs --export-words, --export-own or --import-own; returns the line to report.
[[nodiscard]] QString exchange(const Options &options);

} // namespace qcat::command
