#include "StringUtil.h"

namespace {

bool isTrimmedCode(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

void TStringUtil::Split(const QString &text, QChar separator, QStringList &list)
{
    list.clear();
    // What is left of the text is [begin, end): cutting moves begin past a separator, and
    // trimming moves both bounds, without copying the rest of the text each time.
    qsizetype begin = 0;
    qsizetype end = text.size();
    qsizetype found = text.indexOf(separator);
    while (found >= 0 && found < end) {
        list.append(text.mid(begin, found - begin));
        begin = found + 1;
        while (begin < end && isTrimmedCode(text[begin]))
            ++begin;
        while (end > begin && isTrimmedCode(text[end - 1]))
            --end;
        found = text.indexOf(separator, begin);
    }
    if (begin < end)
        list.append(text.mid(begin, end - begin));
}
