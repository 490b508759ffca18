#pragma once

#include "ui/wordlist/WinWordList.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

namespace qui {
class EntryViewer;
class ImageList;
} // namespace qui

// The word list (生词本) from the main window: Ctrl+D and the viewer's item after 朗读 add the
// idiom shown to the list or take it out, and Ctrl+L opens the window of the list.
class TEntryWordList : public QObject
{
    Q_OBJECT
public:
    TEntryWordList(QWidget *window, qui::EntryViewer *viewer, const qui::ImageList &images);
    ~TEntryWordList() override;

    // The idiom now shown (the viewer was just filled); an empty name is none.
    void SetEntry(const QString &name);
    // Adds the idiom shown, or takes it out when it is in the list already.
    void Toggle();
    // Opens the window of the list, or brings it to the front.
    void OpenList();

    QAction *ActionToggle = nullptr;   // Ctrl+D in the window
    QAction *ActionOpenList = nullptr; // Ctrl+L in the window
    QAction *miRCWordList = nullptr; // 加入生词本 / 移出生词本 in the viewer's context menu

    [[nodiscard]] TWordListForm *ListWindow() const { return m_listWindow; }

Q_SIGNALS:
    // The list changed from the main window: the list's window shows it anew.
    void listChanged();

private:
    void PopupMenuRCPopup();
    void Tell(const QString &text);

    QWidget *m_window;
    qui::EntryViewer *m_viewer;
    const qui::ImageList &m_images;
    QString m_name;
    QPointer<TWordListForm> m_listWindow;
};
