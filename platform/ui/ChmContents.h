#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace qui {

// One entry of a help file's table of contents: its title, the page it opens (relative to the
// archive's root, possibly with an anchor; empty for a heading without a page) and the entries
// nested below it.
struct ChmTopic
{
    QString name;
    QString local;
    QList<ChmTopic> children;
};

// Reads the table of contents (.hhc, an HTML "sitemap" of nested <UL> lists of <OBJECT
// type="text/sitemap"> entries). It is forgiving, as help viewers are: unknown tags are skipped,
// an unclosed list ends with the text, and entries without a name are left out.
class ChmContents
{
public:
    [[nodiscard]] static QList<ChmTopic> parse(const QByteArray &sitemap);
};

} // namespace qui
