#pragma once

#include <QTableView>
#include <functional>

namespace qui {

class DataSource;
class DbGridModel;

// A data-bound grid: a table view over a DbGridModel whose selected row and the result set's
// current row follow each other both ways (mouse, keyboard, scroll bar, moves of the set).
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    void SetDataSource(DataSource *source);
    DataSource *GetDataSource() const;
    void SetFields(const QStringList &fields);
    DbGridModel *Model() const { return m_model; }

    // Ctrl+Delete deletes the current row after this question says yes; unset, it does nothing.
    std::function<bool()> ConfirmDelete;
    // An untouched new row is dropped when the grid loses the focus.
    bool DropUntouchedInsertOnExit = false;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void followCurrentRow(int row);
    void selectWhereTheSetStands();
    void keepCurrentRowInView();

    DbGridModel *m_model = nullptr;
    bool m_syncing = false;
};

} // namespace qui
