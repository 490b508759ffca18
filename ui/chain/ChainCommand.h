#pragma once

#include "ui/main/WindowCommand.h"

class TChainForm;

namespace qui {
class ImageList;
} // namespace qui

// Opens the window 成语接龙 for the idiom the main window shows: Ctrl+J in the window and the
// item 成语接龙 at the end of the viewer's context menu (enabled only with an entry shown).
// One chain window at a time: asking again brings it to the front with the new idiom.
class TChainCommand : public TWindowCommand
{
    Q_OBJECT
public:
    TChainCommand(QWidget *window, qui::EntryViewer *viewer, const qui::ImageList &images);

    void OpenChain();

    QAction *ActionChain = nullptr; // Ctrl+J in the window
    QAction *miRCChain = nullptr;   // 成语接龙, last in the viewer's context menu

    // The chain window, once opened; null before and after it was closed.
    [[nodiscard]] TChainForm *Form() const;

protected:
    void Open() override { OpenChain(); }

private:
    const qui::ImageList &m_images;
};
