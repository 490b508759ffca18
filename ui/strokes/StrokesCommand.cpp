/*
 * Gives TWindowCommand the 笔顺 caption and Ctrl+B, makes the TStrokesForm on the first request and
 * reuses it until it is closed.
 */
#include "ui/strokes/StrokesCommand.h"

#include "core/CmnAppContext.h"
#include "platform/strokes/StrokeFile.h"
#include "ui/strokes/WinStrokes.h"

TStrokesCommand::TStrokesCommand(QWidget *window, qui::EntryViewer *viewer)
    : TWindowCommand(window, viewer, QStringLiteral("笔顺"), QKeySequence(Qt::CTRL | Qt::Key_B)),
      ActionStrokes(WindowAction()), miRCStrokes(MenuItem())
{
}

TStrokesForm *TStrokesCommand::Form() const
{
    // Null when no form is open, as qobject_cast passes a null pointer through.
    return qobject_cast<TStrokesForm *>(OpenedForm());
}

void TStrokesCommand::EntryChanged()
{
    // Only a different idiom stops the demonstration; the same one leaves it running.
    if (Form() && Form()->Idiom() != EntryName())
        Form()->Stop();
}

void TStrokesCommand::OpenStrokes()
{
    if (EntryName().isEmpty())
        return;
    if (!Form()) {
        // Without an application context, standardFolders gets an empty folder.
        const QString folder = AppContext ? AppContext->AppPath : QString();
        Adopt(new TStrokesForm(qstrokes::StrokeFile::standardFolders(folder)));
    }
    Present();
    Form()->ShowIdiom(EntryName());
}
