#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <memory>

// What a user does to a text editor with the mouse instead of keys.

// Chooses an item of the editor's own context menu by its English wording without the "&"
// ("Paste", "Cut", "Delete", "Undo"), as a click on it does. False when the menu has no such item
// or the item is disabled.
inline bool chooseFromContextMenu(QWidget *editor, const QString &item)
{
    std::unique_ptr<QMenu> menu;
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        menu.reset(line->createStandardContextMenu());
    else if (auto *text = qobject_cast<QPlainTextEdit *>(editor))
        menu.reset(text->createStandardContextMenu());
    if (!menu)
        return false;
    for (QAction *action : menu->actions()) {
        const QString wording = action->text().section(QLatin1Char('\t'), 0, 0).remove(u'&');
        if (wording == item && action->isEnabled()) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// Drops text near the end of the editor, as a drag from another window does.
inline void dropText(QWidget *editor, const QString &text)
{
    QWidget *target = editor;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        target = plain->viewport();
    QMimeData data;
    data.setText(text);
    const QPointF at(target->width() - 2, target->height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}
