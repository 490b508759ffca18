#pragma once

#include "core/EntryText.h"

namespace qui {
class EntryViewer;
class ImageList;
} // namespace qui

// The entry document as every window shows it: the bullet and title of each section, then its
// text, laid out for the viewer's width and shown from its top.
void ShowEntryIn(qui::EntryViewer *viewer, const qui::ImageList &images,
                 const EntryText::Fields &fields);
