#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <memory>

namespace qui {

class ChmArchive;

// Shows the pages of one compiled help file. Pages, style sheets and pictures all come out of the
// archive; links between pages stay inside it, web links (http, https) go to the desktop's
// browser, and every other link is ignored, so that a help page can neither open local files nor
// start programs.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget *parent = nullptr);
    ~HelpBrowser() override;

    // Pages are addressed as "chm:/path/in/archive.html"; relative links resolve against them.
    static inline const QString Scheme = QStringLiteral("chm");
    [[nodiscard]] static QUrl pageUrl(const QString &archivePath);

    // Takes the archive and shows its default topic; false, with nothing shown, when the archive
    // has no page to show.
    [[nodiscard]] bool showArchive(std::shared_ptr<const ChmArchive> archive);

    // Drops the archive and shows a short message instead of a page.
    void showMessage(const QString &message);

    [[nodiscard]] QUrl homeUrl() const { return m_homeUrl; }

    QVariant loadResource(int type, const QUrl &name) override;

public Q_SLOTS:
    void home() override;

private:
    void followLink(const QUrl &url);
    [[nodiscard]] QVariant missingPage(const QUrl &url) const;

    std::shared_ptr<const ChmArchive> m_archive;
    QUrl m_homeUrl;
};

} // namespace qui
