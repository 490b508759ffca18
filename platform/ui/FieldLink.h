#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace qui {

class DataSource;

// What a data-aware editor shares with the data source: it shows one field of the current row,
// starts editing when the user types (AutoEdit), and writes its text into the field when the
// row is posted, if the user changed it.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    FieldLink(QObject *parent, std::function<QString()> text,
              std::function<void(const QString &)> setText);

    void SetDataSource(DataSource *source);
    DataSource *GetDataSource() const { return m_source; }
    void SetDataField(const QString &field);
    QString DataField() const { return m_field; }

    // Called before a key changes the text: enters the edit state when the data source allows.
    // False when the text may not change (no data set, or not editable).
    bool BeginUserEdit();
    // Called after the user changed the text: starts editing when the row is not being edited
    // yet, or shows the field again when it cannot be.
    void UserEdited();
    bool Dirty() const { return m_dirty; }

private:
    void bindResultSet();
    void showField();
    void writeField();

    DataSource *m_source = nullptr;
    QString m_field;
    std::function<QString()> m_text;
    std::function<void(const QString &)> m_setText;
    bool m_dirty = false;
    int m_shownRow = -2;
    bool m_shownEditing = false;
    bool m_keepingText = false; // editing starts after the user's change: keep what was made
    QMetaObject::Connection m_updateRecord;
};

} // namespace qui
