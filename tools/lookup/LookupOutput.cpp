#include "tools/lookup/LookupOutput.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace qlookup {

QByteArray EntriesAsText(const QList<EntryText::Fields> &entries)
{
    QByteArray text;
    for (const EntryText::Fields &entry : entries) {
        if (!text.isEmpty())
            text += '\n';
        text += EntryText::PlainText(entry, QStringLiteral("\n")).toUtf8() + '\n';
    }
    return text;
}

QByteArray EntriesAsJson(const QList<EntryText::Fields> &entries)
{
    QByteArray lines;
    for (const EntryText::Fields &entry : entries) {
        const QJsonObject object{{QStringLiteral("name"), entry.name},
                                 {QStringLiteral("pinyin"), entry.pinyin},
                                 {QStringLiteral("explanation"), entry.description},
                                 {QStringLiteral("category"), entry.category},
                                 {QStringLiteral("example"), entry.example}};
        lines += QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    }
    return lines;
}

} // namespace qlookup
