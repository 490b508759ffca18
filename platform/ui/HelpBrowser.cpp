/*
 * Serves one help archive's pages to QTextBrowser and routes clicked links itself. showArchive
 * installs the archive and a home URL built by pageUrl. loadResource then resolves each request,
 * relative ones against the current source, in the chm scheme and reads its bytes from the
 * archive. followLink hands chm links back to setSource and web links to the desktop, and
 * showMessage drops the archive so later loads return nothing.
 */
#include "platform/ui/HelpBrowser.h"

#include "platform/ui/ChmArchive.h"

#include <QDesktopServices>
#include <QTextDocument>

namespace qui {

HelpBrowser::HelpBrowser(QWidget *parent) : QTextBrowser(parent)
{
    // We decide where each link goes; QTextBrowser would try local files for unknown schemes.
    setOpenLinks(false);
    // With both switched off, every click arrives through anchorClicked at followLink, which alone
    // decides what happens.
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
}

HelpBrowser::~HelpBrowser() = default;

QUrl HelpBrowser::pageUrl(const QString &archivePath)
{
    // Splits at the first '#': "a/b.htm#top" gives path "a/b.htm" and fragment "top"; without a
    // '#' the anchor is empty and no fragment is set.
    const QString path = archivePath.section(QLatin1Char('#'), 0, 0);
    const QString anchor = archivePath.section(QLatin1Char('#'), 1);
    QUrl url;
    url.setScheme(Scheme);
    url.setPath(ChmArchive::cleanPath(path));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

bool HelpBrowser::showArchive(std::shared_ptr<const ChmArchive> archive)
{
    m_archive = std::move(archive);
    m_homeUrl = m_archive && !m_archive->defaultTopic().isEmpty()
                    ? pageUrl(m_archive->defaultTopic())
                    : QUrl();
    // A null archive or one without a default topic is not kept, so loadResource serves nothing
    // from it.
    if (m_homeUrl.isEmpty()) {
        m_archive.reset();
        return false;
    }
    // Clearing on both sides of setSource leaves only the new home page, with back and forward
    // unavailable.
    clearHistory();
    setSource(m_homeUrl);
    clearHistory();
    return true;
}

void HelpBrowser::showMessage(const QString &message)
{
    m_archive.reset();
    m_homeUrl.clear();
    // Emptying the source and the history keeps back and forward from leading to pages of the
    // dropped archive.
    setSource(QUrl());
    clearHistory();
    setHtml(QStringLiteral("<p>%1</p>").arg(message.toHtmlEscaped()));
}

void HelpBrowser::home()
{
    if (!m_homeUrl.isEmpty())
        setSource(m_homeUrl);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!m_archive || url.scheme() != Scheme)
        return {};
    if (std::optional<QByteArray> data = m_archive->read(url.path()))
        return *data; // bytes: QTextBrowser finds an HTML page's charset in its meta tag
    // Only a missing HTML page gets a substitute page naming its path; a missing picture or style
    // sheet loads as nothing.
    return type == QTextDocument::HtmlResource ? missingPage(url) : QVariant();
}

QVariant HelpBrowser::missingPage(const QUrl &url) const
{
    return QStringLiteral("<html><head><title>帮助</title></head><body><p>找不到帮助页面：%1</p>"
                          "</body></html>")
        .arg(url.path().toHtmlEscaped());
}

void HelpBrowser::followLink(const QUrl &url)
{
    // The scheme is compared lower-cased; chm links are ignored once no archive is held, and file,
    // mailto or any other scheme does nothing.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        QDesktopServices::openUrl(url);
    else if (scheme == Scheme && m_archive)
        setSource(url);
}

} // namespace qui
