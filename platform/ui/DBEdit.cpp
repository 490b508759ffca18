#include "platform/ui/DBEdit.h"

#include "platform/ui/EditKeys.h"
#include "platform/ui/FieldLink.h"

namespace qui {

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent)
{
    m_link = new FieldLink(
        this, [this] { return text(); }, [this](const QString &value) { setText(value); });
    connect(this, &QLineEdit::textEdited, m_link, &FieldLink::UserEdited);
}

void DBEdit::SetDataSource(DataSource *source)
{
    m_link->SetDataSource(source);
}

void DBEdit::SetDataField(const QString &field)
{
    m_link->SetDataField(field);
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && changesText(event) && !m_link->BeginUserEdit()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Chinese arrives through the input method: a committed text starts editing as a typed key
// does, and is dropped (with what was being composed) when the row may not be edited.
void DBEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isReadOnly() && !event->commitString().isEmpty() && !m_link->BeginUserEdit()) {
        QInputMethodEvent nothing;
        QLineEdit::inputMethodEvent(&nothing);
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

} // namespace qui
