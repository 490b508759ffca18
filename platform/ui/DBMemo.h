#pragma once

#include <QPlainTextEdit>

namespace qui {

class DataSource;
class FieldLink;

// A multi-line edit bound to one field of a data source's current row.
class DBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

    void SetDataSource(DataSource *source);
    void SetDataField(const QString &field);
    FieldLink *Link() const { return m_link; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    FieldLink *m_link = nullptr;
    bool m_showing = false;
    QString m_lastText; // the text as last shown or changed, without text being composed
};

} // namespace qui
