/*
 * Tests the help window: it opens a compiled help file, reuses one window per program, shows
 * messages for unreadable files and missing pages, follows links and contents entries, and hands
 * web links to the desktop. Each test asks HelpWindow::showHelp for the window, then checks its
 * browser and contents tree. The helpers in the anonymous namespace find and click links by their
 * href, and load pictures through the browser. init sends every desktop URL scheme to a
 * UrlCatcher, so no link leaves the test. cleanup deletes the shared window so that each test
 * starts with none.
 */
#include "platform/ui/HelpBrowser.h"
#include "platform/ui/HelpWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using qui::HelpBrowser;
using qui::HelpWindow;

namespace {

// An empty path means the fixture was not built; requireFixture skips on that.
const QString FixtureChm = QStringLiteral(QUORVEL_HELP_FIXTURE_CHM);
const QString CompiledHelpChm = QStringLiteral(QUORVEL_HELP_CHM);

QUrl page(const QString &path)
{
    // Expected page URLs are built through the browser's own helper, so comparisons with source()
    // match its scheme and form.
    return HelpBrowser::pageUrl(path);
}

// Where the link to `href` is drawn, in the browser's viewport; (-1, -1) when the page has none.
QPoint linkPosition(HelpBrowser *browser, const QString &href)
{
    // Walks every fragment of every block and uses the first one whose anchor equals href exactly,
    // so relative hrefs must be given as written in the page.
    QTextDocument *document = browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(document);
            // Aims at the middle character of the fragment, away from its edges; for example, a
            // fragment at position 10 of length 7 puts the cursor at 13.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            browser->setTextCursor(cursor);
            // Scrolls the link into view first, so the returned point lies inside the viewport and
            // a click there lands on it.
            browser->ensureCursorVisible();
            return browser->cursorRect(cursor).center();
        }
    }
    return {-1, -1};
}

bool clickLink(HelpBrowser *browser, const QString &href)
{
    const QPoint position = linkPosition(browser, href);
    // A negative x means the link was not found; returning false lets the caller's QVERIFY fail
    // instead of clicking at a wrong spot.
    if (position.x() < 0)
        return false;
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, position);
    return true;
}

QImage pictureFromBrowser(HelpBrowser *browser, const QString &relativeUrl)
{
    // The relative URL is resolved by the browser against the page it shows, which is how the test
    // checks "../pics" from a subfolder page.
    const QVariant data = browser->loadResource(QTextDocument::ImageResource, QUrl(relativeUrl));
    // Gives a null image when the bytes are missing or are not a picture, so callers can compare
    // the size or test isNull.
    return QImage::fromData(data.toByteArray());
}

int helpWindowCount()
{
    // Counts only top-level HelpWindow widgets; cleanup expects zero, which catches windows that
    // outlive their test.
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<HelpWindow *>(widget) ? 1 : 0;
    return count;
}

} // namespace

// Receives the links that the help hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to the desktop, in order; init empties it before each test.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this slot by the name "open", so it must stay a slot with that name.
    void open(const QUrl &url) { urls.append(url); }
};

class TestHelpWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void oneWindowRaisedWhenAskedAgain();
    void askingAgainKeepsThePageOnShow();
    void unreadableFileGivesMessage_data();
    void unreadableFileGivesMessage();
    void fileOpensWhenAskedAgainAfterFailure();
    void showsDefaultTopicWithContentsAndPictures();
    void followsLinksInsideTheFile();
    void contentsEntryOpensItsPage();
    void backForwardAndHome();
    void missingPageGivesMessage();
    void webLinksGoToTheDesktopOtherSchemesAreIgnored_data();
    void webLinksGoToTheDesktopOtherSchemesAreIgnored();
    void windowGoesWithItsOwner();
    void ownerlessWindowGoesWhenClosed();
    void openHelpDoesNotKeepTheProgramRunning();
    void compiledHelpShowsIndexAndFollowsLink();

private:
    void requireFixture();

    // One temporary folder serves all tests; data rows name their files after their kind, so rows
    // do not clash.
    QTemporaryDir m_dir;
    UrlCatcher m_catcher;
};

