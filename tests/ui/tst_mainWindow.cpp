/*
 * Exercises the main window through the same events a user produces: clicks at a node's on-screen
 * rectangle, key events carrying text, wheel events with a given phase. init builds nothing
 * itself; each test builds its catalogue into a fresh temporary folder that is also the working
 * directory, so vestri.ini and vestri.dat are found there. Message boxes never appear:
 * initTestCase routes every request to a lambda that records it in m_requests and answers with
 * m_answer. alterCatalogue rewrites the data file between steps, and the failed-start tests call
 * ReleaseAppContext themselves.
 */
#include "core/CmnAppContext.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/EntryViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/support/TestCatalogue.h"
#include "ui/dialogs/WinUserDefine.h"
#include "ui/main/WinMain.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <sqlite3.h>

// Drives the real main window on a small catalogue built from a fixture in its own working
// directory, as the program runs in the directory it was started in.
// Counts the paint events that reach a widget.
class PaintCounter : public QObject
{
public:
    // Watches the widget from construction on; the count starts at zero and callers set it back to
    // zero before each action they measure.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    // Paint events seen since the last reset; public so the test can both read and clear it.
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only paint events are counted; resizes, shows and the rest pass by untouched.
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets every event go on to the widget, so counting never changes what is
        // drawn.
        return false;
    }
};

