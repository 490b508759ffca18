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

} // namespace qui
