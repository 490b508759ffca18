#include "platform/db/Dialect.h"

namespace qdb {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Index just past a quoted run that starts at `start` with `open` and ends with `close`; a doubled
// closing quote inside stands for itself.
qsizetype skipQuoted(const QString &sql, qsizetype start, QChar close)
{
    qsizetype i = start + 1;
    while (i < sql.size()) {
        if (sql[i] == close) {
            if (i + 1 < sql.size() && sql[i + 1] == close && close != QLatin1Char(']')) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

QString booleanLiteral(QStringView word)
{
    if (word.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (word.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    return {};
}

} // namespace

QString toSqliteDialect(const QString &jetSql)
{
    QString out;
    out.reserve(jetSql.size());
    qsizetype i = 0;
    while (i < jetSql.size()) {
        const QChar c = jetSql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = skipQuoted(jetSql, i, close);
            out += QStringView(jetSql).mid(i, end - i);
            i = end;
        } else if (isWordChar(c)) {
            qsizetype end = i;
            while (end < jetSql.size() && isWordChar(jetSql[end]))
                ++end;
            const QStringView word = QStringView(jetSql).mid(i, end - i);
            const QString literal = booleanLiteral(word);
            out += literal.isEmpty() ? word.toString() : literal;
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace qdb
