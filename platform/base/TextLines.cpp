/*
 * Splits text into lines after turning CR LF and lone CR into LF.
 */
#include "platform/base/TextLines.h"

namespace qbase {

QStringList SplitLines(const QString &text)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    QStringList lines = normalised.split(u'\n');
    // "a\nb\n" gives ["a", "b"]; "\n" gives [""].
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace qbase
