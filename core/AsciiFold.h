#pragma once

#include <QByteArray>
#include <QString>

// SQL's LIKE, the pinyin matcher and the server's expressions all fold the case of the ASCII
// letters A-Z and of nothing else: one fold, so that they never disagree on what is the same text.
namespace AsciiFold {

[[nodiscard]] constexpr char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

[[nodiscard]] constexpr char16_t lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

[[nodiscard]] inline QByteArray lower(QByteArray bytes)
{
    for (char &c : bytes)
        c = lower(c);
    return bytes;
}

[[nodiscard]] inline QString lower(QString text)
{
    for (QChar &c : text)
        c = QChar(lower(char16_t(c.unicode())));
    return text;
}

} // namespace AsciiFold
