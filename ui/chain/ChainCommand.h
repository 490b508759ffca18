#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;
class TChainForm;

namespace qui {
class EntryViewer;
class ImageList;
} // namespace qui

// Opens the window 成语接龙 for the idiom the main window shows: Ctrl+J in the window and the
// item 成语接龙 at the end of the viewer's context menu (enabled only with an entry shown).
// One chain window at a time: asking again brings it to the front with the new idiom.
class TChainCommand : public QObject
{
    Q_OBJECT
public:
    TChainCommand(QWidget *window, qui::EntryViewer *viewer, const qui::ImageList &images);
    ~TChainCommand() override;

    // The entry now shown; an empty name: nothing shown.
    void SetEntry(const QString &name) { m_name = name; }
    void OpenChain();

    QAction *ActionChain = nullptr; // Ctrl+J in the window
    QAction *miRCChain = nullptr;   // 成语接龙, last in the viewer's context menu

    // The chain window, once opened; null before and after it was closed.
    [[nodiscard]] TChainForm *Form() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PopupMenuRCPopup();

    QWidget *m_window;
    qui::EntryViewer *m_viewer;
    const qui::ImageList &m_images;
    QString m_name;
    QPointer<TChainForm> m_form;
};
