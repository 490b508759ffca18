#include "data/WordListExport.h"

#include "data/CatalogueFileGuard.h"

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

// A spreadsheet takes a cell that begins with = + - or @ for a formula, and one that begins with
// a tab or a carriage return may be read so too once they are stripped: with a leading
// apostrophe, as spreadsheet programs' own exports write it, the cell stays text.
QString asSpreadsheetText(const QString &field)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!field.isEmpty() && formulaStarts.contains(field.front()))
        return QLatin1Char('\'') + field;
    return field;
}

QString quotedWhereNeeded(const QString &field, QChar separator, bool alwaysQuote = false)
{
    const bool needsQuotes = alwaysQuote || field.contains(separator) ||
                             field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n'));
    if (!needsQuotes)
        return field;
    QString quoted = field;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    const QChar comma = QLatin1Char(',');
    QStringList written;
    for (const QString &field : fields)
        written.append(quotedWhereNeeded(withUnixBreaks(asSpreadsheetText(field)), comma));
    return written.join(comma);
}

// Anki reads a line that begins with # as a file header or a comment: a first field that
// begins with it is quoted.
QString ankiLine(const QStringList &fields)
{
    const QChar tab = QLatin1Char('\t');
    QStringList written;
    for (const QString &field : fields) {
        const bool opensLine = written.isEmpty() && field.startsWith(QLatin1Char('#'));
        written.append(quotedWhereNeeded(withUnixBreaks(field), tab, opensLine));
    }
    return written.join(tab);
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
            text += ankiLine(fieldsOf(entry)) + QLatin1Char('\n');
        return text.toUtf8();
    }
    const QLatin1String crlf("\r\n");
    text += QChar(0xFEFF) + csvLine(FieldNames()) + crlf;
    for (const WordListEntry &entry : entries)
        text += csvLine(fieldsOf(entry)) + crlf;
    return text.toUtf8();
}

QString WriteFile(const QString &path, const QByteArray &text)
{
    if (const QString refusal = CatalogueFileGuard::RefusalFor(path); !refusal.isEmpty())
        return refusal;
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
