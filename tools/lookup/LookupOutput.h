#pragma once

#include "core/ChainRules.h"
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

// The idioms that can follow previous, group by group: a heading line with the group's name and
// what its idioms share ("接字：以“意”开头"), then one line per idiom, its name and the pinyin
// the entry shows separated by a tab; an empty line between two groups.
[[nodiscard]] QByteArray ChainAsText(const ChainIdiom &previous,
                                     const QList<ChainCandidate> &candidates);

// The same as JSON Lines: one object per idiom with "group" (接字, 同音, 近音 or 同音节),
// "name" and "pinyin".
[[nodiscard]] QByteArray ChainAsJson(const QList<ChainCandidate> &candidates);

} // namespace qlookup
