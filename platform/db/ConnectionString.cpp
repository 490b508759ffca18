#include "platform/db/ConnectionString.h"

#include <QStringList>

namespace qdb {

namespace {
const QLatin1StringView DataSourceKey("Data Source");
const QLatin1StringView PasswordKey("Jet OLEDB:Database Password");
} // namespace

ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString result;
    const QStringList pieces = text.split(QLatin1Char(';'));
    for (const QString &piece : pieces) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = piece.left(equals).trimmed();
        const QString value = piece.mid(equals + 1);
        if (name.compare(DataSourceKey, Qt::CaseInsensitive) == 0)
            result.dataSource = QString(value).replace(QLatin1Char('\\'), QLatin1Char('/'));
        else if (name.compare(PasswordKey, Qt::CaseInsensitive) == 0)
            result.password = value;
    }
    return result;
}

} // namespace qdb
