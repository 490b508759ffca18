#pragma once

#include "core/EntryText.h"

#include <QByteArray>
#include <QList>

namespace qlookup {

// The entries as text: each as the viewer's text (the copy of 全选), lines ending in LF, and an
// empty line between two entries.
[[nodiscard]] QByteArray EntriesAsText(const QList<EntryText::Fields> &entries);

// The entries as JSON Lines: one object per entry and line, with the fields "name", "pinyin"
// (as the entry shows it: tone-marked where the catalogue keeps a reading), "explanation",
// "category" (the full name) and "example".
[[nodiscard]] QByteArray EntriesAsJson(const QList<EntryText::Fields> &entries);

} // namespace qlookup
