#pragma once

class QAction;
class QKeySequence;
class QMenu;
class QString;
class QWidget;

// How the main window's commands for the entry shown are added: an action of the window, whose
// shortcut works wherever the focus is in it, and an item of the viewer's context menu.
namespace EntryCommand {

[[nodiscard]] QAction *addWindowAction(QWidget *window, const QString &caption,
                                       const QKeySequence &keys);

// The item shows the window action's shortcut only: the window's action serves the keys.
[[nodiscard]] QAction *addMenuItem(QMenu *menu, const QString &caption,
                                   const QAction *windowAction);

} // namespace EntryCommand
