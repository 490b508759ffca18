/*
 * Gives each command two faces: a window action that serves the keys, and a menu item that only
 * displays them.
 */
#include "ui/main/EntryCommand.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

QAction *EntryCommand::addWindowAction(QWidget *window, const QString &caption,
                                       const QKeySequence &keys)
{
    auto *action = new QAction(caption, window);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

QAction *EntryCommand::addMenuItem(QMenu *menu, const QString &caption, const QAction *windowAction)
{
    QAction *item = menu->addAction(caption);
    item->setShortcut(windowAction->shortcut());
    // With the widget context the key acts only when the item itself has focus, so one press does
    // not fire both.
    item->setShortcutContext(Qt::WidgetShortcut);
    return item;
}
