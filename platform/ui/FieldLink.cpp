#include "platform/ui/FieldLink.h"

#include "platform/db/DbError.h"
#include "platform/ui/DataSource.h"

namespace qui {

using qdb::ResultSet;

namespace {
bool isEditing(const ResultSet *set)
{
    return set && set->IsEditing();
}
} // namespace

FieldLink::FieldLink(QObject *parent, std::function<QString()> text,
                     std::function<void(const QString &)> setText)
    : QObject(parent), m_text(std::move(text)), m_setText(std::move(setText))
{
}

void FieldLink::SetDataSource(DataSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::dataChange, this, &FieldLink::showField);
        connect(source, &DataSource::stateChange, this, &FieldLink::showField);
        connect(source, &DataSource::dataSetChanged, this, &FieldLink::bindResultSet);
    }
    bindResultSet();
}

void FieldLink::SetDataField(const QString &field)
{
    m_field = field;
    m_shownRow = -2;
    showField();
}

void FieldLink::bindResultSet()
{
    disconnect(m_updateRecord);
    ResultSet *set = m_source ? m_source->DataSet() : nullptr;
    if (set)
        m_updateRecord = connect(set, &ResultSet::updateRecord, this, &FieldLink::writeField);
    m_dirty = false;
    m_shownRow = -2;
    showField();
}

// A text the user is typing survives notifications about the same row being edited; anything
// else (another row, the edit ended) shows the field anew.
void FieldLink::showField()
{
    const ResultSet *set = m_source ? m_source->DataSet() : nullptr;
    const int row = set ? set->RecNo() : -1;
    const bool editing = isEditing(set);
    const bool sameEdit = editing && m_shownEditing && row == m_shownRow;
    m_shownRow = row;
    m_shownEditing = editing;
    if ((sameEdit && m_dirty) || m_keepingText)
        return;
    m_dirty = false;
    QString text;
    if (set && set->Active() && !m_field.isEmpty() && set->ColumnIndex(m_field) >= 0) {
        const QVariant value = set->FieldValue(m_field);
        text = value.isNull() ? QString() : value.toString();
    }
    if (text != m_text())
        m_setText(text);
}

bool FieldLink::BeginUserEdit()
{
    ResultSet *set = m_source ? m_source->DataSet() : nullptr;
    if (!set || !set->Active() || set->ColumnIndex(m_field) < 0)
        return false;
    if (isEditing(set))
        return true;
    if (!m_source->AutoEdit)
        return false;
    // On an empty set this starts a new row, whose new-record handler may fail: the row is then
    // dropped and the key refused, never an error escaping the key handler.
    try {
        set->Edit();
    } catch (const qdb::Error &) {
        return false;
    }
    return isEditing(set);
}

// Keys start editing before they change the text; every other change by the user (paste, cut,
// delete or undo from the context menu, a middle-click paste, a drop) arrives here afterwards and
// starts editing just the same, keeping the text made. Where editing cannot start, the field is
// shown again: the change is refused, as a key would be.
void FieldLink::UserEdited()
{
    ResultSet *set = m_source ? m_source->DataSet() : nullptr;
    if (!isEditing(set)) {
        m_keepingText = true;
        const bool started = BeginUserEdit();
        m_keepingText = false;
        if (!started) {
            showField();
            return;
        }
    }
    m_dirty = true;
    m_shownRow = set->RecNo();
    m_shownEditing = true;
    set->MarkModified();
}

void FieldLink::writeField()
{
    ResultSet *set = m_source ? m_source->DataSet() : nullptr;
    if (!m_dirty || !isEditing(set))
        return;
    const QString text = m_text();
    const QVariant current = set->FieldValue(m_field);
    // Text that reads as the field already does changes nothing: a null field typed into and
    // erased again stays null.
    if (text == (current.isNull() ? QString() : current.toString())) {
        m_dirty = false;
        return;
    }
    QVariant value = text;
    if (set->KindOf(m_field) == qdb::ColumnKind::Integer || current.typeId() == QMetaType::Int) {
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!text.isEmpty() && !ok)
            throw qdb::Error(QStringLiteral("'%1' is not a valid integer").arg(text));
        value = text.isEmpty() ? QVariant() : QVariant(number);
    }
    m_dirty = false;
    set->SetFieldValue(m_field, value);
}

} // namespace qui
