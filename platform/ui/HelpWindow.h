#pragma once

#include <QString>
#include <QWidget>

class QSplitter;
class QUrl;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qui {

class HelpBrowser;
struct ChmTopic;

// The program's help viewer: one top-level window titled "帮助" that shows a compiled help file
// (.chm), with the file's table of contents on the left and back, forward and home buttons. There
// is at most one such window in the process: asking for help again brings that window to the
// front. A help file that is missing or cannot be read gives a short message in the window,
// never an error of the program.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // Shows the help file in the one help window, creating the window on first use, and raises
    // and activates it. The window lives until `owner` is destroyed (or, without an owner, until
    // it is closed); closing it only hides it, and the next request shows the page it had.
    // A request for another file, or after the file could not be opened, opens the file anew.
    static HelpWindow *showHelp(const QString &chmPath, QWidget *owner);

    // The help window, or null when none exists.
    [[nodiscard]] static HelpWindow *instance();

    ~HelpWindow() override;

    [[nodiscard]] QString helpFile() const { return m_helpFile; }
    [[nodiscard]] bool isHelpFileOpen() const { return m_helpFileOpen; }
    [[nodiscard]] HelpBrowser *browser() const { return m_browser; }
    [[nodiscard]] QTreeWidget *contents() const { return m_contents; }

private:
    explicit HelpWindow(QWidget *owner);

    void buildLayout();
    void openHelpFile(const QString &chmPath);
    void fillContents(const QList<ChmTopic> &topics, QTreeWidgetItem *parent);
    void openContentsItem(QTreeWidgetItem *item);
    void markCurrentPage(const QUrl &pageOnShow);
    void bringToFront();

    HelpBrowser *m_browser = nullptr;
    QTreeWidget *m_contents = nullptr;
    QSplitter *m_splitter = nullptr;
    QToolButton *m_backButton = nullptr;
    QToolButton *m_forwardButton = nullptr;
    QToolButton *m_homeButton = nullptr;
    QString m_helpFile;
    bool m_helpFileOpen = false;
};

} // namespace qui
