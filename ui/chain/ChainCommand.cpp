#include "ui/chain/ChainCommand.h"

#include "platform/ui/EntryViewer.h"
#include "ui/chain/WinChain.h"
#include "ui/main/EntryCommand.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace {

const QString ChainCaption = QStringLiteral("成语接龙");

} // namespace

TChainCommand::TChainCommand(QWidget *window, qui::EntryViewer *viewer,
                             const qui::ImageList &images)
    : QObject(window), m_window(window), m_viewer(viewer), m_images(images)
{
    ActionChain =
        EntryCommand::addWindowAction(window, ChainCaption, QKeySequence(Qt::CTRL | Qt::Key_J));
    connect(ActionChain, &QAction::triggered, this, &TChainCommand::OpenChain);

    // In the group the separator before 朗读 opened: the last item of the menu.
    QMenu *menu = viewer->PopupMenuRC();
    miRCChain = EntryCommand::addMenuItem(menu, ChainCaption, ActionChain);
    connect(menu, &QMenu::aboutToShow, this, &TChainCommand::PopupMenuRCPopup);
    connect(miRCChain, &QAction::triggered, this, &TChainCommand::OpenChain);
    connect(viewer, &qui::EntryViewer::cleared, this, [this] { m_name.clear(); });
    window->installEventFilter(this);
}

bool TChainCommand::eventFilter(QObject *watched, QEvent *event)
{
    // The chain window is a window of its own: it must not keep the program running.
    if (watched == m_window && event->type() == QEvent::Close && m_form)
        m_form->close();
    return QObject::eventFilter(watched, event);
}

TChainCommand::~TChainCommand()
{
    delete m_form; // a window of its own, not a child: it goes with the main window
}

TChainForm *TChainCommand::Form() const
{
    return m_form;
}

void TChainCommand::PopupMenuRCPopup()
{
    miRCChain->setEnabled(m_viewer->ItemCount() > 0 && !m_name.isEmpty());
}

void TChainCommand::OpenChain()
{
    if (!m_form) {
        m_form = new TChainForm(m_images);
        m_form->setAttribute(Qt::WA_DeleteOnClose);
        // Over the main window, as the other windows of the program open, not at the screen's
        // corner where a window without a parent would go.
        QRect placed = m_form->frameGeometry();
        placed.moveCenter(m_window->frameGeometry().center());
        m_form->move(placed.topLeft());
    }
    if (!m_name.isEmpty())
        m_form->StartChain(m_name);
    m_form->show();
    m_form->raise();
    m_form->activateWindow();
}
