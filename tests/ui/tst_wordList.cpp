/*
 * Drives the word list through a main window from startActiveWindow. Ctrl+D and the rich view's
 * popup item add or take out the shown idiom, and Ctrl+L opens the list window. Each check reads
 * the stored list back through TWordList rather than trusting the widgets. init builds a fresh
 * catalogue from basic.tsv in a new temporary directory made current. initTestCase installs an
 * answer source that records every message text and answers Yes/No questions with m_answer, so a
 * test sets m_answer before the click that asks.
 */
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/DBAWordList.h"
#include "platform/ui/EntryViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/support/TestCatalogue.h"
#include "tests/ui/SpeechTestSupport.h"
#include "ui/main/EntryWordList.h"
#include "ui/main/WinMain.h"
#include "ui/wordlist/WinWordList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// The word list in the real main window and its own window, on basic.tsv.
class WordListTest : public QObject
{
    Q_OBJECT

private:
    // Created in init and deleted in cleanup, so each test starts from its own catalogue.
    QTemporaryDir *m_dir = nullptr;
    QStringList m_messages;
    // Reply to every Yes/No question; init resets it to Yes.
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;

    // A new TWordList on the application's current connection at each call, so reads see what the
    // window has just stored.
    static TWordList list() { return TWordList(AppContext->Connection->ADOConnection); }
    static QStringList listed()
    {
        QStringList names;
        // A failed read gives an empty list here, so it compares the same as an empty word list.
        const std::optional<QList<WordListEntry>> entries = list().Entries();
        for (const WordListEntry &entry : entries.value_or(QList<WordListEntry>()))
            names << entry.itemName;
        return names;
    }
    // Each top-level row as its first column, a space, then its second column, e.g. "一心一意 yi xin
    // yi yi".
    static QStringList rowsOf(const QTreeWidget &tree)
    {
        QStringList rows;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            rows << tree.topLevelItem(i)->text(0) + QLatin1Char(' ') +
                        tree.topLevelItem(i)->text(1);
        return rows;
    }
    static void showIdiom(TMainForm &window, const QString &name)
    {
        // Only the name matters to these tests; the reading is fixed and the remaining arguments
        // are left empty.
        window.ShowEntry(name, QStringLiteral("pin yin"), {}, {}, {});
    }
    static QString menuText(TMainForm &window)
    {
        // Emitting aboutToShow stands in for opening the menu, so the item's caption and enabled
        // state are brought up to date before they are read.
        Q_EMIT window.RichView->PopupMenuRC()->aboutToShow();
        return window.WordList->miRCWordList->isEnabled() ? window.WordList->miRCWordList->text()
                                                          : QStringLiteral("(disabled)");
    }
    TWordListForm *openList(TMainForm &window)
    {
        // Callers check the result for null, since ListWindow is only set once the shortcut has
        // opened the list.
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        return window.WordList->ListWindow();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Quorvel"));
        // Records every message and answers Yes/No requests with m_answer; any other kind of
        // request gets Ok.
        qui::setAnswerSource([this](const qui::MessageRequest &request) {
            m_messages << request.text;
            return request.kind == qui::MessageKind::YesNo ? m_answer : QMessageBox::Ok;
        });
    }
    void init()
    {
        m_dir = new QTemporaryDir;
        // Relative paths then resolve inside the temporary directory.
        QDir::setCurrent(m_dir->path());
        m_messages.clear();
        m_answer = QMessageBox::Yes;
        // build returns an empty result when the catalogue could not be made.
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
    }
    void cleanup()
    {
        // The current directory is moved out before the temporary directory is deleted.
        QDir::setCurrent(QDir::tempPath());
        delete m_dir;
        m_dir = nullptr;
    }

