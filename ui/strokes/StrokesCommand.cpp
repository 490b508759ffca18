#include "ui/strokes/StrokesCommand.h"

#include "core/CmnAppContext.h"
#include "platform/strokes/StrokeFile.h"
#include "platform/ui/EntryViewer.h"
#include "ui/main/EntryCommand.h"
#include "ui/strokes/WinStrokes.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace {

const QString StrokesCaption = QStringLiteral("笔顺");

} // namespace

TStrokesCommand::TStrokesCommand(QWidget *window, qui::EntryViewer *viewer)
    : QObject(window), m_window(window), m_viewer(viewer)
{
    ActionStrokes =
        EntryCommand::addWindowAction(window, StrokesCaption, QKeySequence(Qt::CTRL | Qt::Key_B));
    connect(ActionStrokes, &QAction::triggered, this, &TStrokesCommand::OpenStrokes);

    // In the group the separator before 朗读 opened: the last item of the menu.
    QMenu *menu = viewer->PopupMenuRC();
    miRCStrokes = EntryCommand::addMenuItem(menu, StrokesCaption, ActionStrokes);
    connect(menu, &QMenu::aboutToShow, this, &TStrokesCommand::PopupMenuRCPopup);
    connect(miRCStrokes, &QAction::triggered, this, &TStrokesCommand::OpenStrokes);
    connect(viewer, &qui::EntryViewer::cleared, this, [this] { SetEntry(QString()); });
    window->installEventFilter(this);
}

TStrokesCommand::~TStrokesCommand()
{
    delete m_form; // a window of its own, not a child: it goes with the main window
}

TStrokesForm *TStrokesCommand::Form() const
{
    return m_form;
}

bool TStrokesCommand::eventFilter(QObject *watched, QEvent *event)
{
    // A window of its own must not keep the program running.
    if (watched == m_window && event->type() == QEvent::Close && m_form)
        m_form->close();
    return QObject::eventFilter(watched, event);
}

void TStrokesCommand::SetEntry(const QString &name)
{
    m_name = name;
    if (m_form && m_form->Idiom() != name)
        m_form->Stop();
}

void TStrokesCommand::PopupMenuRCPopup()
{
    miRCStrokes->setEnabled(m_viewer->ItemCount() > 0 && !m_name.isEmpty());
}

void TStrokesCommand::OpenStrokes()
{
    if (m_name.isEmpty())
        return;
    if (!m_form) {
        const QString folder = AppContext ? AppContext->AppPath : QString();
        m_form = new TStrokesForm(qstrokes::StrokeFile::standardFolders(folder));
        m_form->setAttribute(Qt::WA_DeleteOnClose);
        // Over the main window, as the program's other windows open.
        QRect placed = m_form->frameGeometry();
        placed.moveCenter(m_window->frameGeometry().center());
        m_form->move(placed.topLeft());
    }
    m_form->show();
    m_form->raise();
    m_form->activateWindow();
    m_form->ShowIdiom(m_name);
}