// Shared state between slots is only the temporary folder, the recorded requests and the scripted
// answer; QtTest calls init before and cleanup after every test slot, once per data row.
class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    // Created in init and deleted in cleanup, so each test and each data row starts in an empty
    // folder.
    QTemporaryDir *m_dir = nullptr;
    // Every message the window asked to show since init, in order; tests read the first for start
    // failures and the last after a menu action.
    QList<qui::MessageRequest> m_requests;
    // The button every message request returns; init puts it back to Yes, so a test that wants No
    // sets it just before the action that asks.
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;

    // Returns null when FormCreate reports failure, so callers check the pointer with QVERIFY
    // before use. The short wait after show lets layout and the first paints run, which the size
    // and column-width checks depend on.
    std::unique_ptr<TMainForm> startWindow()
    {
        auto window = std::make_unique<TMainForm>();
        if (!window->FormCreate())
            return nullptr;
        window->show();
        QTest::qWait(10);
        return window;
    }

    QByteArray settingsBytes() const
    {
        // A missing or unreadable file gives an empty array, so a failed start that creates no
        // settings compares equal to the empty snapshot taken before it.
        QFile file(m_dir->filePath(QStringLiteral("vestri.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Lists only the direct children of parent, or the top level when parent is null, by the text
    // of column 0; grandchildren are not included.
    static QStringList treeTexts(const QTreeWidget *tree, QTreeWidgetItem *parent = nullptr)
    {
        QStringList texts;
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count; ++i)
            texts << (parent ? parent->child(i) : tree->topLevelItem(i))->text(0);
        return texts;
    }

    static QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &text)
    {
        // Searches every item already in the tree, collapsed or not, and returns the first exact
        // match or null. Children are created only when their parent is clicked, so a node below
        // an unclicked category is not found yet.
        const QList<QTreeWidgetItem *> found =
            tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    static void clickNode(TMainForm &window, QTreeWidgetItem *node)
    {
        QTreeWidget *tree = window.TreeViewCatalog;
        // A node under a collapsed parent has an empty rectangle, which is why the tests call
        // expandAll before clicking a child node.
        const QRect rect = tree->visualItemRect(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }

    static QString entryText(TMainForm &window)
    {
        // Selecting everything changes the viewer's selection; callers that compare with
        // copiedEntry rely on this leaving the viewer in the same state either way.
        window.RichView->SelectAll();
        return window.RichView->SelectedText();
    }

    // The whole entry as the viewer's Copy puts it on the clipboard.
    static QString copiedEntry(TMainForm &window)
    {
        // Clearing first means a Copy that puts nothing on the clipboard yields an empty string
        // instead of text left over from an earlier step.
        QApplication::clipboard()->clear();
        window.RichView->miRCSelectAllClick();
        window.RichView->miRCCopyClick();
        return QApplication::clipboard()->text();
    }

    // The entry's first line below its title: the idiom and the pinyin shown.
    static QString headLine(TMainForm &window)
    {
        // Takes the second of the lines split at CR LF. For "词条\r\n一心二用        [yi xin er
        // yong]\r\n\r\n..." section 1 is "一心二用        [yi xin er yong]".
        return entryText(window).section(QStringLiteral("\r\n"), 1, 1);
    }

    static QStringList listNames(qui::DBGrid *grid)
    {
        QStringList names;
        // Reads through the model, so rows scrolled out of view are listed too.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names << grid->model()->index(row, 0).data().toString();
        return names;
    }

    static void typeInput(TMainForm &window, const QString &text)
    {
        // Select-all plus one Backspace empties the editor with a single real key event, which the
        // window sees as an edit like any other keystroke.
        window.ComboBoxInput->lineEdit()->selectAll();
        QTest::keyClick(window.ComboBoxInput->lineEdit(), Qt::Key_Backspace);
        // Each character is its own key event, so the window reacts after each one; typing "一心"
        // gives a reaction to "一" and then to "一心".
        for (const QChar c : text) // typed one key at a time, Chinese too
            typeKey(window, c);
    }

    static void typeKey(TMainForm &window, QChar c)
    {
        // Key_unknown with the character as event text lets characters that have no key code, such
        // as Chinese ones, reach the line edit; sending it directly skips focus handling.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(window.ComboBoxInput->lineEdit(), &press);
    }

    static void wheel(qui::DBGrid *grid, int delta)
    {
        // Vertical only: a negative delta points towards the user, a positive one away. No scroll
        // phase means a mouse notch, not a touchpad gesture.
        wheelOver(grid->viewport(), QPoint(0, delta), Qt::NoScrollPhase);
    }

    static void wheelOver(QWidget *target, QPoint distance, Qt::ScrollPhase phase)
    {
        // The point (5, 5) lies inside the target, the pixel delta is empty and only the angle
        // delta carries the distance; the last argument says the direction is not inverted.
        QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), distance,
                          Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(target, &event);
    }

    // Where Tab takes the focus from the given part, as names of the window's parts, until the
    // focus comes back to it (at most ten presses).
    static QStringList tabOrderFrom(TMainForm &window, QWidget *first)
    {
        // The input box counts with its line edit child, since focus lands on the editor, not on
        // the combo box itself. Any part not named below is shown by class name, tool tip and
        // object name, so a failure shows exactly which widget took the focus.
        const auto nameOf = [&window](const QWidget *widget) {
            if (widget == window.ComboBoxInput || window.ComboBoxInput->isAncestorOf(widget))
                return QStringLiteral("input");
            if (widget == window.TreeViewCatalog)
                return QStringLiteral("tree");
            if (widget == window.DBGridWord)
                return QStringLiteral("idioms");
            if (widget == window.RichView)
                return QStringLiteral("viewer");
            return widget ? QString::fromLatin1(widget->metaObject()->className()) +
                                QLatin1Char(':') + widget->toolTip() + widget->objectName()
                          : QStringLiteral("none");
        };
        first->setFocus(Qt::TabFocusReason);
        QStringList order{nameOf(QApplication::focusWidget())};
        // At most ten presses, stopping as soon as the focus is back on the starting part; the
        // list therefore begins and ends with the same name, as in "tree, idioms, viewer, tree".
        for (int press = 0; press < 10; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << nameOf(QApplication::focusWidget());
            if (order.last() == order.first())
                break;
        }
        return order;
    }

    // Changes the catalogue behind the program's back, as another tool would.
    bool alterCatalogue(const QString &password, const char *sql) const
    {
        sqlite3 *db = nullptr;
        // The data file in the test folder; encodeName gives the bytes the file system expects.
        const QByteArray file = QFile::encodeName(m_dir->filePath(QStringLiteral("vestri.dat")));
        const QByteArray key = password.toUtf8();
        // Opens the existing file for writing without creating it, applies the password, then runs
        // the statements; the && chain skips the later steps once one fails, and done is true only
        // when all three succeeded.
        const bool done =
            sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK &&
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        // The handle is closed on every path, including when opening failed, so the running
        // program is not left facing a second open connection.
        sqlite3_close_v2(db);
        return done;
    }

    static QStringList historyOf(const TMainForm &window)
    {
        // The drop-down list only; the text currently in the editor is not part of it.
        QStringList entries;
        for (int i = 0; i < window.ComboBoxInput->count(); ++i)
            entries << window.ComboBoxInput->itemText(i);
        return entries;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The application name set here is what failure messages are expected to carry as their
        // caption.
        QApplication::setApplicationName(QStringLiteral("Quorvel"));
        // Replaces every message box with a recorder, so no dialog blocks the test and the text,
        // caption, kind, icon and default button can all be checked.
        qui::setAnswerSource([this](const qui::MessageRequest &request) {
            m_requests << request;
            return m_answer;
        });
    }

    void init()
    {
        m_dir = new QTemporaryDir;
        // The program looks for its files in the working directory, so it is pointed at this
        // test's own folder.
        QDir::setCurrent(m_dir->path());
        m_requests.clear();
        // Reset so a test that answered No does not carry that answer into the next one.
        m_answer = QMessageBox::Yes;
    }

    void cleanup()
    {
        // Moves the working directory out of the temporary folder before that folder is deleted,
        // so later tests never start inside a removed directory.
        QDir::setCurrent(QDir::tempPath());
        delete m_dir;
        m_dir = nullptr;
    }

    void startFailsWithoutAWorkingCatalogue_data()
    {
        // Three ways a start must fail: no files at all, a settings file whose password does not
        // open the data file, and a settings file without a password entry.
        QTest::addColumn<QString>("setup");
        QTest::newRow("no data file") << "none";
        QTest::newRow("wrong password") << "wrong";
        QTest::newRow("no password key") << "nokey";
    }

    void startFailsWithoutAWorkingCatalogue()
    {
        QFETCH(QString, setup);
        if (setup != QLatin1String("none")) {
            // The catalogue and data file exist in both failing-settings cases; only the settings
            // differ.
            QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
            QFile ini(m_dir->filePath(QStringLiteral("vestri.ini")));
            // Truncate replaces whatever settings were there with exactly the text below, so the
            // password, when given, is the wrong one.
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(setup == QLatin1String("wrong")
                          ? "[OTHER]\r\nx=1\r\n[SYSTEM]\r\nDatabasePassword=notit\r\n"
                          : "[OTHER]\r\nx=1\r\n");
        }
        // Snapshots of both files, taken before the window starts, to prove a failed start writes
        // neither.
        const QByteArray iniBefore = settingsBytes();
        QFile data(m_dir->filePath(QStringLiteral("vestri.dat")));
        const QByteArray dataBefore =
            data.open(QIODevice::ReadOnly) ? data.readAll() : QByteArray();
        data.close();

        TMainForm window;
        QVERIFY(!window.FormCreate());
        // One message only, and its caption is the application name rather than the window's own
        // title.
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].text, QStringLiteral("初始化词库错误，系统无法运行！"));
        QCOMPARE(m_requests[0].caption, QStringLiteral("Quorvel"));
        QCOMPARE(m_requests[0].kind, qui::MessageKind::Message);
        QCOMPARE(settingsBytes(), iniBefore);
        QCOMPARE(QFile::exists(m_dir->filePath(QStringLiteral("vestri.ini"))),
                 setup != QLatin1String("none"));
        // When there is no data file the open fails, and reading the unopened file returns an
        // empty array equal to the empty snapshot.
        QVERIFY(data.open(QIODevice::ReadOnly) || setup == QLatin1String("none"));
        QCOMPARE(data.readAll(), dataBefore);
        // Nothing new is created: no files when there were none, and still just the settings and
        // data files otherwise.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(),
                 setup == QLatin1String("none") ? 0 : 2);
        // A failed FormCreate leaves the application context in place, so it is released here
        // before the next test builds its own.
        ReleaseAppContext();
    }

    void startFailsWhenTheCategoriesCannotBeRead()
    {
        const QString password = TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv"));
        QVERIFY(!password.isEmpty());
        // Replacing the category table with one that lacks the expected columns lets the catalogue
        // open but makes reading the categories fail.
        QVERIFY(alterCatalogue(password,
                               "DROP TABLE ItemType; CREATE TABLE ItemType (TypeID INTEGER);"));
        const QByteArray iniBefore = settingsBytes();
        TMainForm window;
        QVERIFY(!window.FormCreate());
        QCOMPARE(m_requests.size(), 1);
        // A different message from the one for a catalogue that cannot be opened.
        QCOMPARE(m_requests[0].text, QStringLiteral("读取词库错误，系统无法运行！"));
        QCOMPARE(m_requests[0].caption, QStringLiteral("Quorvel"));
        QCOMPARE(settingsBytes(), iniBefore);
        ReleaseAppContext();
    }

    // A search whose statement the catalogue refuses (here another tool changed the table under
    // the running program) empties the list and the viewer, releases the previous results and
    // says that the catalogue could not be read, until a search reads it again.
    void aRefusedSearchEmptiesTheListAndTheViewer()
    {
        const QString password = TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv"));
        QVERIFY(!password.isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        window->ToolButtonMainItem->trigger();
        typeInput(*window, QStringLiteral("一心"));
        // Two rows before the change, so the emptying below is caused by the refused search and
        // not by an empty result.
        QCOMPARE(listNames(window->DBGridList).size(), 2);
        // The real table is kept under another name so it can be put back at the end; the new Item
        // table lacks the columns the search reads.
        QVERIFY(alterCatalogue(password, "ALTER TABLE Item RENAME TO ItemGone; "
                                         "CREATE TABLE Item (ItemID INTEGER);"));
        typeInput(*window, QStringLiteral("一心一"));
        // The previous result set is released, not kept showing stale rows.
        QVERIFY(!window->SearchItems);
        QCOMPARE(window->DBGridList->model()->rowCount(), 0);
        QCOMPARE(window->RichView->ItemCount(), 0);
        QVERIFY(window->StatusReadProblem->isVisibleTo(window.get()));
        // Search, Next and Prior while the catalogue refuses: none of them may fail, and the
        // refused input must not enter the history.
        window->SpeedButtonSearch->click();
        window->SpeedButtonNext->click();
        window->SpeedButtonPrior->click();
        QCOMPARE(historyOf(*window), QStringList());

        // Restores the original table; the next keystroke reads the catalogue again and the
        // problem notice goes away.
        QVERIFY(alterCatalogue(password, "DROP TABLE Item; ALTER TABLE ItemGone RENAME TO Item;"));
        typeInput(*window, QStringLiteral("一心"));
        QCOMPARE(listNames(window->DBGridList).size(), 2);
        QVERIFY(!window->StatusReadProblem->isVisibleTo(window.get()));
    }

    void startsInTheCategoryView()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel"));
        QVERIFY(window->ToolButtonMainCatalog->isChecked());
        QVERIFY(!window->ToolButtonMainItem->isChecked());
        // The search bar belongs to the search views only.
        QVERIFY(!window->PanelSearch->isVisible());
        QCOMPARE(window->PanelNavi->currentWidget(), window->TreeViewCatalog);
        QCOMPARE(window->RichView->ItemCount(), 0);
        QCOMPARE(window->DBGridWord->model()->rowCount(), 0);
        // The first status panel shows a fixed text; the second only has to be non-empty.
        QCOMPARE(window->StatusPanel0->text(), QStringLiteral("Dravenko"));
        QVERIFY(!window->StatusPanel1->text().isEmpty());
        // Pinyin and meaning are only chosen by their buttons; the start is always a search by
        // name.
        QCOMPARE(window->SearchKind, TMainForm::ByName);
        // Top level in ascending OrderID (数目 1, 人物 2, 自然 3); no children yet.
        QCOMPARE(
            treeTexts(window->TreeViewCatalog),
            QStringList({QStringLiteral("数目"), QStringLiteral("人物"), QStringLiteral("自然")}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(window->TreeViewCatalog->topLevelItem(i)->childCount(), 0);
        // Fixed heights, independent of the window's size.
        QCOMPARE(window->ToolBarSys->height(), 40);
        QCOMPARE(window->PanelSearch->height(), 33);
        QCOMPARE(window->SpeedButtonSearch->toolTip(), QStringLiteral("查找"));
    }

    void clickingACategoryListsItsIdiomsAndLoadsItsChildrenOnce()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        QTreeWidgetItem *people = findNode(window->TreeViewCatalog, QStringLiteral("人物"));
        // The first click on a category loads its children into the tree without expanding it.
        clickNode(*window, people);
        // Children in descending OrderID: 才能 3, 品德 2, 情感 1; loaded, not expanded.
        QCOMPARE(
            treeTexts(window->TreeViewCatalog, people),
            QStringList({QStringLiteral("才能"), QStringLiteral("品德"), QStringLiteral("情感")}));
        QVERIFY(!people->isExpanded());
        // Clicking a category with no idioms of its own lists nothing, even though its children
        // have some.
        QCOMPARE(window->DBGridWord->model()->rowCount(), 0); // its idioms are all in children
        QCOMPARE(window->RichView->ItemCount(), 0);
        // A second click must not load the children again; the count stays at three, not six.
        clickNode(*window, people);
        QCOMPARE(people->childCount(), 3);

        QTreeWidgetItem *number = findNode(window->TreeViewCatalog, QStringLiteral("数目"));
        clickNode(*window, number);
        window->TreeViewCatalog->expandAll();
        QTreeWidgetItem *one = findNode(window->TreeViewCatalog, QStringLiteral("一"));
        QVERIFY(one);
        // Clicking a leaf lists its idioms and shows the first one at once.
        clickNode(*window, one);
        QCOMPARE(listNames(window->DBGridWord),
                 QStringList({QStringLiteral("一心二用"), QStringLiteral("一心一意"),
                              QStringLiteral("一言为定"), QStringLiteral("'一'字长蛇阵")}));
        // In the category view the entry has no category section, unlike the same idiom found by a
        // search.
        QCOMPARE(entryText(*window),
                 QStringLiteral("词条\r\n一心二用        [yi xin er yong]\r\n\r\n \r\n解释\r\n"
                                "一心两用，注意力不集中。\r\ndoing two things at once\r\n\r\n "
                                "\r\n例句\r\n学习时不要一心二用。"));
        // The handler acts on the selected node: moving it with the keyboard lists nothing.
        window->TreeViewCatalog->setCurrentItem(people);
        // The list still holds the four idioms of "一": only a mouse click on a node lists, not
        // moving the current item.
        QCOMPARE(window->DBGridWord->model()->rowCount(), 4);
    }

    void theWheelMovesOneRowPerEvent()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        // Before any category is clicked there is no result set behind the list.
        wheel(window->DBGridWord, -120); // no result set yet: nothing happens, nothing fails
        QTreeWidgetItem *number = findNode(window->TreeViewCatalog, QStringLiteral("数目"));
        clickNode(*window, number);
        window->TreeViewCatalog->expandAll();
        clickNode(*window, findNode(window->TreeViewCatalog, QStringLiteral("一")));
        // The result set owned by the window; its record number is the list's current row, counted
        // from zero.
        qdb::ResultSet *items = window->CatalogItems.get();
        QCOMPARE(items->RecNo(), 0);
        // A positive delta moves away from the user, and on row 0 there is no row before.
        wheel(window->DBGridWord, 120); // away from the user on the first row: nothing
        QCOMPARE(items->RecNo(), 0);
        // The delta's size is ignored: −360 still moves one row, from 0 to 1.
        wheel(window->DBGridWord, -360); // three notches still move one row
        QCOMPARE(items->RecNo(), 1);
        QCOMPARE(window->DBGridWord->currentIndex().row(), 1);
        QVERIFY(entryText(*window).contains(QStringLiteral("一心一意")));
        // Five notches from row 1 stop at row 3, the last of four idioms; one notch back gives row
        // 2.
        for (int i = 0; i < 5; ++i)
            wheel(window->DBGridWord, -120);
        QCOMPARE(items->RecNo(), 3);
        wheel(window->DBGridWord, 120);
        QCOMPARE(items->RecNo(), 2);
        // Keyboard in the list shows each idiom in turn.
        window->DBGridWord->setFocus();
        // Down from row 2 reaches row 3, and the viewer follows the keyboard as it follows the
        // wheel.
        QTest::keyClick(window->DBGridWord, Qt::Key_Down);
        QCOMPARE(items->RecNo(), 3);
        QVERIFY(entryText(*window).contains(QStringLiteral("'一'字长蛇阵")));
    }

    void onlyTheVerticalWheelMovesTheList_data()
    {
        // "list" sends the event to the list's viewport, "scroll bar" to its vertical scroll bar;
        // moved is the change in record number expected.
        QTest::addColumn<QString>("over"); // "list" or "scroll bar"
        QTest::addColumn<QPoint>("distance");
        QTest::addColumn<Qt::ScrollPhase>("phase");
        QTest::addColumn<int>("moved");

        QTest::newRow("notch towards the user")
            << "list" << QPoint(0, -120) << Qt::NoScrollPhase << 1;
        QTest::newRow("notch away") << "list" << QPoint(0, 120) << Qt::NoScrollPhase << -1;
        // A zero vertical delta with no phase is handled like a notch away from the user.
        QTest::newRow("no distance counts as away")
            << "list" << QPoint(0, 0) << Qt::NoScrollPhase << -1;
        // During a touchpad gesture each update moves one row, whatever its size.
        QTest::newRow("touchpad scrolling") << "list" << QPoint(0, -15) << Qt::ScrollUpdate << 1;
        // The start and end of a touchpad gesture carry no movement and move nothing.
        QTest::newRow("touchpad scroll begins") << "list" << QPoint(0, 0) << Qt::ScrollBegin << 0;
        QTest::newRow("touchpad scroll ends") << "list" << QPoint(0, 0) << Qt::ScrollEnd << 0;
        // A purely horizontal wheel leaves the row alone.
        QTest::newRow("sideways") << "list" << QPoint(-120, 0) << Qt::NoScrollPhase << 0;
        // The scroll bar does not scroll by itself: over it, the wheel moves the current row like
        // over the list.
        QTest::newRow("notch over the scroll bar")
            << "scroll bar" << QPoint(0, -120) << Qt::NoScrollPhase << 1;
        QTest::newRow("three notches over the scroll bar")
            << "scroll bar" << QPoint(0, 360) << Qt::NoScrollPhase << -1;
    }

    void onlyTheVerticalWheelMovesTheList()
    {
        QFETCH(QString, over);
        QFETCH(QPoint, distance);
        QFETCH(Qt::ScrollPhase, phase);
        QFETCH(int, moved);
        // 250 generated idioms give the list enough rows for a scroll bar with room to move, so an
        // unwanted scroll would show in its value.
        QVERIFY(!TestCatalogue::buildFrom(m_dir->path(), TestCatalogue::generated(250)).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        clickNode(*window, window->TreeViewCatalog->topLevelItem(0));
        qdb::ResultSet *items = window->CatalogItems.get();
        QVERIFY(items);
        // Row 5 leaves room to move both ways, so −1 and +1 are both possible.
        items->MoveBy(5);
        QCOMPARE(items->RecNo(), 5);
        QScrollBar *bar = window->DBGridWord->verticalScrollBar();
        // Layout may still be pending after start, so this waits until the scroll bar is shown and
        // has a range.
        QTRY_VERIFY(bar->isVisible() && bar->maximum() > 0);
        const int scrolled = bar->value();

        wheelOver(over == QLatin1String("list") ? window->DBGridWord->viewport() : bar, distance,
                  phase);

        QCOMPARE(items->RecNo(), 5 + moved);
        QCOMPARE(window->DBGridWord->currentIndex().row(), 5 + moved);
        // An unchanged scroll position proves the window took the event instead of the list's own
        // wheel scrolling.
        QCOMPARE(bar->value(), scrolled); // the list's own scrolling did not run
    }

    // A click on the tree where there is no node keeps the selected category, and lists its
    // idioms again.
    void clickOnEmptySpaceKeepsTheSelection()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        QTreeWidget *tree = window->TreeViewCatalog;
        QTreeWidgetItem *number = findNode(tree, QStringLiteral("数目"));
        clickNode(*window, number);
        tree->expandAll();
        QTreeWidgetItem *one = findNode(tree, QStringLiteral("一"));
        clickNode(*window, one);
        // Moving to row 2 makes the relisting visible: it shows as a return to row 0.
        window->CatalogItems->MoveBy(2);
        // A point near the bottom of the viewport, below the few nodes this catalogue has.
        const QPoint empty(tree->viewport()->width() / 2, tree->viewport()->height() - 3);
        QVERIFY(!tree->indexAt(empty).isValid());

        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, empty);
        // Both a single and a double click on empty space, since either could clear the selection
        // or collapse a node.
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, empty);

        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{one});
        QCOMPARE(tree->currentItem(), one);
        QCOMPARE(listNames(window->DBGridWord).size(), 4);
        QCOMPARE(window->CatalogItems->RecNo(), 0); // listed again, from its first row
    }

    // The input box, the category tree, the idiom list and the viewer, each where its view mode
    // shows it; no button of the search bar or the toolbar.
    void tabOrder()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        // Keyboard focus only moves within the active window, so the window is activated and the
        // test waits for it.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // In the category view the hidden input box is skipped; only the three visible parts take
        // part.
        QCOMPARE(tabOrderFrom(*window, window->TreeViewCatalog),
                 QStringList({"tree", "idioms", "viewer", "tree"}));
        window->ToolButtonMainItem->trigger();
        // In the search view the tree and the idiom list are hidden, and the search results list
        // does not take Tab focus.
        QCOMPARE(tabOrderFrom(*window, window->ComboBoxInput),
                 QStringList({"input", "viewer", "input"}));
    }

    void viewButtonsSwitchModesAndKeepResults()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        QTreeWidgetItem *number = findNode(window->TreeViewCatalog, QStringLiteral("数目"));
        clickNode(*window, number);
        window->TreeViewCatalog->expandAll();
        clickNode(*window, findNode(window->TreeViewCatalog, QStringLiteral("一")));
        // The entry shown by the category view, to compare after a round trip through the search
        // view.
        const QString catalogEntry = entryText(*window);

        window->ToolButtonMainItem->trigger();
        QVERIFY(window->PanelSearch->isVisible());
        QVERIFY(!window->DBGridWord->isVisible());
        QVERIFY(!window->ToolButtonMainCatalog->isChecked());
        QVERIFY(window->ToolButtonMainItem->isChecked());
        QCOMPARE(window->PanelNavi->currentWidget(), window->DBGridList);
        // Switching to the search view shows that view's own, still empty, result.
        QCOMPARE(window->RichView->ItemCount(), 0); // no search yet
        QCOMPARE(window->SearchKind, TMainForm::ByName);

        window->ToolButtonMainCatalog->trigger();
        // Returning shows the category result again without relisting it.
        QCOMPARE(entryText(*window), catalogEntry);
        QVERIFY(window->ToolButtonMainCatalog->isChecked());
        // The view buttons act as a group: pressing the one already down does not release it.
        window->ToolButtonMainCatalog->trigger(); // pressed again: stays down
        QVERIFY(window->ToolButtonMainCatalog->isChecked());

        // Pinyin and meaning buttons switch the kind of search and take the checked state from the
        // others.
        window->ToolButtonMainPY->trigger();
        QCOMPARE(window->SearchKind, TMainForm::ByPinyin);
        QVERIFY(window->ToolButtonMainPY->isChecked());
        QVERIFY(!window->ToolButtonMainItem->isChecked());
        window->ToolButtonMainSemantic->trigger();
        QCOMPARE(window->SearchKind, TMainForm::ByMeaning);
        int down = 0;
        for (QAction *button : {window->ToolButtonMainCatalog, window->ToolButtonMainItem,
                                window->ToolButtonMainPY, window->ToolButtonMainSemantic})
            down += button->isChecked() ? 1 : 0;
        // Exactly one of the four buttons is down at any time.
        QCOMPARE(down, 1);
    }

    void searchesByEachKind_data()
    {
        // kind indexes the button array in the test: 0 name, 1 pinyin, 2 meaning.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("name prefix") << 0 << "一心" << QStringList{"一心二用", "一心一意"};
        QTest::newRow("name with a quote") << 0 << "'一'" << QStringList{"'一'字长蛇阵"};
        // % in the input works as a wildcard, so "%山%" finds 山 anywhere in the name, not just at
        // the start.
        QTest::newRow("name percent wildcard")
            << 0 << "%山%" << QStringList{"高山流水", "绿水青山", "山清水秀"};
        QTest::newRow("pinyin prefix") << 1 << "yi xin" << QStringList{"一心二用", "一心一意"};
        QTest::newRow("pinyin upper case") << 1 << "YI XIN Y" << QStringList{"一心一意"};
        // _ stands for any single letter in pinyin, so "_i xin" matches "yi xin".
        QTest::newRow("pinyin underscore") << 1 << "_i xin" << QStringList{"一心二用", "一心一意"};
        QTest::newRow("pinyin without blanks")
            << 1 << "yixin" << QStringList{"一心二用", "一心一意"};
        // Four letters with no vowel read as the initials of four syllables.
        QTest::newRow("pinyin initials") << 1 << "yxyy" << QStringList{"一心一意"};
        QTest::newRow("pinyin syllables then initials")
            << 1 << "yixinyy" << QStringList{"一心一意"};
        // Tone marks typed into the search are ignored when matching.
        QTest::newRow("pinyin tone marks") << 1 << "yī xīn" << QStringList{"一心二用", "一心一意"};
        QTest::newRow("pinyin u umlaut") << 1 << "lüshui" << QStringList{"绿水青山"};
        // A traditional form finds the entry stored in simplified form.
        QTest::newRow("name traditional") << 0 << "一絲不苟" << QStringList{"一丝不苟"};
        QTest::newRow("meaning, english") << 2 << "wholeheartedly" << QStringList{"一心一意"};
        QTest::newRow("meaning, chinese")
            << 2 << "比喻" << QStringList{"百发百中", "才高八斗", "高山流水"};
        // Two words separated by ASCII blanks must both occur; extra blanks between them are
        // ignored.
        QTest::newRow("meaning, two words") << 2 << "比喻  知己" << QStringList{"高山流水"};
        // A full-width blank does not separate words, so the whole text, blank included, is
        // searched for and nothing matches.
        QTest::newRow("meaning, full-width blank") << 2 << "比喻　知己" << QStringList{};
        QTest::newRow("nothing") << 0 << "不存在" << QStringList{};
    }

    void searchesByEachKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, input);
        QFETCH(QStringList, names);
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        QAction *buttons[] = {window->ToolButtonMainItem, window->ToolButtonMainPY,
                              window->ToolButtonMainSemantic};
        // Every search starts from the same view; only the pressed button chooses the kind.
        buttons[kind]->trigger();
        typeInput(*window, input);
        QCOMPARE(listNames(window->DBGridList), names);
        // The viewer shows an entry exactly when the list has rows.
        QCOMPARE(window->RichView->ItemCount() > 0, !names.isEmpty());
        if (!names.isEmpty())
            QVERIFY(entryText(*window).startsWith(QStringLiteral("词条\r\n") + names.first()));
    }

    void searchEntriesShowTheCategoryFullName()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        window->ToolButtonMainItem->trigger();
        typeInput(*window, QStringLiteral("一心一"));
        // Found by a search, the entry includes a category section: the category's full name, a
        // dash and the node's name.
        QCOMPARE(entryText(*window),
                 QStringLiteral(
                     "词条\r\n一心一意        [yi xin yi yi]\r\n\r\n \r\n解释\r\n"
                     "形容做事专心，没有别的念头。\r\nwholeheartedly; heart and soul"
                     "\r\n\r\n \r\n分类\r\n数目类 - 一\r\n\r\n \r\n例句\r\n他一心一意地工作。"));
        // A category without a full name leaves the section out; null texts show empty.
        typeInput(*window, QStringLiteral("喜出"));
        // No meaning text and no example give empty lines rather than the word "null" or a missing
        // heading.
        QCOMPARE(
            entryText(*window),
            QStringLiteral("词条\r\n喜出望外        [xi chu wang wai]\r\n\r\n \r\n解释\r\n\r\n\r\n "
                           "\r\n例句\r\n"));
    }

    // Each keystroke shows its first result (or the empty viewer) with one paint, whether the
    // search finds rows or not; stepping to the next result paints once as well.
    void eachKeystrokePaintsTheViewerOnce()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        window->ToolButtonMainItem->trigger();
        typeInput(*window, QStringLiteral("一"));
        // Lets the paints from the first keystroke finish before counting starts.
        QCoreApplication::processEvents();
        PaintCounter paints(window->RichView->viewport());
        // Resets the counter, runs the action, then processes events so the paints it caused are
        // delivered and counted.
        const auto paintsAfter = [&paints](const std::function<void()> &action) {
            paints.count = 0;
            action();
            QCoreApplication::processEvents();
            return paints.count;
        };
        QCOMPARE(paintsAfter([&] { typeKey(*window, u'心'); }), 1);
        QVERIFY(window->RichView->ItemCount() > 0);
        // "一心x" finds nothing, and emptying the viewer also costs exactly one paint.
        QCOMPARE(paintsAfter([&] { typeKey(*window, u'x'); }), 1);
        QCOMPARE(window->RichView->ItemCount(), 0);
        QCOMPARE(paintsAfter([&] {
                     // Backspace brings back "一心" and its results, again with one paint.
                     QTest::keyClick(window->ComboBoxInput->lineEdit(), Qt::Key_Backspace);
                 }),
                 1);
        QCOMPARE(paintsAfter([&] { window->SpeedButtonNext->click(); }), 1);
    }

    // The 词条 line shows the tone-marked reading where the catalogue keeps one that still reads
    // the idiom's ItemPY, and ItemPY exactly as before otherwise; the copied text is what shows.
    void theEntryShowsTheReading_data()
    {
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("line");
        // Tone-marked readings for three idioms; the second one does not match the pinyin stored
        // for its idiom, so the entry for that idiom keeps its plain pinyin.
        const QByteArray readings = "INSERT INTO ItemReading VALUES (1, 'yī xīn yī yì'), "
                                    "(2, 'yī xīn yī yì'), (4, 'lǜ shuǐ qīng shān');";
        QTest::newRow("reading, found by name") << readings << 0 << "一心一"
                                                << "一心一意        [yī xīn yī yì]";
        QTest::newRow("reading, found by pinyin") << readings << 1 << "yi xin yi"
                                                  << "一心一意        [yī xīn yī yì]";
        QTest::newRow("reading with ü") << readings << 0 << "绿水"
                                        << "绿水青山        [lǜ shuǐ qīng shān]";
        QTest::newRow("reading of another pinyin: ItemPY") << readings << 0 << "一心二"
                                                           << "一心二用        [yi xin er yong]";
        QTest::newRow("no reading: ItemPY") << readings << 0 << "高山"
                                            << "高山流水        [gao shan liu shui]";
        // With the reading table gone the window still works and shows the stored pinyin.
        QTest::newRow("catalogue without readings: ItemPY")
            << QByteArray("DROP TABLE ItemReading;") << 1 << "yi xin yi"
            << "一心一意        [yi xin yi yi]";
        // A reading is only used while it still reads as the stored pinyin; once ItemPY gains an
        // extra syllable it is ignored.
        QTest::newRow("ItemPY changed by another tool: ItemPY")
            << readings + "UPDATE Item SET ItemPY = 'yi xin yi yi a' WHERE ItemID = 1;" << 0
            << "一心一"
            << "一心一意        [yi xin yi yi a]";
    }

    void theEntryShowsTheReading()
    {
        QFETCH(QByteArray, change);
        QFETCH(int, kind);
        QFETCH(QString, input);
        QFETCH(QString, line);
        const QString password = TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv"));
        QVERIFY(!password.isEmpty());
        // Applied before the window starts, so the change is part of the catalogue from the first
        // read.
        QVERIFY(alterCatalogue(password, change.constData()));
        auto window = startWindow();
        QVERIFY(window);
        QAction *buttons[] = {window->ToolButtonMainItem, window->ToolButtonMainPY};
        buttons[kind]->trigger();
        typeInput(*window, input);
        QCOMPARE(headLine(*window), line);
        // Copy must give the same text that shows, marks included, not the pinyin stored in the
        // catalogue.
        QCOMPARE(copiedEntry(*window), entryText(*window));
    }

    void theCategoryViewShowsTheReadingToo()
    {
        const QString password = TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv"));
        QVERIFY(!password.isEmpty());
        QVERIFY(alterCatalogue(password, "INSERT INTO ItemReading VALUES (1, 'yī xīn yī yì')"));
        auto window = startWindow();
        QVERIFY(window);
        clickNode(*window, findNode(window->TreeViewCatalog, QStringLiteral("数目")));
        window->TreeViewCatalog->expandAll();
        clickNode(*window, findNode(window->TreeViewCatalog, QStringLiteral("一")));
        // The first idiom has no reading, so its line keeps the stored pinyin.
        QCOMPARE(headLine(*window), QStringLiteral("一心二用        [yi xin er yong]"));
        window->DBGridWord->setFocus();
        // The second idiom has a reading, and the category view shows it as the search views do.
        QTest::keyClick(window->DBGridWord, Qt::Key_Down);
        QCOMPARE(entryText(*window),
                 QStringLiteral("词条\r\n一心一意        [yī xīn yī yì]\r\n\r\n \r\n解释\r\n"
                                "形容做事专心，没有别的念头。\r\nwholeheartedly; heart and soul"
                                "\r\n\r\n \r\n例句\r\n他一心一意地工作。"));
        QCOMPARE(copiedEntry(*window), entryText(*window));
    }

    // Pinyin typed with tone marks into the user dictionary is found by the toneless pinyin
    // search and shown with its marks.
    void pinyinTypedWithTonesIsShownWithThem()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        bool edited = false;
        // A zero-delay timer fires inside the modal dialog's event loop once the button below
        // opens the dialog, so it can drive the dialog and then close it.
        QTimer::singleShot(0, window.get(), [&] {
            auto *dialog = qobject_cast<TUserDefineDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            qui::DBGrid *grid = dialog->DBGridWord;
            // Row 1 of the dialog's list, per the note on the line.
            const QRect promise = grid->visualRect(grid->model()->index(1, 0)); // 一言为定
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, promise.center());
            dialog->DBEditItemPY->setFocus();
            dialog->DBEditItemPY->selectAll();
            for (const QChar c : QStringLiteral("yī yán wéi dìng"))
                QTest::sendKeyEvent(QTest::Click, dialog->DBEditItemPY, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            QTest::mouseClick(dialog->ButtonSave, Qt::LeftButton);
            // The close button must still be enabled after saving, recorded here because the
            // dialog is gone when the checks run.
            edited = dialog->ButtonClose->isEnabled();
            QTest::mouseClick(dialog->ButtonClose, Qt::LeftButton);
        });
        // Opening the dialog blocks until it is closed, so the timer has already run when this
        // returns.
        window->ToolButtonMainCustom->trigger();
        QVERIFY(edited);
        // The save asked nothing and reported no error.
        QVERIFY(m_requests.isEmpty());

        window->ToolButtonMainPY->trigger();
        // Toneless input finds the idiom whose pinyin was typed with marks.
        typeInput(*window, QStringLiteral("yi yan wei"));
        QCOMPARE(listNames(window->DBGridList), QStringList{QStringLiteral("一言为定")});
        QCOMPARE(headLine(*window), QStringLiteral("一言为定        [yī yán wéi dìng]"));
        QVERIFY(copiedEntry(*window).startsWith(
            QStringLiteral("词条\r\n一言为定        [yī yán wéi dìng]\r\n")));
    }

    void priorAndNextStopAtTheEnds()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        window->ToolButtonMainItem->trigger();
        // Next with no search yet must not fail.
        window->SpeedButtonNext->click(); // no search yet: nothing
        typeInput(*window, QStringLiteral("一心"));
        // Prior on the first row stays on row 0.
        window->SpeedButtonPrior->click();
        QCOMPARE(window->SearchItems->RecNo(), 0);
        window->SpeedButtonNext->click();
        QCOMPARE(window->SearchItems->RecNo(), 1);
        QCOMPARE(window->DBGridList->currentIndex().row(), 1);
        QVERIFY(entryText(*window).contains(QStringLiteral("一心一意")));
        // Two presses past the last of two rows both stop at row 1.
        window->SpeedButtonNext->click();
        window->SpeedButtonNext->click();
        QCOMPARE(window->SearchItems->RecNo(), 1);
        window->SpeedButtonPrior->click();
        QCOMPARE(window->SearchItems->RecNo(), 0);
        QVERIFY(entryText(*window).contains(QStringLiteral("一心二用")));
    }

    void searchButtonAndEnterRememberSuccessfulInputsOnce()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        window->ToolButtonMainPY->trigger();
        typeInput(*window, QStringLiteral("yi xin"));
        // Typing alone searches but does not remember the input.
        QCOMPARE(historyOf(*window), QStringList());
        window->SpeedButtonSearch->click();
        // The search button adds the input once and leaves it in the editor.
        QCOMPARE(historyOf(*window), QStringList{QStringLiteral("yi xin")});
        QCOMPARE(window->ComboBoxInput->currentText(), QStringLiteral("yi xin"));
        typeInput(*window, QStringLiteral("YI XIN"));
        QTest::keyClick(window->ComboBoxInput, Qt::Key_Return);
        // Enter counts like the button, but input that differs only in case is not added again.
        QCOMPARE(historyOf(*window), QStringList{QStringLiteral("yi xin")}); // same, ignoring case
        typeInput(*window, QStringLiteral("zzz"));
        // A search that finds nothing is not remembered.
        window->SpeedButtonSearch->click();
        QCOMPARE(historyOf(*window), QStringList{QStringLiteral("yi xin")}); // found nothing
        typeInput(*window, QStringLiteral("gao"));
        QTest::keyClick(window->ComboBoxInput->lineEdit(), Qt::Key_Enter);
        QCOMPARE(historyOf(*window),
                 QStringList({QStringLiteral("yi xin"), QStringLiteral("gao")}));
        QCOMPARE(window->ComboBoxInput->currentText(), QStringLiteral("gao"));
        // Picking an entry of the drop-down list searches for it at once.
        window->ComboBoxInput->setCurrentIndex(0);
        QCOMPARE(window->ComboBoxInput->currentText(), QStringLiteral("yi xin"));
        QCOMPARE(listNames(window->DBGridList),
                 QStringList({QStringLiteral("一心二用"), QStringLiteral("一心一意")}));
    }

    void backCyclesFromNewestToOldest()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        window->ToolButtonMainPY->trigger();
        // With no history the button does nothing, not even a search, so there is still no result
        // set.
        window->SpeedButtonBack->click(); // empty history: nothing, not even a search
        QVERIFY(!window->SearchItems);
        for (const char *entry : {"yi", "gao", "shan"}) {
            typeInput(*window, QString::fromLatin1(entry));
            window->SpeedButtonSearch->click();
        }
        // Typed but not searched, so it does not enter the history.
        typeInput(*window, QStringLiteral("bai"));
        QStringList walked;
        for (int i = 0; i < 4; ++i) {
            window->SpeedButtonBack->click();
            walked << window->ComboBoxInput->currentText();
        }
        // Each press moves one step older and wraps from the oldest back to the newest: shan, gao,
        // yi, then shan again.
        QCOMPARE(walked, QStringList({"shan", "gao", "yi", "shan"}));
        QCOMPARE(listNames(window->DBGridList),
                 QStringList({QStringLiteral("山清水秀")})); // each step searched
    }

    void clearingTheHistoryAsksFirst()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        window->ToolButtonMainPY->trigger();
        typeInput(*window, QStringLiteral("yi"));
        window->SpeedButtonSearch->click();
        // The confirmation answered No leaves the history untouched.
        m_answer = QMessageBox::No;
        window->miSysClearHistory->trigger();
        QCOMPARE(m_requests.last().kind, qui::MessageKind::YesNo);
        QCOMPARE(m_requests.last().text, QStringLiteral("确实要清除输入框中的历史记录吗？"));
        QCOMPARE(m_requests.last().caption, QStringLiteral("汉语Ombrelis"));
        // The question defaults to Yes and shows no icon.
        QCOMPARE(m_requests.last().defaultButton, QMessageBox::Yes);
        QCOMPARE(m_requests.last().icon, QMessageBox::NoIcon);
        QCOMPARE(historyOf(*window).size(), 1);
        m_answer = QMessageBox::Yes;
        window->miSysClearHistory->trigger();
        QCOMPARE(historyOf(*window).size(), 0);
        // Clearing the history leaves the text in the editor as it was.
        QCOMPARE(window->ComboBoxInput->currentText(), QStringLiteral("yi"));
    }

    void closingWritesTheHistoryAndKeepsTheRestOfTheFile()
    {
        const QString password = TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv"));
        QVERIFY(!password.isEmpty());
        QFile ini(m_dir->filePath(QStringLiteral("vestri.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Content in front of the program's own section must come back unchanged after the save.
        const QByteArray other = "; note\r\n[Other]\r\nKey=值\r\n";
        // Section and key names in lower case, as another tool might write them; the password is
        // the one the catalogue was built with.
        ini.write(other + "[system]\r\ndatabasepassword=" + password.toLatin1() +
                  "\r\nHistory=\xbe\xc9\r\n"); // 旧 in GBK
        ini.close();
        {
            auto window = startWindow();
            QVERIFY(window);
            QCOMPARE(historyOf(*window), QStringList{QStringLiteral("旧")});
            // The remembered history fills the drop-down list but not the editor.
            QCOMPARE(window->ComboBoxInput->currentText(), QString()); // the input starts empty
            window->ToolButtonMainItem->trigger();
            typeInput(*window, QStringLiteral("一心"));
            window->SpeedButtonSearch->click();
            // Exit closes the window, saves the settings and releases the application context.
            window->miSysExit->trigger();
            QVERIFY(!window->isVisible());
            QVERIFY(!AppContext);
        }
        const QByteArray written = settingsBytes();
        // The lines before the program's section are kept byte for byte.
        QVERIFY(written.startsWith(other));
        // The old entry is kept first and the new search follows it after a semicolon, in the same
        // encoding the file was read in.
        QVERIFY(written.contains(QByteArray("History=\xbe\xc9;\xd2\xbb\xd0\xc4"))); // GBK
        // A second start reads back both entries in the same order.
        auto again = startWindow();
        QVERIFY(again);
        QCOMPARE(historyOf(*again), QStringList({QStringLiteral("旧"), QStringLiteral("一心")}));
        again->close();
    }

    void aFailedSettingsWriteKeepsTheWindowOpen()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        const QString ini = m_dir->filePath(QStringLiteral("vestri.ini"));
        QVERIFY(QFile::remove(ini));
        // With a folder where the file should be, the settings cannot be written.
        QVERIFY(QDir().mkdir(ini)); // a folder where the file should be: the write fails
        // A failed save keeps the window open instead of losing the history silently.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(m_requests.last().kind, qui::MessageKind::Error);
        QVERIFY(m_requests.last().text.contains(QStringLiteral("vestri.ini")));
        // The application context survives the refused close.
        QVERIFY(AppContext);
        QVERIFY(QDir().rmdir(ini));
        // Once the folder is gone the save can succeed and the window closes.
        QVERIFY(window->close());
    }

    void columnsAreTwentyPixelsNarrowerThanTheirLists()
    {
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        auto window = startWindow();
        QVERIFY(window);
        // With this window's start size the idiom list is 171 pixels wide, so its column is 151.
        QCOMPARE(window->DBGridWord->columnWidth(0), window->DBGridWord->width() - 20);
        QCOMPARE(window->DBGridWord->width(), 171);
        QCOMPARE(window->DBGridList->columnWidth(0), window->DBGridList->width() - 20);
        window->resize(900, 600);
        QTest::qWait(20);
        // Resizing the window leaves the lists at their widths and their columns unchanged.
        QCOMPARE(window->DBGridWord->width(), 171); // the lists keep their widths
        QCOMPARE(window->DBGridWord->columnWidth(0), 151);
        const int listColumn = window->DBGridList->columnWidth(0);
        // setSizes does not emit the splitter's move signal, so the handler is called directly.
        window->SplitterLR2->setSizes({220, 400});
        window->SplitterLR2Moved();
        QCOMPARE(window->DBGridWord->columnWidth(0), window->DBGridWord->width() - 20);
        // Moving this splitter resizes the idiom list's column only; the search list's column
        // keeps its width.
        QCOMPARE(window->DBGridList->columnWidth(0), listColumn);
    }
};

// Creates the application and runs every test slot in the order declared, with their data rows.
QTEST_MAIN(MainWindowTest)
#include "tst_mainWindow.moc"
