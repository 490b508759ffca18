#pragma once

#include <QString>
#include <benchmark/benchmark.h>

namespace BenchSupport {

// Starts the main window in the catalogue's directory as the program would be started, puts
// input into its input box without searching, and runs the search of that kind again and again:
// a changed input text to the entry shown. fuzzy: the 模糊音 pairs set, as the window 选项 sets
// them.
void searchInTheWindow(benchmark::State &state, const QString &dir, int kind, const QString &input,
                       unsigned fuzzy = 0);

} // namespace BenchSupport
