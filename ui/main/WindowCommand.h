#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

namespace qui {
class EntryViewer;
} // namespace qui

// A command that opens a window of its own for the entry the main window shows: an action of
// the main window with its keys, and an item at the end of the viewer's context menu, enabled
// only with an entry shown. The window opens over the main window, closes with it (a window
// without a parent must not keep the program running) and goes with the command.
class TWindowCommand : public QObject
{
    Q_OBJECT
public:
    TWindowCommand(QWidget *window, qui::EntryViewer *viewer, const QString &caption,
                   const QKeySequence &keys);
    ~TWindowCommand() override;

    // The entry now shown; an empty name: nothing shown.
    void SetEntry(const QString &name);

protected:
    // What the command does when asked (the action or the menu item).
    virtual void Open() = 0;
    // Called after the entry shown changed.
    virtual void EntryChanged() {}

    [[nodiscard]] const QString &EntryName() const { return m_name; }
    [[nodiscard]] QAction *WindowAction() const { return m_windowAction; }
    [[nodiscard]] QAction *MenuItem() const { return m_menuItem; }
    [[nodiscard]] QWidget *OpenedForm() const { return m_form; }
    // Takes a newly made window: deleted when closed, placed over the main window (as the
    // program's other windows open, not at the screen's corner where a window without a parent
    // would go).
    void Adopt(QWidget *form);
    // Shows the window in front, with the focus.
    void Present();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PopupMenuRCPopup();

    QWidget *m_window;
    qui::EntryViewer *m_viewer;
    QAction *m_windowAction = nullptr;
    QAction *m_menuItem = nullptr;
    QString m_name;
    QPointer<QWidget> m_form;
};
