// Stroke order: the window's part of it.
#include "ui/main/WinMain.h"

#include "ui/strokes/StrokesCommand.h"

void TMainForm::createStrokes()
{
    Strokes = new TStrokesCommand(this, RichView);
}
