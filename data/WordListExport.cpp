#include "data/WordListExport.h"

#include <QSaveFile>

namespace WordListExport {

namespace {

QStringList fieldsOf(const WordListEntry &entry)
{
    return {entry.itemName, entry.reading, entry.description, entry.category, entry.example};
}

// Line breaks inside a field are written as LF: Anki and spreadsheets both read it, and the text
// stays the same whichever way it was typed.
QString withUnixBreaks(QString field)
{
    field.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    field.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return field;
}

QString quotedWhereNeeded(const QString &field, QChar separator)
{
    const bool needsQuotes = field.contains(separator) || field.contains(QLatin1Char('"')) ||
                             field.contains(QLatin1Char('\n'));
    if (!needsQuotes)
        return field;
    QString quoted = field;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString line(const QStringList &fields, QChar separator)
{
    QStringList written;
    for (const QString &field : fields)
        written.append(quotedWhereNeeded(withUnixBreaks(field), separator));
    return written.join(separator);
}

} // namespace

QStringList FieldNames()
{
    return {QStringLiteral("成语"), QStringLiteral("拼音"), QStringLiteral("解释"),
            QStringLiteral("分类"), QStringLiteral("例句")};
}

QByteArray Text(const QList<WordListEntry> &entries, Format format)
{
    QString text;
    if (format == Format::Anki) {
        const QChar tab = QLatin1Char('\t');
        text += QStringLiteral("#separator:tab\n#html:false\n#columns:") + FieldNames().join(tab) +
                QLatin1Char('\n');
        for (const WordListEntry &entry : entries)
            text += line(fieldsOf(entry), tab) + QLatin1Char('\n');
        return text.toUtf8();
    }
    const QChar comma = QLatin1Char(',');
    const QLatin1String crlf("\r\n");
    text += QChar(0xFEFF) + line(FieldNames(), comma) + crlf;
    for (const WordListEntry &entry : entries)
        text += line(fieldsOf(entry), comma) + crlf;
    return text.toUtf8();
}

QString WriteFile(const QString &path, const QByteArray &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(text) != text.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace WordListExport
