/*
 * Rebinding cuts both relays to the old set before connecting the new one, then announces the new
 * set and, when there is one, its current row.
 */
#include "platform/ui/DataSource.h"

namespace qui {

DataSource::DataSource(QObject *parent) : QObject(parent) {}

void DataSource::SetDataSet(qdb::ResultSet *dataSet)
{
    QObject::disconnect(m_current);
    QObject::disconnect(m_state);
    m_dataSet = dataSet;
    if (dataSet) {
        m_current =
            connect(dataSet, &qdb::ResultSet::currentChanged, this, &DataSource::dataChange);
        m_state = connect(dataSet, &qdb::ResultSet::stateChanged, this, &DataSource::stateChange);
    }
    Q_EMIT dataSetChanged();
    if (dataSet)
        Q_EMIT dataChange();
}

} // namespace qui
