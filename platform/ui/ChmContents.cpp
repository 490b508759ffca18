/*
 * Turns the bytes of a sitemap into a tree of ChmTopic entries. The bytes are decoded to text,
 * then one regular expression scans only the ul, object and param tags in document order. parse
 * hands each tag to a SitemapBuilder, which keeps a stack of the lists open around the current tag
 * and the entry being filled. Attribute values come from a second expression, and entity
 * references in names and pages are resolved as a param is stored.
 */
#include "platform/ui/ChmContents.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace qui {

namespace {

QString decodeSitemap(const QByteArray &sitemap)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(sitemap);
    // When the encoding found is one the decoder cannot handle, the bytes are read as UTF-8.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder(sitemap);
}

// The value of the first attribute with this name, compared without case, whether double-quoted,
// single-quoted or bare up to a space or '>'; empty when there is none. For ` type="text/sitemap"`
// and name "TYPE" the result is text/sitemap.
QString attribute(const QString &attributes, const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"RX(([A-Za-z_:-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))RX"));
    for (auto it = pattern.globalMatch(attributes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Only one of the three alternatives matched, and capturedStart is -1 for the others, so
        // an empty quoted value still counts as found.
        for (int group = 2; group <= 4; ++group) {
            if (match.capturedStart(group) >= 0)
                return match.captured(group);
        }
    }
    return {};
}

// Numeric references are replaced first in a single pass, decimal or, after x, hexadecimal; a code
// that does not parse, is zero or lies beyond U+10FFFF is dropped together with its reference.
QString decodeEntities(QString text)
{
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QString result;
    qsizetype last = 0;
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        bool ok = false;
        const uint code = match.captured(2).toUInt(&ok, match.captured(1).isEmpty() ? 10 : 16);
        if (ok && code > 0 && code <= 0x10FFFF) {
            const char32_t character = code;
            result += QString::fromUcs4(&character, 1);
        }
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    // Only the named references below are resolved; any other stays as written.
    result.replace(QLatin1String("&lt;"), QLatin1String("<"));
    result.replace(QLatin1String("&gt;"), QLatin1String(">"));
    result.replace(QLatin1String("&quot;"), QLatin1String("\""));
    result.replace(QLatin1String("&#39;"), QLatin1String("'"));
    result.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // &amp; comes last so that "&amp;lt;" ends as "&lt;" and is not turned further into "<".
    result.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return result;
}

// Builds the tree while the tags stream past. Each open list is the children of the entry that
// stood before it, or of the level around it when no entry did.
class SitemapBuilder
{
public:
    // A new list nests under the last entry of the current level; with no entry there yet it
    // reuses that level, so "<ul><ul>" before any entry still fills the root.
    void openList()
    {
        QList<ChmTopic> *level = currentLevel();
        m_levels.append(level->isEmpty() ? level : &level->last().children);
    }
    void closeList()
    {
        // A closing ul with no open list is ignored.
        if (!m_levels.isEmpty())
            m_levels.removeLast();
    }
    void openObject(const QString &type)
    {
        // Only text/sitemap objects become entries; params of any other object are skipped until
        // it closes. Each object starts a fresh entry.
        m_inTopic = type.compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive) == 0;
        m_topic = {};
    }
    void addParam(const QString &name, const QString &value)
    {
        if (!m_inTopic)
            return;
        // An entry may name several pages; the first one is the one it opens.
        if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 && m_topic.name.isEmpty())
            m_topic.name = decodeEntities(value).trimmed();
        else if (name.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0 &&
                 m_topic.local.isEmpty())
            m_topic.local = decodeEntities(value).trimmed();
    }
    void closeObject()
    {
        if (m_inTopic && !m_topic.name.isEmpty())
            currentLevel()->append(m_topic);
        // Cleared so that params after the close are not taken into the next entry.
        m_inTopic = false;
    }
    // Moves the finished tree out of the builder.
    [[nodiscard]] QList<ChmTopic> takeTopics() { return std::move(m_root); }

private:
    // Outside any list, entries go to the root.
    QList<ChmTopic> *currentLevel() { return m_levels.isEmpty() ? &m_root : m_levels.last(); }

    QList<ChmTopic> m_root;
    // Pointers into the tree; safe because a level only grows while it is the innermost one.
    QList<QList<ChmTopic> *> m_levels;
    ChmTopic m_topic;
    bool m_inTopic = false;
};

} // namespace

QList<ChmTopic> ChmContents::parse(const QByteArray &sitemap)
{
    static const QRegularExpression tag(QStringLiteral(R"(<\s*(/?)\s*(ul|object|param)\b([^>]*)>)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString text = decodeSitemap(sitemap);
    SitemapBuilder builder;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Group 1 holds the slash of a closing tag.
        const bool closing = !match.captured(1).isEmpty();
        const QString name = match.captured(2).toLower();
        const QString attributes = match.captured(3);
        // A closing param tag falls through every branch and is ignored.
        if (name == QLatin1String("ul") && closing)
            builder.closeList();
        else if (name == QLatin1String("ul"))
            builder.openList();
        else if (name == QLatin1String("object") && closing)
            builder.closeObject();
        else if (name == QLatin1String("object"))
            builder.openObject(attribute(attributes, QStringLiteral("type")));
        else if (!closing)
            builder.addParam(attribute(attributes, QStringLiteral("name")),
                             attribute(attributes, QStringLiteral("value")));
    }
    return builder.takeTopics();
}

} // namespace qui