void TestHelpWindow::init()
{
    QVERIFY(m_dir.isValid());
    // Sends every scheme to the catcher, so links the help passes on are recorded rather than
    // opened on the desktop.
    for (const char *scheme : {"http", "https", "ftp", "mailto", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "open");
    m_catcher.urls.clear();
}

void TestHelpWindow::cleanup()
{
    for (const char *scheme : {"http", "https", "ftp", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    // Deletes the shared window even when a test failed midway, so the next showHelp starts fresh;
    // deleting a null instance does nothing.
    delete HelpWindow::instance();
    QCOMPARE(helpWindowCount(), 0);
}

void TestHelpWindow::requireFixture()
{
    if (FixtureChm.isEmpty())
        QSKIP("chmcmd was not available to compile the help fixture");
}

void TestHelpWindow::oneWindowRaisedWhenAskedAgain()
{
    requireFixture();
    QWidget owner;
    owner.show();
    HelpWindow *first = HelpWindow::showHelp(FixtureChm, &owner);
    QVERIFY(first);
    QCOMPARE(first->windowTitle(), QStringLiteral("帮助"));
    QVERIFY(first->isWindow());
    QVERIFY(QTest::qWaitForWindowActive(first));

    // Minimizes help and activates the owner, so the second call has to restore and raise the
    // window, not just find it.
    first->showMinimized();
    owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&owner));

    HelpWindow *second = HelpWindow::showHelp(FixtureChm, &owner);
    QCOMPARE(second, first);
    QCOMPARE(HelpWindow::instance(), first);
    QCOMPARE(helpWindowCount(), 1);
    QVERIFY(second->isVisible());
    QVERIFY(!second->isMinimized());
    QVERIFY(QTest::qWaitForWindowActive(second));
}

void TestHelpWindow::askingAgainKeepsThePageOnShow()
{
    requireFixture();
    QWidget owner;
    HelpWindow *window = HelpWindow::showHelp(FixtureChm, &owner);
    window->browser()->setSource(page(QStringLiteral("sub/second.html")));
    // The window stays alive after close while it has an owner, so the same pointer is used again
    // below.
    window->close();
    QVERIFY(!window->isVisible());

    QCOMPARE(HelpWindow::showHelp(FixtureChm, &owner), window);
    QVERIFY(window->isVisible());
    // Reopening must not reload the default topic; the page shown before closing stays.
    QCOMPARE(window->browser()->source(), page(QStringLiteral("sub/second.html")));
}

void TestHelpWindow::unreadableFileGivesMessage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("random bytes") << QStringLiteral("random");
    QTest::newRow("empty file") << QStringLiteral("empty");
    QTest::newRow("web page named .chm") << QStringLiteral("html");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("help file cut short") << QStringLiteral("truncated");
}

void TestHelpWindow::unreadableFileGivesMessage()
{
    QFETCH(QString, kind);
    const QString path = m_dir.filePath(kind + QStringLiteral(".chm"));
    QByteArray content;
    if (kind == QLatin1String("random")) {
        // A fixed seed writes the same bytes each run, so a failure can be repeated.
        QRandomGenerator generator(20240607);
        content.resize(8192);
        for (char &byte : content)
            byte = static_cast<char>(generator.bounded(256));
    } else if (kind == QLatin1String("html")) {
        content = "<html><head><title>x</title></head><body>not help</body></html>";
    } else if (kind == QLatin1String("truncated")) {
        requireFixture();
        QFile fixture(FixtureChm);
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // Keeps only the first 600 bytes of the fixture, so the file begins like a help file but
        // is cut off.
        content = fixture.read(600);
    }
    // The folder case makes a directory with the .chm name; the missing case writes nothing at
    // all.
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(m_dir.path()).mkdir(kind + QStringLiteral(".chm")));
    } else if (kind != QLatin1String("missing")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

    QWidget owner;
    HelpWindow *window = HelpWindow::showHelp(path, &owner);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("帮助"));
    QVERIFY(!window->isHelpFileOpen());
    QCOMPARE(window->browser()->toPlainText(),
             QStringLiteral("无法打开帮助文件：") + QDir::toNativeSeparators(path));
    // On failure the contents pane is hidden and empty, leaving only the message.
    QVERIFY(window->contents()->isHidden());
    QCOMPARE(window->contents()->topLevelItemCount(), 0);
}

void TestHelpWindow::fileOpensWhenAskedAgainAfterFailure()
{
    requireFixture();
    const QString path = m_dir.filePath(QStringLiteral("vestridic.chm"));
    QWidget owner;
    // The first call fails because nothing is at the path yet; the window still comes back for it.
    HelpWindow *window = HelpWindow::showHelp(path, &owner);
    QVERIFY(!window->isHelpFileOpen());

    QVERIFY(QFile::copy(FixtureChm, path));
    // The same window is returned and must now open the file it failed on before.
    QCOMPARE(HelpWindow::showHelp(path, &owner), window);
    QVERIFY(window->isHelpFileOpen());
    QCOMPARE(window->browser()->documentTitle(), QStringLiteral("索引页"));
    QVERIFY(!window->contents()->isHidden());
}

