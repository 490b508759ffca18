#include "tools/NumberedPinyin.h"

#include <QStringList>

namespace qcat {

namespace {

// A syllable: letters (with "u:" or "ü" for ü), optionally followed by one tone digit 1-5.
// Returns the empty text for anything else.
QString tonelessSyllable(QStringView token)
{
    if (!token.isEmpty() && token.last() >= QLatin1Char('1') && token.last() <= QLatin1Char('5'))
        token.chop(1);
    QString syllable = token.toString().toLower();
    syllable.replace(QLatin1String("u:"), QLatin1String("v"));
    syllable.replace(QChar(0x00FC), QLatin1Char('v'));
    for (const QChar c : std::as_const(syllable)) {
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return {};
    }
    return syllable;
}

} // namespace

QString NumberedPinyin::toToneless(QStringView numbered)
{
    QStringList syllables;
    const QString words = numbered.toString().simplified();
    for (const QStringView token : QStringView(words).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString syllable = tonelessSyllable(token);
        if (!syllable.isEmpty())
            syllables.append(syllable);
    }
    return syllables.join(QLatin1Char(' '));
}

} // namespace qcat
