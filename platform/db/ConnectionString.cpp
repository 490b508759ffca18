#include "platform/db/ConnectionString.h"

#include <QStringList>

namespace qdb {

namespace {
const QLatin1StringView DataSourceKey("Data Source");
const QLatin1StringView PasswordKey("Jet OLEDB:Database Password");

// The program joins the directory and the file name with a backslash: that last backslash is the
// separator. Any other backslash belongs to a directory's name, an ordinary character here.
QString localPath(const QString &dataSource)
{
    QString path = dataSource;
    const qsizetype separator = path.lastIndexOf(QLatin1Char('\\'));
    if (separator >= 0)
        path[separator] = QLatin1Char('/');
    return path;
}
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
            result.dataSource = localPath(value);
        else if (name.compare(PasswordKey, Qt::CaseInsensitive) == 0)
            result.password = value;
    }
    return result;
}

} // namespace qdb
