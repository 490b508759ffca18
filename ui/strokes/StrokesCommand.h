#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;
class TStrokesForm;

namespace qui {
class EntryViewer;
} // namespace qui

// Opens the window 笔顺 for the idiom the main window shows: Ctrl+B in the window and the item
// 笔顺 at the end of the viewer's context menu (enabled only with an entry shown). A new entry
// in the main window stops the demonstration; asking again shows the window with that entry.
class TStrokesCommand : public QObject
{
    Q_OBJECT
public:
    TStrokesCommand(QWidget *window, qui::EntryViewer *viewer);
    ~TStrokesCommand() override;

    // The entry now shown; an empty name: nothing shown.
    void SetEntry(const QString &name);
    void OpenStrokes();

    QAction *ActionStrokes = nullptr; // Ctrl+B in the window
    QAction *miRCStrokes = nullptr;   // 笔顺, last in the viewer's context menu

    // The window, once opened; null before and after it was closed.
    [[nodiscard]] TStrokesForm *Form() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PopupMenuRCPopup();

    QWidget *m_window;
    qui::EntryViewer *m_viewer;
    QString m_name;
    QPointer<TStrokesForm> m_form;
};