void TestHelpWindow::showsDefaultTopicWithContentsAndPictures()
{
    requireFixture();
    QWidget owner;
    HelpWindow *window = HelpWindow::showHelp(FixtureChm, &owner);
    QVERIFY(window->isHelpFileOpen());
    HelpBrowser *browser = window->browser();
    QCOMPARE(browser->source(), page(QStringLiteral("index.html")));
    QCOMPARE(browser->documentTitle(), QStringLiteral("索引页"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("夹具首页")));

    const QImage picture = pictureFromBrowser(browser, QStringLiteral("pics/dot.xpm"));
    QCOMPARE(picture.size(), QSize(4, 4));

    QTreeWidget *contents = window->contents();
    QVERIFY(!contents->isHidden());
    QCOMPARE(contents->topLevelItemCount(), 2);
    QCOMPARE(contents->topLevelItem(0)->text(0), QStringLiteral("索引页"));
    QCOMPARE(contents->topLevelItem(0)->child(0)->text(0), QStringLiteral("第二页"));
    QCOMPARE(contents->topLevelItem(1)->text(0), QStringLiteral("国标页"));
    // The default topic's entry is selected in the contents tree when the file opens.
    QCOMPARE(contents->currentItem(), contents->topLevelItem(0));
}

void TestHelpWindow::followsLinksInsideTheFile()
{
    requireFixture();
    QWidget owner;
    HelpWindow *window = HelpWindow::showHelp(FixtureChm, &owner);
    HelpBrowser *browser = window->browser();
    // Waits until the window is shown, because clicks need laid-out, visible links.
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Into a subfolder; its picture is found relative to that folder.
    QVERIFY(clickLink(browser, QStringLiteral("sub/second.html")));
    QCOMPARE(browser->source(), page(QStringLiteral("sub/second.html")));
    QCOMPARE(browser->documentTitle(), QStringLiteral("第二页"));
    QCOMPARE(pictureFromBrowser(browser, QStringLiteral("../pics/dot.xpm")).size(), QSize(4, 4));
    // Following a link also moves the contents selection to the matching entry.
    QCOMPARE(window->contents()->currentItem()->text(0), QStringLiteral("第二页"));

    // Back up out of it.
    QVERIFY(clickLink(browser, QStringLiteral("../index.html")));
    QCOMPARE(browser->source(), page(QStringLiteral("index.html")));

    // An anchor on the same page.
    QVERIFY(clickLink(browser, QStringLiteral("#end")));
    QCOMPARE(browser->source(), page(QStringLiteral("index.html#end")));

    // A page in another charset than UTF-8.
    QVERIFY(clickLink(browser, QStringLiteral("gbk.html")));
    QCOMPARE(browser->documentTitle(), QStringLiteral("国标页"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("汉字编码")));
    // None of these links may reach the desktop handlers.
    QVERIFY(m_catcher.urls.isEmpty());
}

void TestHelpWindow::contentsEntryOpensItsPage()
{
    requireFixture();
    QWidget owner;
    HelpWindow *window = HelpWindow::showHelp(FixtureChm, &owner);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTreeWidget *contents = window->contents();
    QTreeWidgetItem *second = contents->topLevelItem(0)->child(0);
    const QRect place = contents->visualItemRect(second);
    QVERIFY(place.isValid());
    // Clicks the nested entry where the tree draws it, so it must be expanded and visible.
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, place.center());
    QCOMPARE(window->browser()->source(), page(QStringLiteral("sub/second.html")));
}

void TestHelpWindow::backForwardAndHome()
{
    requireFixture();
    QWidget owner;
    HelpWindow *window = HelpWindow::showHelp(FixtureChm, &owner);
    HelpBrowser *browser = window->browser();
    // A freshly opened file has no history to go back to.
    QVERIFY(!browser->isBackwardAvailable());
    browser->setSource(page(QStringLiteral("sub/second.html")));
    browser->setSource(page(QStringLiteral("gbk.html")));
    browser->backward();
    QCOMPARE(browser->source(), page(QStringLiteral("sub/second.html")));
    browser->forward();
    QCOMPARE(browser->source(), page(QStringLiteral("gbk.html")));
    // Home returns to the default topic regardless of history position.
    browser->home();
    QCOMPARE(browser->source(), page(QStringLiteral("index.html")));
}

