#pragma once

#include "platform/ui/DataSource.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

namespace qdb {
class ResultSet;
}

namespace qui {

// Shows the visible rows of the result set bound to a data source, one column per field name.
// Rows arrive packet by packet: the view asks for more (canFetchMore/fetchMore) only as it
// scrolls toward them, and packets the result set fetches by itself (a Next past the rows held)
// appear too.
class DbGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DbGridModel(QObject *parent = nullptr);

    void SetDataSource(DataSource *source);
    DataSource *GetDataSource() const { return m_source; }
    void SetFields(const QStringList &fields);
    qdb::ResultSet *ResultSet() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    // The result set's current row is now this visible row (-1 for none).
    void currentRowChanged(int row);

private:
    void bindResultSet();
    void resetRows();
    void appendRows(int first, int last);
    void currentChanged();

    QPointer<DataSource> m_source;
    QPointer<qdb::ResultSet> m_set;
    QStringList m_fields;
    int m_rowCount = 0;
};

} // namespace qui
