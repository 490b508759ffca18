// The word list: the window's part of it.
#include "ui/main/WinMain.h"

#include "ui/main/EntryWordList.h"

void TMainForm::createWordList()
{
    WordList = new TEntryWordList(this, RichView, ImageList);
}
