#include "platform/db/ConnectionString.h"

#include <QStringList>

namespace qdb {

namespace {
const QLatin1StringView DataSourceKey("Data Source");
const QLatin1StringView PasswordKey("Jet OLEDB:Database Password");
const QLatin1StringView ServerKey("Server");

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

// The value that starts at `start`, and the index of the ";" that ends it (or the text's end).
std::pair<QString, qsizetype> readValue(const QString &text, qsizetype start)
{
    const QChar quote = start < text.size() ? text[start] : QChar();
    if (quote != QLatin1Char('"') && quote != QLatin1Char('\'')) {
        qsizetype end = text.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            end = text.size();
        return {text.mid(start, end - start), end};
    }
    QString value;
    qsizetype at = start + 1;
    while (at < text.size()) {
        if (text[at] == quote) {
            if (at + 1 < text.size() && text[at + 1] == quote) {
                value += quote;
                at += 2;
                continue;
            }
            ++at;
            break;
        }
        value += text[at++];
    }
    qsizetype end = text.indexOf(QLatin1Char(';'), at);
    return {value, end < 0 ? text.size() : end};
}
} // namespace

// A value in quotes (" or ') runs to the closing quote, a doubled quote standing for itself, so
// that it may hold ";"; any other value runs to the next ";".
ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString result;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype equals = text.indexOf(QLatin1Char('='), at);
        const qsizetype pieceEnd = text.indexOf(QLatin1Char(';'), at);
        if (equals < 0 || (pieceEnd >= 0 && pieceEnd < equals)) { // a piece without "="
            if (pieceEnd < 0)
                break;
            at = pieceEnd + 1;
            continue;
        }
        const QString name = text.mid(at, equals - at).trimmed();
        const auto [value, end] = readValue(text, equals + 1);
        if (name.compare(DataSourceKey, Qt::CaseInsensitive) == 0)
            result.dataSource = localPath(value);
        else if (name.compare(PasswordKey, Qt::CaseInsensitive) == 0)
            result.password = value;
        else if (name.compare(ServerKey, Qt::CaseInsensitive) == 0)
            result.server = value.trimmed();
        at = end + 1;
    }
    return result;
}

QString ConnectionString::quotedValue(const QString &value)
{
    if (!value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('"')) &&
        !value.startsWith(QLatin1Char('\'')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace qdb