void TestHelpWindow::missingPageGivesMessage()
{
    requireFixture();
    QWidget owner;
    HelpWindow *window = HelpWindow::showHelp(FixtureChm, &owner);
    window->browser()->setSource(page(QStringLiteral("nowhere.html")));
    // The message names the missing page by its path inside the help file, with a leading slash.
    QCOMPARE(window->browser()->toPlainText(), QStringLiteral("找不到帮助页面：/nowhere.html"));
}

void TestHelpWindow::webLinksGoToTheDesktopOtherSchemesAreIgnored_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("toDesktop");
    // Only https goes to the desktop; ftp and mailto handlers are registered too, so an empty list
    // shows the browser did not pass them on.
    QTest::newRow("https") << QStringLiteral("https://example.org/quorvel-help") << true;
    QTest::newRow("ftp") << QStringLiteral("ftp://example.org/quorvel") << false;
    QTest::newRow("mailto") << QStringLiteral("mailto:someone@example.org") << false;
}

void TestHelpWindow::webLinksGoToTheDesktopOtherSchemesAreIgnored()
{
    requireFixture();
    QFETCH(QString, href);
    QFETCH(bool, toDesktop);
    QWidget owner;
    HelpWindow *window = HelpWindow::showHelp(FixtureChm, &owner);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(clickLink(window->browser(), href));
    // Whatever the scheme, the browser stays on its page.
    QCOMPARE(window->browser()->source(), page(QStringLiteral("index.html")));
    QCOMPARE(m_catcher.urls, toDesktop ? QList<QUrl>{QUrl(href)} : QList<QUrl>{});
}

void TestHelpWindow::windowGoesWithItsOwner()
{
    requireFixture();
    auto owner = std::make_unique<QWidget>();
    QPointer<HelpWindow> window = HelpWindow::showHelp(FixtureChm, owner.get());
    QVERIFY(window);
    // Destroying the owner must also destroy the window and clear the shared instance, which the
    // QPointer reveals.
    owner.reset();
    QVERIFY(!window);
    QVERIFY(!HelpWindow::instance());
}

void TestHelpWindow::ownerlessWindowGoesWhenClosed()
{
    requireFixture();
    QPointer<HelpWindow> window = HelpWindow::showHelp(FixtureChm, nullptr);
    QVERIFY(window);
    window->close();
    // Without an owner, closing deletes the window later, so the check waits for that deletion.
    QTRY_VERIFY(!window);
    QVERIFY(!HelpWindow::instance());
}

void TestHelpWindow::openHelpDoesNotKeepTheProgramRunning()
{
    requireFixture();
    QWidget mainWindow;
    mainWindow.show();
    HelpWindow *window = HelpWindow::showHelp(FixtureChm, &mainWindow);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The program's own event loop must end when the main window closes, help open or not.
    // The guard only ends a loop that would otherwise never stop.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    // Closes the main window once exec has started its loop; exec returns 0 only if closing the
    // last window ends the loop, while the guard exits with 1.
    QTimer::singleShot(0, &mainWindow, &QWidget::close);
    QCOMPARE(QApplication::exec(), 0);
}

void TestHelpWindow::compiledHelpShowsIndexAndFollowsLink()
{
    // The full help file is optional in the build; an empty path skips this test.
    if (CompiledHelpChm.isEmpty())
        QSKIP("the help is not built (QUORVEL_BUILD_HELP is OFF)");
    QWidget owner;
    HelpWindow *window = HelpWindow::showHelp(CompiledHelpChm, &owner);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->isHelpFileOpen());
    HelpBrowser *browser = window->browser();
    QCOMPARE(browser->source(), page(QStringLiteral("index.html")));
    QCOMPARE(browser->documentTitle(), QStringLiteral("帮助"));
    QVERIFY(
        !pictureFromBrowser(browser, QStringLiteral("images/imagelist-03-catalog.svg")).isNull());
    QVERIFY(window->contents()->topLevelItemCount() > 0);

    QVERIFY(clickLink(browser, QStringLiteral("search.html")));
    QCOMPARE(browser->source(), page(QStringLiteral("search.html")));
    QCOMPARE(browser->documentTitle(), QStringLiteral("检索成语"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("拼音检索")));
}

// QTEST_MAIN makes the QApplication the widgets need and runs every private slot as a test, with
// init before and cleanup after each.
QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
