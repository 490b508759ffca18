#include "platform/ui/DBGrid.h"

#include "platform/db/ResultSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbGridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <exception>

namespace qui {

using qdb::ResultSet;

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), m_model(new DbGridModel(this))
{
    setModel(m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_model, &DbGridModel::currentRowChanged, this, &DBGrid::followCurrentRow);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        followCurrentRow(m_model->ResultSet() ? m_model->ResultSet()->RecNo() : -1);
    });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        QMetaObject::invokeMethod(this, &DBGrid::keepCurrentRowInView, Qt::QueuedConnection);
    });
}

void DBGrid::SetDataSource(DataSource *source)
{
    m_model->SetDataSource(source);
}

DataSource *DBGrid::GetDataSource() const
{
    return m_model->GetDataSource();
}

void DBGrid::SetFields(const QStringList &fields)
{
    m_model->SetFields(fields);
}

void DBGrid::followCurrentRow(int row)
{
    if (m_syncing)
        return;
    const QScopedValueRollback syncing(m_syncing, true);
    if (row < 0) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    } else {
        const QModelIndex target = m_model->index(row, 0);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
        scrollTo(target);
    }
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    ResultSet *set = m_model->ResultSet();
    if (m_syncing || !set || !current.isValid())
        return;
    // Posting or dropping a pending row may have moved the rows, and storing it may have failed
    // (the set then stays on it): either way the view goes where the set stands.
    std::exception_ptr failure;
    {
        const QScopedValueRollback syncing(m_syncing, true);
        try {
            set->MoveTo(current.row());
        } catch (...) {
            failure = std::current_exception();
        }
    }
    followCurrentRow(set->RecNo());
    if (failure)
        std::rethrow_exception(failure);
}

// Dragging or clicking the scroll bar moves the current row along, as a data grid does.
void DBGrid::keepCurrentRowInView()
{
    ResultSet *set = m_model->ResultSet();
    if (!set || set->RecNo() < 0)
        return;
    const int top = rowAt(0);
    const int bottom = rowAt(viewport()->height() - 1);
    const int row = set->RecNo();
    if (top >= 0 && row < top)
        set->MoveTo(top);
    else if (bottom >= 0 && row > bottom)
        set->MoveTo(bottom);
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    ResultSet *set = m_model->ResultSet();
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        if (set && set->Active() && !set->IsEmpty() && ConfirmDelete && ConfirmDelete())
            set->Delete();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The view selects the row under the mouse also after it made that row current (on a press, a
// drag and a release); when making it current posted or dropped a pending row, the rows moved in
// between, and another record is under the mouse.
bool DBGrid::viewportEvent(QEvent *event)
{
    const bool handled = QTableView::viewportEvent(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        selectWhereTheSetStands();
        break;
    default:
        break;
    }
    return handled;
}

void DBGrid::selectWhereTheSetStands()
{
    const ResultSet *set = m_model->ResultSet();
    const int row = set ? set->RecNo() : -1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (currentIndex().row() != row || selected.size() != 1 || selected.first().row() != row)
        followCurrentRow(row);
}

void DBGrid::focusOutEvent(QFocusEvent *event)
{
    ResultSet *set = m_model->ResultSet();
    if (DropUntouchedInsertOnExit && set && set->GetState() == ResultSet::State::Insert &&
        !set->Modified())
        set->Cancel();
    QTableView::focusOutEvent(event);
}

} // namespace qui