    // The item follows 朗读 without a separator of its own (成语接龙 comes after it), says what it
    // will do and is there only with an idiom shown.
    void ctrlDAddsAndTakesOut()
    {
        auto window = startActiveWindow();
        QVERIFY(window);
        QStringList captions;
        for (QAction *action : window->RichView->PopupMenuRC()->actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Only the first five actions are compared; each separator is written as "-".
        QCOMPARE(captions.mid(0, 5), QStringList({"全选", "复制", "-", "朗读", "加入生词本"}));

        window->RichView->Clear();
        // With nothing shown the item is disabled, and Ctrl+D must then store nothing.
        QCOMPARE(menuText(*window), QStringLiteral("(disabled)"));
        QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(listed().isEmpty());

        showIdiom(*window, QStringLiteral("绿水青山"));
        QCOMPARE(menuText(*window), QStringLiteral("加入生词本"));
        QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(listed(), QStringList({"绿水青山"}));
        QCOMPARE(menuText(*window), QStringLiteral("移出生词本"));
        showIdiom(*window, QStringLiteral("一心一意"));
        // Triggering the menu item does the same as Ctrl+D: the second idiom is appended after the
        // first.
        window->WordList->miRCWordList->trigger();
        QCOMPARE(listed(), QStringList({"绿水青山", "一心一意"}));
        showIdiom(*window, QStringLiteral("绿水青山"));
        QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(listed(), QStringList({"一心一意"}));
        // Adding and taking out raise no message at all.
        QVERIFY(m_messages.isEmpty());

        // An entry whose idiom the catalogue does not hold is said so, and nothing is added.
        showIdiom(*window, QStringLiteral("并无此词"));
        QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(listed(), QStringList({"一心一意"}));
    }

    void windowListsShowsAndRemoves()
    {
        auto window = startActiveWindow();
        QVERIFY(window);
        // The ids are passed to Add as they stand; the expected tree rows below follow this
        // insertion order.
        for (const auto &[id, name] :
             QList<std::pair<int, QString>>{{4, QStringLiteral("绿水青山")},
                                            {1, QStringLiteral("一心一意")},
                                            {5, QStringLiteral("高山流水")}})
            QVERIFY(list().Add(id, name));
        TWordListForm *form = openList(*window);
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("生词本"));
        QCOMPARE(rowsOf(*form->TreeWords),
                 QStringList({"绿水青山 lv shui qing shan", "一心一意 yi xin yi yi",
                              "高山流水 gao shan liu shui"}));
        QVERIFY(form->RichView->ItemCount() > 0); // the first one's entry
        form->RadioButtonPinyin->click();
        // Sorted by reading, "gao" comes before "lv" and "yi".
        QCOMPARE(rowsOf(*form->TreeWords).first(), QStringLiteral("高山流水 gao shan liu shui"));

        // After the reading sort the rows are gao, lv, yi, so index 2 is this idiom.
        form->TreeWords->setCurrentItem(form->TreeWords->topLevelItem(2)); // 一心一意
        QTest::keyClick(form->TreeWords, Qt::Key_Delete);
        QCOMPARE(listed(), QStringList({"绿水青山", "高山流水"}));
        QCOMPARE(form->TreeWords->topLevelItemCount(), 2);

        // Ctrl+D in the main window shows in the open list.
        showIdiom(*window, QStringLiteral("一心一意"));
        QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
        // The open list picks up the addition without being reopened.
        QCOMPARE(form->TreeWords->topLevelItemCount(), 3);

        // Answering No keeps all three; answering Yes empties the list and disables the buttons
        // that need a row.
        m_answer = QMessageBox::No;
        form->ButtonClear->click();
        QCOMPARE(listed().size(), 3);
        m_answer = QMessageBox::Yes;
        form->ButtonClear->click();
        QVERIFY(listed().isEmpty());
        QCOMPARE(form->TreeWords->topLevelItemCount(), 0);
        QVERIFY(!form->ButtonRemove->isEnabled());
        QVERIFY(!form->ButtonExportAnki->isEnabled());
        QCOMPARE(form->RichView->ItemCount(), 0);
    }

    void windowExportsAndRestores()
    {
        auto window = startActiveWindow();
        QVERIFY(window);
        QVERIFY(list().Add(1, QStringLiteral("一心一意")));
        TWordListForm *form = openList(*window);
        QVERIFY(form);
        QString chosen;
        // Replacing ChooseFile avoids a file dialog; an empty `chosen` acts as a cancelled choice.
        form->ChooseFile = [&](QWidget *, const QString &, const QString &, bool) {
            return chosen;
        };

        chosen = m_dir->filePath(QStringLiteral("words.csv"));
        form->ButtonExportCsv->click();
        QFile csv(chosen);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The CSV starts with a UTF-8 byte order mark, then the header row ended by CRLF.
        QVERIFY(csv.readAll().startsWith("\xEF\xBB\xBF成语,拼音,解释,分类,例句\r\n一心一意,"));

        chosen = m_dir->filePath(QStringLiteral("own.tsv"));
        form->ButtonExportOwn->click();
        QVERIFY(QFile::exists(chosen));
        m_messages.clear();
        form->ButtonImportOwn->click(); // both names are in the catalogue already
        QCOMPARE(m_messages.size(), 1);
        // The failing message is printed so a wording change is visible in the test output.
        QVERIFY2(m_messages.first().contains(QStringLiteral("已导入 0 个")),
                 qPrintable(m_messages.first()));
        QVERIFY(m_messages.first().contains(QStringLiteral("我的成语")));

        chosen.clear(); // cancelled: nothing happens
        m_messages.clear();
        form->ButtonExportAnki->click();
        QVERIFY(m_messages.isEmpty());
    }
};

QTEST_MAIN(WordListTest)
#include "tst_wordList.moc"
