/*
 * Scans a Jet statement once and copies it, leaving quoted runs untouched and turning each whole
 * word True or False, in any letter case, into 1 or 0.
 */
#include "platform/db/Dialect.h"

#include "platform/db/SqlText.h"

namespace qdb {

namespace {

using SqlText::isWordChar;
using SqlText::skipQuoted;

// Any other word gives an empty text, which the caller takes as "keep the word". For example,
// "TRUE" gives "1", while "Trueish" gives empty.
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
        // A literal, a double-quoted name or a bracketed name is copied whole, so 'True story' or
        // [False] comes out as written.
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
