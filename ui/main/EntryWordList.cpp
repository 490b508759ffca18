/*
 * Gives the main window a toggle that adds the idiom shown to the word list or removes it, plus a
 * command to open the list's window. Every use finds the idiom's ItemID from its name through a
 * fresh TVestriSys, then asks a TWordList made on the current connection. Nothing is cached, so
 * the menu caption and the toggle read the list anew each time. A successful toggle emits
 * listChanged, which reloads the list window; that window is made once and tracked by a QPointer.
 */
#include "ui/main/EntryWordList.h"

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/BizVestri.h"
#include "data/DBAWordList.h"
#include "platform/ui/EntryViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "ui/main/EntryCommand.h"
#include "ui/wordlist/WinWordList.h"

#include <QAction>
#include <QMenu>
#include <QToolTip>

namespace {

const QString AddCaption = QStringLiteral("加入生词本");
const QString RemoveCaption = QStringLiteral("移出生词本");
const QString ListCaption = QStringLiteral("生词本");
const QString AddedText = QStringLiteral("“%1”已加入生词本");
const QString RemovedText = QStringLiteral("“%1”已移出生词本");
const QString ReadFailedText = QStringLiteral("读取生词本失败，请稍后再试。");
const QString SaveFailedText = QStringLiteral("生词本保存失败，生词本未改动。");
const QString NotInCatalogueText = QStringLiteral("词库中没有“%1”，无法加入生词本。");
constexpr int NoteTimeoutMs = 2500;
constexpr int NoteMargin = 8;

// A new TWordList on the app's connection for each use; AppContext must already exist.
TWordList wordList()
{
    return TWordList(AppContext->Connection->ADOConnection);
}

} // namespace

TEntryWordList::TEntryWordList(QWidget *window, qui::EntryViewer *viewer,
                               const qui::ImageList &images)
    : QObject(window), m_window(window), m_viewer(viewer), m_images(images)
{
    ActionToggle =
        EntryCommand::addWindowAction(window, AddCaption, QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(ActionToggle, &QAction::triggered, this, &TEntryWordList::Toggle);

    ActionOpenList =
        EntryCommand::addWindowAction(window, ListCaption, QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(ActionOpenList, &QAction::triggered, this, &TEntryWordList::OpenList);

    // After 朗读, which already stands after the separator that parts the added items from the
    // viewer's own.
    QMenu *menu = viewer->PopupMenuRC();
    miRCWordList = EntryCommand::addMenuItem(menu, AddCaption, ActionToggle);
    connect(menu, &QMenu::aboutToShow, this, &TEntryWordList::PopupMenuRCPopup);
    connect(miRCWordList, &QAction::triggered, this, &TEntryWordList::Toggle);

    // Only the name is cleared; Toggle and the menu item then do nothing until SetEntry.
    connect(viewer, &qui::EntryViewer::cleared, this, [this] { m_name.clear(); });
}

TEntryWordList::~TEntryWordList() = default;

void TEntryWordList::SetEntry(const QString &name)
{
    m_name = name;
}

void TEntryWordList::PopupMenuRCPopup()
{
    const bool shown = m_viewer->ItemCount() > 0 && !m_name.isEmpty();
    miRCWordList->setEnabled(shown);
    // The caption is reset to "add" first, so a failed lookup or an idiom not in the list shows
    // 加入生词本.
    miRCWordList->setText(AddCaption);
    if (!shown)
        return;
    const int itemId = TVestriSys().FindItemID(m_name);
    // Any negative ID, and an empty optional from Contains, leave the "add" caption.
    if (itemId < 0)
        return;
    const std::optional<bool> listed = wordList().Contains(itemId);
    if (listed && *listed)
        miRCWordList->setText(RemoveCaption);
}

// A passing note over the entry: the window's own parts, its status bar included, stay as
// they are.
void TEntryWordList::Tell(const QString &text)
{
    // The note appears 8 pixels in from the viewer's top-left corner and hides after 2.5 seconds.
    QToolTip::showText(m_viewer->mapToGlobal(QPoint(NoteMargin, NoteMargin)), text, m_viewer,
                       QRect(), NoteTimeoutMs);
}

void TEntryWordList::Toggle()
{
    if (m_name.isEmpty() || m_viewer->ItemCount() == 0)
        return;
    const int itemId = TVestriSys().FindItemID(m_name);
    // A read failure is told apart from an idiom that is not in the catalogue, which any other
    // negative ID means.
    if (itemId == TVestriSys::LookupFailed) {
        qui::showMessage(m_window, ReadFailedText);
        return;
    }
    if (itemId < 0) {
        qui::showMessage(m_window, NotInCatalogueText.arg(m_name));
        return;
    }
    // The same list object serves both the membership check and the change.
    TWordList list = wordList();
    const std::optional<bool> listed = list.Contains(itemId);
    if (!listed) {
        qui::showMessage(m_window, ReadFailedText);
        return;
    }
    // Whether to add or remove is decided by the membership just read.
    const bool done = *listed ? list.Remove(itemId) : list.Add(itemId, m_name);
    if (!done) {
        qui::showMessage(m_window, SaveFailedText);
        return;
    }
    // listed is the state before the change: true means the idiom was just removed.
    Tell((*listed ? RemovedText : AddedText).arg(m_name));
    // Emitted only after a saved change.
    Q_EMIT listChanged();
}

void TEntryWordList::OpenList()
{
    // The QPointer is null before the first open and after the window is destroyed. A new window
    // is centred over the main window only when it is made.
    if (!m_listWindow) {
        m_listWindow = new TWordListForm(m_window, m_images);
        connect(this, &TEntryWordList::listChanged, m_listWindow, &TWordListForm::LoadList);
        QRect placed = m_listWindow->frameGeometry();
        placed.moveCenter(m_window->frameGeometry().center());
        m_listWindow->move(placed.topLeft());
    } else {
        // An existing window is reloaded before it is shown, raised and activated.
        m_listWindow->LoadList();
    }
    m_listWindow->show();
    m_listWindow->raise();
    m_listWindow->activateWindow();
}
