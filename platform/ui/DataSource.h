#pragma once

#include "platform/db/ResultSet.h"

#include <QObject>
#include <QPointer>

namespace qui {

// Links one result set to data-aware controls (a data source): raises data change when a result
// set is bound, when its current row changes or when that row's values change, and state change
// whenever the bound set changes its state.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);

    qdb::ResultSet *DataSet() const { return m_dataSet; }
    void SetDataSet(qdb::ResultSet *dataSet);

    // Typing into a bound control starts editing the current row by itself.
    bool AutoEdit = true;

Q_SIGNALS:
    void dataChange();
    void stateChange();
    void dataSetChanged();

private:
    QPointer<qdb::ResultSet> m_dataSet;
    QMetaObject::Connection m_current;
    QMetaObject::Connection m_state;
};

} // namespace qui
