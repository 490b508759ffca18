/*
 * Opens one 成语接龙 window per command. The Ctrl+J action and the menu item come from the base
 * command, and the window is made on first use and reused after that.
 */
#include "ui/chain/ChainCommand.h"

#include "ui/chain/WinChain.h"

TChainCommand::TChainCommand(QWidget *window, qui::EntryViewer *viewer,
                             const qui::ImageList &images)
    : TWindowCommand(window, viewer, QStringLiteral("成语接龙"),
                     QKeySequence(Qt::CTRL | Qt::Key_J)),
      ActionChain(WindowAction()), miRCChain(MenuItem()), m_images(images)
{
}

TChainForm *TChainCommand::Form() const
{
    return qobject_cast<TChainForm *>(OpenedForm());
}

void TChainCommand::OpenChain()
{
    // Makes the window only when none is open; an empty entry name still brings the window up,
    // with the chain it already had.
    if (!Form())
        Adopt(new TChainForm(m_images));
    if (!EntryName().isEmpty())
        Form()->StartChain(EntryName());
    Present();
}
