#include "platform/ui/DBMemo.h"

#include "platform/ui/EditKeys.h"
#include "platform/ui/FieldLink.h"

namespace qui {

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    m_link = new FieldLink(
        this, [this] { return toPlainText(); },
        [this](const QString &value) {
            m_showing = true;
            setPlainText(value);
            m_lastText = toPlainText();
            m_showing = false;
        });
    // Text that an input method is still composing is shown, but is no change of the text yet.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = toPlainText();
        if (m_showing || text == m_lastText)
            return;
        m_lastText = text;
        m_link->UserEdited();
    });
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
}

void DBMemo::SetDataSource(DataSource *source)
{
    m_link->SetDataSource(source);
}

void DBMemo::SetDataField(const QString &field)
{
    m_link->SetDataField(field);
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!isReadOnly() && (changesText(event) || newLine) && !m_link->BeginUserEdit()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Chinese arrives through the input method: a committed text starts editing as a typed key
// does, and is dropped (with what was being composed) when the row may not be edited.
void DBMemo::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isReadOnly() && !event->commitString().isEmpty() && !m_link->BeginUserEdit()) {
        QInputMethodEvent nothing;
        QPlainTextEdit::inputMethodEvent(&nothing);
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void DBMemo::insertFromMimeData(const QMimeData *source)
{
    if (m_link->BeginUserEdit())
        QPlainTextEdit::insertFromMimeData(source);
}

} // namespace qui
