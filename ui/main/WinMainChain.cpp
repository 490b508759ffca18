// The idiom chain: the window's part of it.
#include "ui/main/WinMain.h"

#include "ui/chain/ChainCommand.h"

void TMainForm::createChain()
{
    Chain = new TChainCommand(this, RichView, ImageList);
}
