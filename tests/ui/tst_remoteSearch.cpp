/*
 * Tests that running the program with search options in a running window's working folder hands
 * the search to that window's single-instance listener and then exits. Each test builds a
 * catalogue in a fresh temporary folder, shows the main window, and starts a listener whose
 * searchRequested signal is wired to SearchFromOutside. Accepted requests are checked against the
 * window's state and against the lookup tool's printed entry. Refused ones must exit with code 2
 * and leave the window untouched.
 */
#include "platform/base/SearchRequest.h"
#include "platform/ui/EntryViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SingleInstance.h"
#include "tests/support/TestCatalogue.h"
#include "ui/main/WinMain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// `quorvel --search` run as a second process on the working folder of a running window: the
// window searches, and no second copy stays.
class RemoteSearchTest : public QObject
{
    Q_OBJECT

private:
    // Owned here: created in init and deleted in cleanup, after the current directory has moved
    // off it.
    QTemporaryDir *m_dir = nullptr;
    std::unique_ptr<TMainForm> m_window;
    std::unique_ptr<qui::SingleInstance> m_instance;

    // exitCode stays -1 when the child fails to start, times out or does not exit normally.
    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    // Runs a program in the window's folder while the window's event loop goes on.
    Run run(const char *program, const QStringList &arguments) const
    {
        QProcess process;
        process.setWorkingDirectory(m_dir->path());
        process.start(QString::fromUtf8(program), arguments);
        if (!process.waitForStarted(10000))
            return {};
        // Polling through qWaitFor keeps this thread's events processed, which the listener needs
        // in order to answer the child. After 30 seconds the child is killed and reaped, and an
        // empty Run is returned.
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }

    QString entryText() const
    {
        // Selecting all changes the viewer's selection as a side effect; the whole entry text is
        // returned.
        m_window->RichView->SelectAll();
        return m_window->RichView->SelectedText();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Quorvel"));
        // Every message box is answered Ok at once, so no dialog can block a test.
        qui::setAnswerSource([](const qui::MessageRequest &) { return QMessageBox::Ok; });
    }

    void init()
    {
        m_dir = new QTemporaryDir;
        QDir::setCurrent(m_dir->path());
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        m_window = std::make_unique<TMainForm>();
        QVERIFY(m_window->FormCreate());
        m_window->show();
        m_instance = std::make_unique<qui::SingleInstance>();
        // The listener is keyed on the folder path, so a child started in that same folder by run
        // reaches this instance.
        QVERIFY(m_instance->listen(m_dir->path()));
        connect(m_instance.get(), &qui::SingleInstance::searchRequested, m_window.get(),
                [this](const SearchRequest &request) {
                    m_window->SearchFromOutside(request.kind, request.text);
                });
    }

    void cleanup()
    {
        // The listener goes first, so its connection cannot deliver a search while the window is
        // closing.
        m_instance.reset();
        if (m_window)
            m_window->close();
        m_window.reset();
        // The current directory leaves the temporary folder before the folder is deleted.
        QDir::setCurrent(QDir::tempPath());
        delete m_dir;
        m_dir = nullptr;
    }

    // The window takes the kind and the text, searches, and shows the first idiom found as the
    // terminal look-up prints it; the second process ends at once.
    void theRunningWindowSearches_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Kinds follow the options: --search alone gives 0, --pinyin 1 and --meaning 2. The
        // meaning row puts its option after the text, so option order is free.
        QTest::newRow("idiom") << QStringList{u"--search"_qs, u"一心"_qs} << 0 << u"一心"_qs
                               << u"一心二用"_qs;
        QTest::newRow("pinyin") << QStringList{u"--pinyin"_qs, u"--search"_qs, u"yxyy"_qs} << 1
                                << u"yxyy"_qs << u"一心一意"_qs;
        QTest::newRow("meaning") << QStringList{u"--search"_qs, u"形容 认真"_qs, u"--meaning"_qs}
                                 << 2 << u"形容 认真"_qs << u"一丝不苟"_qs;
    }

    void theRunningWindowSearches()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // One item of history; the count check below shows the searched text is not added to it.
        const QStringList history = {u"旧的"_qs};
        m_window->ComboBoxInput->addItems(history);

        const Run program = run(QUORVEL_PROGRAM, arguments);
        QVERIFY2(!program.err.contains("quorvel:"), program.err.constData());
        QCOMPARE(program.exitCode, 0);
        QCOMPARE(m_window->SearchKind, kind);
        QCOMPARE(m_window->ComboBoxInput->currentText(), text);
        QCOMPARE(m_window->ComboBoxInput->count(), 1); // as typed: the history is left alone
        QVERIFY(m_window->ComboBoxInput->isVisible());
        // Section 1 of the entry split on CRLF is its second line, which must begin with the
        // expected idiom.
        QVERIFY2(entryText().section(u"\r\n"_qs, 1, 1).startsWith(shown), qPrintable(entryText()));

        const QStringList kindOption = kind == 1   ? QStringList{u"--pinyin"_qs}
                                       : kind == 2 ? QStringList{u"--meaning"_qs}
                                                   : QStringList();
        // The JSON run is checked only for a clean exit.
        const Run lookup = run(QUORVEL_LOOKUP_TOOL, kindOption + QStringList{u"--json"_qs, text});
        QCOMPARE(lookup.exitCode, 0);
        const Run lookupText = run(QUORVEL_LOOKUP_TOOL, kindOption + QStringList{text});
        // The plain output is cut before the first blank line followed by 词条, keeping only the
        // first entry. The viewer's text, with CRLF turned into LF and one newline appended, must
        // equal it with a newline at its end.
        const QString firstEntry = QString::fromUtf8(lookupText.out).section(u"\n\n词条"_qs, 0, 0);
        QCOMPARE(entryText().replace(u"\r\n"_qs, u"\n"_qs) + u'\n',
                 firstEntry.endsWith(u'\n') ? firstEntry : firstEntry + u'\n');
    }

    // Text from outside is held to what the input box takes.
    void theLimitIsTheInputBoxs()
    {
        QCOMPARE(m_window->ComboBoxInput->lineEdit()->maxLength(), SearchRequest::MaxTextLength);
    }

    // Refused on the command line: the window is not asked and nothing changes.
    void badTextIsRefusedBeforeAskingTheWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Rows: empty text, text one over MaxTextLength, no text at all, and two kinds at once.
        QTest::newRow("empty") << QStringList{u"--search"_qs, QString()};
        QTest::newRow("too long") << QStringList{u"--search"_qs,
                                                 QString(SearchRequest::MaxTextLength + 1, u'y')};
        QTest::newRow("no text") << QStringList{u"--search"_qs};
        QTest::newRow("two kinds")
            << QStringList{u"--pinyin"_qs, u"--meaning"_qs, u"--search"_qs, u"yi"_qs};
    }

    void badTextIsRefusedBeforeAskingTheWindow()
    {
        QFETCH(QStringList, arguments);
        // The window is given a known state, with 才 in the box, so any change made by the child
        // would show.
        m_window->ToolButtonMainItem->trigger();
        m_window->ComboBoxInput->setEditText(u"才"_qs);
        const Run program = run(QUORVEL_PROGRAM, arguments);
        QCOMPARE(program.exitCode, 2);
        // The error may come first or on any later line of stderr.
        QVERIFY2(program.err.startsWith("quorvel: ") || program.err.contains("\nquorvel: "),
                 program.err.constData());
        QCOMPARE(m_window->ComboBoxInput->currentText(), u"才"_qs);
    }
};

QTEST_MAIN(RemoteSearchTest)
#include "tst_remoteSearch.moc"
