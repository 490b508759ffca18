/*
 * Ties a window of its own to the entry the main window shows. The constructor adds the window
 * action and a context-menu item, both calling the subclass's Open, and follows the entry through
 * SetEntry, which the viewer's cleared signal also calls with an empty name. A subclass makes its
 * window, hands it to Adopt, then calls Present; the form sits in a QPointer, so it reads null
 * once the window deletes itself on close.
 */
#include "ui/main/WindowCommand.h"

#include "platform/ui/EntryViewer.h"
#include "ui/main/EntryCommand.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QWidget>

TWindowCommand::TWindowCommand(QWidget *window, qui::EntryViewer *viewer, const QString &caption,
                               const QKeySequence &keys)
    : QObject(window), m_window(window), m_viewer(viewer)
{
    m_windowAction = EntryCommand::addWindowAction(window, caption, keys);
    connect(m_windowAction, &QAction::triggered, this, [this] { Open(); });

    // In the group the separator before 朗读 opened: the last item of the menu.
    QMenu *menu = viewer->PopupMenuRC();
    m_menuItem = EntryCommand::addMenuItem(menu, caption, m_windowAction);
    // Enablement is checked each time the menu opens, not on each change of entry or viewer.
    connect(menu, &QMenu::aboutToShow, this, &TWindowCommand::PopupMenuRCPopup);
    connect(m_menuItem, &QAction::triggered, this, [this] { Open(); });
    connect(viewer, &qui::EntryViewer::cleared, this, [this] { SetEntry(QString()); });
    // Lets eventFilter see the main window's Close and take the form down with it.
    window->installEventFilter(this);
}

TWindowCommand::~TWindowCommand()
{
    delete m_form; // a window of its own, not a child: it goes with the main window
}

void TWindowCommand::SetEntry(const QString &name)
{
    m_name = name;
    EntryChanged();
}

bool TWindowCommand::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_form)
        m_form->close();
    // The base result is returned, so the main window's close goes on as usual.
    return QObject::eventFilter(watched, event);
}

void TWindowCommand::PopupMenuRCPopup()
{
    m_menuItem->setEnabled(m_viewer->ItemCount() > 0 && !m_name.isEmpty());
}

void TWindowCommand::Adopt(QWidget *form)
{
    m_form = form;
    form->setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the form's size and moves its frame so that its centre is the main window's centre.
    QRect placed = form->frameGeometry();
    placed.moveCenter(m_window->frameGeometry().center());
    form->move(placed.topLeft());
}

void TWindowCommand::Present()
{
    // Needs Adopt to have been called first, or m_form is null here.
    m_form->show();
    m_form->raise();
    m_form->activateWindow();
}
