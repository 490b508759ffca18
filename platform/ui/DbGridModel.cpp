/*
 * Keeps a table model in step with the result set bound to a data source. bindResultSet follows
 * the source to its current set and listens for appended rows, resets, moves and state changes.
 * The row count comes from the set's visible rows and grows only by appends that continue where
 * the model stopped. Every change of the current row repaints that row and tells the grid which
 * row to select.
 */
#include "platform/ui/DbGridModel.h"

#include "platform/db/ResultSet.h"
#include "platform/ui/DataSource.h"

namespace qui {

using qdb::ResultSet;

DbGridModel::DbGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void DbGridModel::SetDataSource(DataSource *source)
{
    // All connections from the old source to this model are cut, so it no longer follows that
    // source's set changes.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &DataSource::dataSetChanged, this, &DbGridModel::bindResultSet);
    bindResultSet();
}

void DbGridModel::SetFields(const QStringList &fields)
{
    beginResetModel();
    m_fields = fields;
    endResetModel();
}

ResultSet *DbGridModel::ResultSet() const
{
    return m_set;
}

void DbGridModel::bindResultSet()
{
    if (m_set)
        disconnect(m_set, nullptr, this, nullptr);
    // No source, or a source without a set, leaves the model with no rows.
    m_set = m_source ? m_source->DataSet() : nullptr;
    if (m_set) {
        connect(m_set, &ResultSet::rowsAppended, this, &DbGridModel::appendRows);
        connect(m_set, &ResultSet::rowsReset, this, &DbGridModel::resetRows);
        connect(m_set, &ResultSet::currentChanged, this, &DbGridModel::currentChanged);
        // A state change is handled as a move: the current row is repainted and reselected.
        connect(m_set, &ResultSet::stateChanged, this, &DbGridModel::currentChanged);
    }
    resetRows();
    currentChanged();
}

void DbGridModel::resetRows()
{
    beginResetModel();
    // An inactive set shows no rows.
    m_rowCount = m_set && m_set->Active() ? m_set->VisibleCount() : 0;
    endResetModel();
}

void DbGridModel::appendRows(int first, int last)
{
    // With 50 rows known, rows 50 to 99 are inserted and the count becomes 100; a packet reported
    // as 60 to 99 resets the whole model instead.
    if (first != m_rowCount) { // not a plain append of what the view knows: start over
        resetRows();
        return;
    }
    beginInsertRows({}, first, last);
    m_rowCount = last + 1;
    endInsertRows();
}

void DbGridModel::currentChanged()
{
    const int row = m_set ? m_set->RecNo() : -1;
    if (row >= 0 && row < m_rowCount && !m_fields.isEmpty()) // no cell to repaint without fields
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    // A current row beyond the rows counted so far is reported as -1, so the grid selects nothing.
    Q_EMIT currentRowChanged(row < m_rowCount ? row : -1);
}

int DbGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DbGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DbGridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !m_set || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QVariant value = m_set->ValueAt(index.row(), m_fields.at(index.column()));
    // A null value shows as an empty cell; any other value is shown as its text.
    return value.isNull() ? QVariant() : QVariant(value.toString());
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_fields.size())
        return m_fields.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DbGridModel::canFetchMore(const QModelIndex &parent) const
{
    if (parent.isValid())
        return false;
    return m_set && m_set->CanFetchMore();
}

void DbGridModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_set)
        return;
    m_set->FetchMore(); // its rowsAppended signal adds the rows
}

} // namespace qui
