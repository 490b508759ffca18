#pragma once

// How both dialects read a statement's text: its words and its quoted runs.

#include <QString>

namespace qdb::SqlText {

inline bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Index just past a quoted run that starts at `start` with its opening quote and ends with
// `close`; a doubled closing quote inside stands for itself (not in brackets). An unterminated
// run goes to the end of the text.
inline qsizetype skipQuoted(const QString &sql, qsizetype start, QChar close)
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

} // namespace qdb::SqlText
