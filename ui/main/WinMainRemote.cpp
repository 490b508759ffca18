// A search asked for from outside the window: another copy of the program started with
// --search, or this copy's own command line.
#include "ui/main/WinMain.h"

#include <QAction>

// The window does what the user would: presses the kind's button (which shows the search view),
// puts the text into the input box and searches, as typing it would. The history is left alone,
// as it is for typed text until 查找 or Enter.
void TMainForm::SearchFromOutside(int kind, const QString &text)
{
    QAction *button = kind == ByPinyin    ? ToolButtonMainPY
                      : kind == ByMeaning ? ToolButtonMainSemantic
                                          : ToolButtonMainItem;
    if (!m_started)
        return;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    button->trigger();
    SetInputText(text);
    RunSearch();
}
