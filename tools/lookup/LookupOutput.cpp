/*
 * Renders lookup results as bytes for standard output: entries and chain candidates, each as
 * readable text or as JSON Lines. The text comes from EntryText and ChainRules so that it matches
 * what the program's views show. Each JSON object is written compact and followed by a newline, so
 * it takes exactly one line.
 */
#include "tools/lookup/LookupOutput.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace qlookup {

QByteArray EntriesAsText(const QList<EntryText::Fields> &entries)
{
    QByteArray text;
    for (const EntryText::Fields &entry : entries) {
        // The separator goes before every entry but the first, which leaves one blank line between
        // entries and none at the end.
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

QByteArray ChainAsText(const ChainIdiom &previous, const QList<ChainCandidate> &candidates)
{
    QString text;
    std::optional<ChainLink> group;
    for (const ChainCandidate &candidate : candidates) {
        // Groups are runs of consecutive candidates with the same link, so candidates must arrive
        // ordered by group; a link that reappears later would get a second heading.
        if (candidate.link != group) {
            // No blank line goes before the first heading, because group is still empty then.
            if (group)
                text += QLatin1Char('\n');
            group = candidate.link;
            text += ChainRules::LinkName(candidate.link) + QStringLiteral("：") +
                    ChainRules::GroupDescription(candidate.link, previous) + QLatin1Char('\n');
        }
        text += candidate.idiom.name + QLatin1Char('\t') +
                ChainRules::PinyinShown(candidate.idiom) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray ChainAsJson(const QList<ChainCandidate> &candidates)
{
    QByteArray lines;
    for (const ChainCandidate &candidate : candidates) {
        const QJsonObject object{
            {QStringLiteral("group"), ChainRules::LinkName(candidate.link)},
            {QStringLiteral("name"), candidate.idiom.name},
            {QStringLiteral("pinyin"), ChainRules::PinyinShown(candidate.idiom)}};
        lines += QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    }
    return lines;
}

} // namespace qlookup
