/*
 * Checks the about dialog TAboutDlg: its fixed layout, the texts it fills each time it is shown,
 * closing by OK or Enter, centring on the screen, and what a click on the web address hands to the
 * desktop. The handlers for four URL schemes are pointed at one UrlCatcher for the whole run, so a
 * click is recorded instead of opening a browser. init restores the application title and empties
 * the caught list before every test, because some tests change the title and some clicks add to
 * the list.
 */
#include "ui/dialogs/WinAbout.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>

// Stands for the browser: keeps the addresses the desktop was asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were handed over. init empties it before each test.
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this slot by the name "open" given in initTestCase, so the name and
    // the const QUrl& parameter must stay as they are.
    void open(const QUrl &url) { opened << url; }
};

namespace {

// file and mailto are caught as well, so a click that should not open anything would show up in
// the list instead of launching a program.
const QStringList CaughtSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                   QStringLiteral("file"), QStringLiteral("mailto")};

// Waits for the window to be exposed, so the texts and sizes set when it is shown are in place
// before the checks run.
void showDialog(QDialog &dlg)
{
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
        // Registered once for the run and removed in cleanupTestCase, while m_catcher is still
        // alive.
        for (const QString &scheme : CaughtSchemes)
            QDesktopServices::setUrlHandler(scheme, &m_catcher, "open");
    }

    void cleanupTestCase()
    {
        for (const QString &scheme : CaughtSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    void init()
    {
        // eachOpeningFillsTheTextsAnew leaves the title as "Other"; it is reset here so the tests
        // after it still see "Quorvel".
        QApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
        m_catcher.opened.clear();
    }

    void layout()
    {
        TAboutDlg dlg;
        QCOMPARE(dlg.size(), QSize(298, 181));
        // Equal minimum and maximum sizes mean the user cannot resize the dialog.
        QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
        QCOMPARE(dlg.palette().color(QPalette::Window), QColor(192, 220, 192));
        QCOMPARE(dlg.Panel->geometry(), QRect(8, 8, 281, 137));
        QCOMPARE(dlg.Panel->frameShape(), QFrame::Box);
        QCOMPARE(dlg.Panel->frameShadow(), QFrame::Sunken);
        QCOMPARE(dlg.ProgramIcon->geometry(), QRect(11, 5, 65, 68));
        QVERIFY(dlg.ProgramIcon->hasScaledContents());
        // A 32×32 icon is stretched to fill the 65×68 label because the label scales its contents.
        QCOMPARE(dlg.ProgramIcon->pixmap().size(), QSize(32, 32));

        // The expected rectangles are in the Panel's coordinates, since each label's parent is the
        // Panel.
        const QList<std::pair<QLabel *, QRect>> fixedLabels = {
            {dlg.LabelProduct, {88, 12, 177, 16}},
            {dlg.LabelVersion, {88, 30, 177, 16}},
            {dlg.LabelNotice, {118, 61, 150, 13}},
            {dlg.LabelUnit, {118, 78, 150, 13}}};
        for (const auto &[label, place] : fixedLabels) {
            QCOMPARE(label->parentWidget(), dlg.Panel);
            QCOMPARE(label->geometry(), place);
            QVERIFY(label->font().families().contains(QStringLiteral("幼圆")));
        }
        for (QLabel *title : {dlg.LabelProduct, dlg.LabelVersion}) {
            QCOMPARE(title->font().pixelSize(), 16);
            QVERIFY(title->font().bold());
            QVERIFY(title->font().italic());
            QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        }
        // LabelPhone and LabelWebsite have no fixed rectangle here; their size follows their text,
        // so textsWhenShown checks their position.
        for (QLabel *line : {dlg.LabelNotice, dlg.LabelUnit, dlg.LabelPhone}) {
            QCOMPARE(line->font().pixelSize(), 13);
            QCOMPARE(line->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
        QCOMPARE(dlg.LabelWebsite->font().pixelSize(), 13);
        QVERIFY(dlg.LabelWebsite->font().underline());
        QCOMPARE(dlg.LabelWebsite->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(dlg.LabelWebsite->cursor().shape(), Qt::PointingHandCursor);

        QCOMPARE(dlg.OKButton->geometry(), QRect(214, 150, 75, 25));
        QCOMPARE(dlg.OKButton->text(), QStringLiteral("关闭"));
        QVERIFY(dlg.OKButton->isDefault());
    }

    void textsWhenShown()
    {
        TAboutDlg dlg;
        showDialog(dlg);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("关于 Quorvel"));
        QCOMPARE(dlg.LabelProduct->text(), QStringLiteral("Quorvel"));
        QCOMPARE(dlg.LabelVersion->text(), QStringLiteral("版本：V1.0.0"));
        QCOMPARE(dlg.LabelUnit->text(), QStringLiteral("Dravenko"));
        const QUrl address(dlg.LabelWebsite->text());
        QVERIFY(address.isValid());
        QVERIFY(address.scheme() == QLatin1String("https") ||
                address.scheme() == QLatin1String("http"));
        QCOMPARE(dlg.LabelWebsite->pos(), QPoint(118, 95));
        // The label is sized to its text when the dialog is shown.
        QCOMPARE(dlg.LabelWebsite->size(), dlg.LabelWebsite->sizeHint());
        QVERIFY(!dlg.LabelPhone->text().isEmpty());
        QCOMPARE(dlg.LabelPhone->pos(), QPoint(118, 112));
        QCOMPARE(dlg.LabelPhone->size(), dlg.LabelPhone->sizeHint());
        QVERIFY(!dlg.LabelNotice->text().isEmpty());
        // Labels sized to their text must still end inside the panel.
        for (QLabel *label : {dlg.LabelWebsite, dlg.LabelPhone})
            QVERIFY(label->geometry().right() < dlg.Panel->width());
    }

    // Every opening fills the texts anew, following the application title.
    void eachOpeningFillsTheTextsAnew()
    {
        TAboutDlg dlg;
        showDialog(dlg);
        const QString notice = dlg.LabelNotice->text();
        dlg.hide();
        // Stale texts are set while the dialog is hidden; the next show must overwrite them, while
        // the notice stays as it was.
        dlg.LabelUnit->setText(QStringLiteral("stale"));
        dlg.LabelWebsite->setText(QStringLiteral("stale"));
        QApplication::setApplicationDisplayName(QStringLiteral("Other"));

        showDialog(dlg);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("关于 Other"));
        QCOMPARE(dlg.LabelProduct->text(), QStringLiteral("Other"));
        QCOMPARE(dlg.LabelUnit->text(), QStringLiteral("Dravenko"));
        QCOMPARE(dlg.LabelWebsite->text(), TAboutDlg::WebAddress);
        QCOMPARE(dlg.LabelNotice->text(), notice);
    }

    void closesWithOK_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("click") << false;
        QTest::newRow("Enter") << true;
    }

    void closesWithOK()
    {
        QFETCH(bool, byEnter);
        TAboutDlg dlg;
        showDialog(dlg);
        if (byEnter)
            QTest::keyClick(&dlg, Qt::Key_Return);
        else
            QTest::mouseClick(dlg.OKButton, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void centredOnTheScreen()
    {
        TAboutDlg dlg;
        showDialog(dlg);
        const QPoint screenCentre = dlg.screen()->availableGeometry().center();
        // Two pixels of slack allow for rounding when the frame or the screen has an odd size.
        QVERIFY((dlg.frameGeometry().center() - screenCentre).manhattanLength() <= 2);
    }

    // The address opens in the browser; only web addresses are handed to the desktop.
    void clickOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opened");
        QTest::newRow("our address") << TAboutDlg::WebAddress << true;
        QTest::newRow("http") << QStringLiteral("http://example.org/") << true;
        QTest::newRow("a local file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("mail") << QStringLiteral("mailto:someone@example.org") << false;
        // A bare path has no scheme and must not be handed to the desktop.
        QTest::newRow("no scheme") << QStringLiteral("/usr/bin/xterm") << false;
    }

    void clickOpensOnlyWebAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, opened);
        TAboutDlg dlg;
        showDialog(dlg);
        dlg.LabelWebsite->setText(text);
        // The label is resized to the new text, so the click at its centre lands on it.
        dlg.LabelWebsite->adjustSize();

        QTest::mouseClick(dlg.LabelWebsite, Qt::LeftButton);

        // Either exactly this one address was handed over, or nothing was.
        QCOMPARE(m_catcher.opened, opened ? QList<QUrl>{QUrl(text)} : QList<QUrl>{});
        // A click on the address never closes the dialog.
        QVERIFY(dlg.isVisible());
    }

private:
    UrlCatcher m_catcher;
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
