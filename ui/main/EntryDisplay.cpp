/*
 * Rebuilds the viewer from the pieces EntryText::Compose yields. A title piece gets the section
 * bullet and title style on the current line, while any other piece becomes a normal block. The
 * viewer is then formatted and repainted.
 */
#include "ui/main/EntryDisplay.h"

#include "platform/ui/EntryViewer.h"
#include "resources/QuorvelImages.h"

namespace {

enum TextStyle { NormalText = 0, SectionTitle = 2 };

} // namespace

void ShowEntryIn(qui::EntryViewer *viewer, const qui::ImageList &images,
                 const EntryText::Fields &fields)
{
    viewer->Clear();
    for (const EntryText::Piece &piece : EntryText::Compose(fields)) {
        if (piece.kind == EntryText::Piece::Kind::Title) {
            viewer->AddBullet(QuorvelImages::SectionBullet, images, true);
            viewer->AddTextOnCurrentLine(piece.text, SectionTitle);
        } else {
            viewer->AddTextBlock(piece.text, NormalText);
        }
    }
    viewer->Format();
    viewer->Refresh();
}
