/*
 * Keeps at most one help window per process, held in a guarded static pointer, and fills it from a
 * help archive. showHelp creates or reuses the window, reopens the file only when the path changed
 * or the last open failed, and raises it. openHelpFile hands the archive to the HelpBrowser and
 * builds the contents tree from the archive's sitemap, each item holding its page URL under
 * PageRole. The browser's sourceChanged signal drives markCurrentPage, so the tree follows
 * navigation by link, by history or by a click in the contents.
 */
#include "platform/ui/HelpWindow.h"

#include "platform/ui/ChmArchive.h"
#include "platform/ui/ChmContents.h"
#include "platform/ui/HelpBrowser.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qui {

namespace {

QPointer<HelpWindow> &theWindow()
{
    // QPointer turns null when the window is deleted, so the next showHelp builds a fresh one.
    static QPointer<HelpWindow> window;
    return window;
}

constexpr int PageRole = Qt::UserRole;

QToolButton *makeButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

} // namespace

HelpWindow *HelpWindow::showHelp(const QString &chmPath, QWidget *owner)
{
    HelpWindow *window = theWindow();
    if (!window) {
        window = new HelpWindow(owner);
        theWindow() = window;
    }
    // The same file, already open, is left as it is, so the page the user last saw stays on show.
    if (!window->m_helpFileOpen || window->m_helpFile != chmPath)
        window->openHelpFile(chmPath);
    window->bringToFront();
    return window;
}

HelpWindow *HelpWindow::instance()
{
    return theWindow();
}

// No Qt parent: the window is top-level and not kept above the owner; its lifetime is tied to the
// owner by the destroyed connection instead.
HelpWindow::HelpWindow(QWidget *owner) : QWidget(nullptr)
{
    setWindowTitle(QStringLiteral("帮助"));
    // A viewer of its own, as a separate help program would be: it neither stays above the
    // owner nor keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Without an owner, closing deletes the window; with one, closing only hides it.
    setAttribute(Qt::WA_DeleteOnClose, owner == nullptr);
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { delete this; });
    buildLayout();
    resize(760, 540);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::buildLayout()
{
    m_backButton = makeButton(QStringLiteral("后退"), this);
    m_forwardButton = makeButton(QStringLiteral("前进"), this);
    m_homeButton = makeButton(QStringLiteral("首页"), this);
    m_contents = new QTreeWidget(this);
    m_contents->setHeaderHidden(true);
    m_browser = new HelpBrowser(this);
    m_splitter = new QSplitter(this);
    m_splitter->addWidget(m_contents);
    m_splitter->addWidget(m_browser);
    // The browser pane takes all the extra width when the window grows.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({200, 560});

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_backButton);
    buttons->addWidget(m_forwardButton);
    buttons->addWidget(m_homeButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(m_splitter, 1);

    // Both start disabled; the browser's backwardAvailable and forwardAvailable then keep them in
    // step.
    m_backButton->setEnabled(false);
    m_forwardButton->setEnabled(false);
    connect(m_backButton, &QToolButton::clicked, m_browser, &HelpBrowser::backward);
    connect(m_forwardButton, &QToolButton::clicked, m_browser, &HelpBrowser::forward);
    connect(m_homeButton, &QToolButton::clicked, m_browser, &HelpBrowser::home);
    connect(m_browser, &HelpBrowser::backwardAvailable, m_backButton, &QToolButton::setEnabled);
    connect(m_browser, &HelpBrowser::forwardAvailable, m_forwardButton, &QToolButton::setEnabled);
    connect(m_browser, &HelpBrowser::sourceChanged, this, &HelpWindow::markCurrentPage);
    connect(m_contents, &QTreeWidget::itemClicked, this, &HelpWindow::openContentsItem);
    connect(m_contents, &QTreeWidget::itemActivated, this, &HelpWindow::openContentsItem);
}

void HelpWindow::openHelpFile(const QString &chmPath)
{
    m_helpFile = chmPath;
    m_contents->clear();
    // Held here as well as in the browser, because the contents file is read from it below.
    std::shared_ptr<const ChmArchive> archive = ChmArchive::open(chmPath);
    m_helpFileOpen = m_browser->showArchive(archive);
    // m_helpFile still records the path while m_helpFileOpen is false, so showHelp tries the same
    // file again next time.
    if (!m_helpFileOpen) {
        m_browser->showMessage(
            QStringLiteral("无法打开帮助文件：%1").arg(QDir::toNativeSeparators(chmPath)));
        m_contents->hide();
        m_homeButton->setEnabled(false);
        return;
    }
    if (!archive->contentsFile().isEmpty()) {
        if (const std::optional<QByteArray> sitemap = archive->read(archive->contentsFile()))
            fillContents(ChmContents::parse(*sitemap), nullptr);
    }
    m_contents->expandAll();
    m_contents->setVisible(m_contents->topLevelItemCount() > 0);
    m_homeButton->setEnabled(true);
    markCurrentPage(m_browser->source());
}

void HelpWindow::fillContents(const QList<ChmTopic> &topics, QTreeWidgetItem *parent)
{
    for (const ChmTopic &topic : topics) {
        // Top-level topics go straight into the tree and children under their parent; a topic
        // without a local path gets no PageRole data, so clicking it opens nothing.
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
        item->setText(0, topic.name);
        if (!topic.local.isEmpty())
            item->setData(0, PageRole, HelpBrowser::pageUrl(topic.local));
        fillContents(topic.children, item);
    }
}

void HelpWindow::openContentsItem(QTreeWidgetItem *item)
{
    // A null item or an item without a page gives an empty URL and no navigation.
    const QUrl page = item ? item->data(0, PageRole).toUrl() : QUrl();
    if (!page.isEmpty() && m_helpFileOpen)
        m_browser->setSource(page);
}

void HelpWindow::markCurrentPage(const QUrl &pageOnShow)
{
    // The entry of the page on show is selected, whichever way the page was reached.
    QUrl current = pageOnShow;
    // Fragments are dropped on both sides, so showing "a.htm#x" selects the entry for "a.htm"; the
    // first match in tree order wins.
    current.setFragment(QString());
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it) {
        QUrl page = (*it)->data(0, PageRole).toUrl();
        page.setFragment(QString());
        if (!page.isEmpty() && page == current) {
            // The blocker keeps this selection change from emitting the tree's signals.
            const QSignalBlocker blocker(m_contents);
            m_contents->setCurrentItem(*it);
            return;
        }
    }
    // With no entry for the page, nothing in the tree stays selected.
    m_contents->clearSelection();
}

void HelpWindow::bringToFront()
{
    // Clearing the minimized bit brings a minimized window back before it is raised and activated.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

} // namespace qui
