#pragma once

#include <QLineEdit>

namespace qui {

class DataSource;
class FieldLink;

// A line edit bound to one field of a data source's current row.
class DBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    void SetDataSource(DataSource *source);
    void SetDataField(const QString &field);
    FieldLink *Link() const { return m_link; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    FieldLink *m_link = nullptr;
};

} // namespace qui
