#pragma once

#include "ui/main/WindowCommand.h"

class TStrokesForm;

// Opens the window 笔顺 for the idiom the main window shows: Ctrl+B in the window and the item
// 笔顺 at the end of the viewer's context menu (enabled only with an entry shown). A new entry
// in the main window stops the demonstration; asking again shows the window with that entry.
class TStrokesCommand : public TWindowCommand
{
    Q_OBJECT
public:
    TStrokesCommand(QWidget *window, qui::EntryViewer *viewer);

    void OpenStrokes();

    QAction *ActionStrokes = nullptr; // Ctrl+B in the window
    QAction *miRCStrokes = nullptr;   // 笔顺, last in the viewer's context menu

    // The window, once opened; null before and after it was closed.
    [[nodiscard]] TStrokesForm *Form() const;

protected:
    void Open() override { OpenStrokes(); }
    void EntryChanged() override;
};
