#pragma once

#include "core/EntryText.h"

namespace qui {
class EntryViewer;
class ImageList;
} // namespace qui

// Fills a viewer with the entry document of one idiom, as the main window shows it: every window
// that shows an entry draws it through here.
void ShowEntryIn(qui::EntryViewer &viewer, const qui::ImageList &images,
                 const EntryText::Fields &fields);
