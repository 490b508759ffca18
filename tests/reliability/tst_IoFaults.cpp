// Every save path of the user dictionary with a simulated I/O fault at every point where the
// catalogue file is written, synced or read: the user is told, nothing saved before is lost, the
// change is in the file whole or not at all, the user can try again, and the file stays sound.

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/BizService.h"
#include "data/BizVestri.h"
#include "data/CmnParameters.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DbGridModel.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/support/CatalogueState.h"
#include "tests/support/FaultVfs.h"
#include "tests/support/TestAppContext.h"
#include "ui/dialogs/WinUserDefine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using qdb::ResultSet;
using qui::MessageRequest;
using Kind = FaultVfs::Kind;

namespace {

const QString SaveFailed =
    QStringLiteral("保存失败：词库中的数据已被修改或无法写入，请重试或取消。");
const QString NoNewID = QStringLiteral("无法为新词条取得编号，请稍后再试。");
const QString BrowseButtons = QStringLiteral("Add Del Close");
const QString EditButtons = QStringLiteral("Save Cancel");
constexpr int CategoryWithName = 21; // 自然类 - 山水

struct FaultMode
{
    Kind kind;
    bool persistent;
};

// A fault once, as a disk that recovers; and from the Nth call on, as one that stays broken.
const QList<FaultMode> FaultModes = {
    {Kind::Write, false}, {Kind::Write, true}, {Kind::Sync, false},     {Kind::Sync, true},
    {Kind::Read, false},  {Kind::Read, true},  {Kind::DiskFull, false}, {Kind::DiskFull, true},
};

QString modeName(const FaultMode &mode)
{
    return QString::fromLatin1(FaultVfs::name(mode.kind)) +
           (mode.persistent ? QStringLiteral(" from then on") : QStringLiteral(" once"));
}

// Answers every message box and keeps its text.
class Messages
{
public:
    Messages()
    {
        qui::setAnswerSource([this](const MessageRequest &request) {
            texts << request.text;
            return request.defaultButton;
        });
    }
    ~Messages() { qui::setAnswerSource(nullptr); }
    Messages(const Messages &) = delete;
    Messages &operator=(const Messages &) = delete;

    QStringList texts;
};

qdb::Connection &catalogue()
{
    return *AppContext->Connection->ADOConnection;
}

QMap<int, QString> storedIdioms()
{
    return CatalogueState::userIdioms(catalogue());
}

QString buttons(const TUserDefineDlg &dlg)
{
    QStringList enabled;
    const QList<std::pair<QPushButton *, QString>> all = {
        {dlg.ButtonAdd, QStringLiteral("Add")},     {dlg.ButtonDel, QStringLiteral("Del")},
        {dlg.ButtonSave, QStringLiteral("Save")},   {dlg.ButtonCancel, QStringLiteral("Cancel")},
        {dlg.ButtonClose, QStringLiteral("Close")},
    };
    for (const auto &[button, name] : all) {
        if (button->isEnabled())
            enabled << name;
    }
    return enabled.join(QLatin1Char(' '));
}

void typeInto(QWidget *editor, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void clickGridRow(TUserDefineDlg &dlg, int row)
{
    qui::DBGrid *grid = dlg.DBGridWord;
    const QRect cell = grid->visualRect(grid->Model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The category as the picker sets it, without opening the picker for each of hundreds of saves.
void setCategory(TUserDefineDlg &dlg, int typeID)
{
    dlg.DBEditTypeID->setText(QString::number(typeID));
    dlg.DBEditTypeID->Link()->UserEdited();
}

// The idiom as the catalogue stores it (see CatalogueState::userIdioms).
QString storedForm(const QString &name, const QString &pinyin, int typeID,
                   const QString &description, const QString &reading = QString())
{
    return QStringList{name, pinyin, QString::number(typeID), description, QString(), reading}.join(
        QLatin1Char('|'));
}

// The file as the next start of the program finds it if this one ended now without closing:
// a copy of the catalogue and its write-ahead log, opened afresh (which recovers from the log).
// It holds one of the `acceptable` states of the user's idioms.
void checkAsRestarted(const QString &dir, const QList<QMap<int, QString>> &acceptable)
{
    QTemporaryDir copy;
    for (const char *name : {"vestri.dat", "vestri.dat-wal", "vestri.ini"}) {
        const QString file = QString::fromLatin1(name);
        if (QFile::exists(QDir(dir).filePath(file)))
            QVERIFY(QFile::copy(QDir(dir).filePath(file), copy.filePath(file)));
    }
    qdb::Connection restarted;
    try {
        CatalogueState::open(restarted, copy.path());
    } catch (const qdb::Error &error) {
        QFAIL(qPrintable(error.message()));
    }
    QCOMPARE(CatalogueState::integrityCheck(restarted), QStringList{"ok"});
    QVERIFY(acceptable.contains(CatalogueState::userIdioms(restarted)));
    QVERIFY(CatalogueState::counter(restarted) > CatalogueState::largestItemID(restarted));
}

// After a failed save, the file as a crash right now would leave it: as before the save. Except
// when the sync of the commit failed: the log then holds the whole change, and whether the disk
// has it is unknown, so a restart may find it whole (never in part).
QList<QMap<int, QString>> afterFailedSave(Kind kind, const QMap<int, QString> &before,
                                          const QMap<int, QString> &after)
{
    return kind == Kind::Sync ? QList<QMap<int, QString>>{before, after}
                              : QList<QMap<int, QString>>{before};
}

// Another program commits to the file (a change that changes nothing), so that every cache of
// this one is stale and the next save reads its pages from the file again, where a read can fail.
class OtherProgram
{
public:
    OtherProgram() { CatalogueState::open(m_connection, AppContext->AppPath); }
    void writes()
    {
        m_connection.ForEachRow(
            QStringLiteral("UPDATE ItemType SET OrderID = OrderID WHERE TypeID = 1"),
            [](const QList<QByteArrayView> &) {});
    }

private:
    qdb::Connection m_connection;
};

// How often each fault mode was tried on a save path and what came of it.
struct Tally
{
    int points = 0;
    int reported = 0; // the save failed and said so
    int survived = 0; // the fault hit something the save did not need (a checkpoint, a cache)
};

// One save path of the window: readyChange() prepares the next change fault-free and gives the
// user's idioms as a successful save leaves them; save() is the click that writes it; retry() what
// the user does after being told that it failed.
struct WindowPath
{
    std::function<QMap<int, QString>()> readyChange;
    std::function<void()> save;
    std::function<void()> retry;
};

class Run
{
public:
    explicit Run(TUserDefineDlg &dlg) : m_dlg(dlg) {}

    // Runs the path once fault-free to count the calls of each fault mode, then once with the
    // fault at each of them.
    void everyFaultPoint(const WindowPath &path)
    {
        for (const FaultMode &mode : FaultModes) {
            int points = 0;
            oneSave(path, mode, 0, &points);
            if (QTest::currentTestFailed())
                return;
            Tally &tally = m_tallies[modeName(mode)];
            tally.points += points;
            for (int nth = 1; nth <= points; ++nth) {
                int calls = 0;
                oneSave(path, mode, nth, &calls);
                if (QTest::currentTestFailed()) {
                    qWarning("failed with the %s fault at call %d", qPrintable(modeName(mode)),
                             nth);
                    return;
                }
            }
        }
    }

    void print(const char *pathName) const
    {
        for (auto it = m_tallies.cbegin(); it != m_tallies.cend(); ++it)
            qInfo("%s, %s: %d fault points, %d failures reported, %d saves unharmed", pathName,
                  qPrintable(it.key()), it->points, it->reported, it->survived);
    }

private:
    // One save with the fault at call nth (none for 0); gives the calls seen.
    void oneSave(const WindowPath &path, const FaultMode &mode, int nth, int *calls)
    {
        const QMap<int, QString> before = storedIdioms();
        const QMap<int, QString> expected = path.readyChange();
        m_otherProgram.writes();
        m_messages.texts.clear();
        FaultVfs::arm(mode.kind, nth, mode.persistent);
        path.save();
        *calls = FaultVfs::calls();
        const bool fired = FaultVfs::fired();
        FaultVfs::disarm();
        Tally &tally = m_tallies[modeName(mode)];

        if (m_messages.texts.isEmpty()) {
            if (fired)
                ++tally.survived;
            QCOMPARE(buttons(m_dlg), BrowseButtons);
            QCOMPARE(storedIdioms(), expected);
        } else {
            ++tally.reported;
            QVERIFY(fired);
            QCOMPARE(m_messages.texts, QStringList{SaveFailed});
            QCOMPARE(buttons(m_dlg), EditButtons);
            QCOMPARE(storedIdioms(), before);
            QCOMPARE(CatalogueState::integrityCheck(catalogue()), QStringList{"ok"});
            checkAsRestarted(AppContext->AppPath, afterFailedSave(mode.kind, before, expected));
            m_messages.texts.clear();
            path.retry();
            QCOMPARE(m_messages.texts, QStringList());
            QCOMPARE(buttons(m_dlg), BrowseButtons);
            QCOMPARE(storedIdioms(), expected);
        }
        QCOMPARE(m_dlg.UserItems->ChangeCount(), 0);
        QCOMPARE(CatalogueState::integrityCheck(catalogue()), QStringList{"ok"});
    }

    TUserDefineDlg &m_dlg;
    Messages m_messages;
    OtherProgram m_otherProgram;
    QMap<QString, Tally> m_tallies;
};

} // namespace

class TestIoFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
        FaultVfs::install();
    }

    void cleanup() { FaultVfs::disarm(); }

    // Add, fill in, Save: a new idiom with pinyin typed with tones (the row and its reading).
    void saveANewIdiom()
    {
        {
            TestAppContext ctx;
            TUserDefineDlg dlg;
            dlg.show();
            Run run(dlg);
            int serial = 0;
            QMap<int, QString> expected;
            const WindowPath path{
                [&] {
                    QTest::mouseClick(dlg.ButtonAdd, Qt::LeftButton);
                    const int itemID = dlg.UserItems->FieldValue(QStringLiteral("ItemID")).toInt();
                    const QString name = QStringLiteral("新词%1").arg(++serial);
                    typeInto(dlg.DBEditItemName, name);
                    typeInto(dlg.DBEditItemPY, QStringLiteral("xin1 ci2"));
                    setCategory(dlg, CategoryWithName);
                    expected = storedIdioms();
                    expected.insert(itemID,
                                    storedForm(name, QStringLiteral("xin ci"), CategoryWithName,
                                               QString(), QStringLiteral("xīn cí")));
                    return expected;
                },
                [&] { QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton); },
                [&] { QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton); },
            };
            run.everyFaultPoint(path);
            run.print("new idiom");
            checkAsRestarted(ctx.path(), {expected});
        }
    }

    // A stored idiom changed in the editors, Save.
    void saveAChangedIdiom()
    {
        {
            TestAppContext ctx;
            TUserDefineDlg dlg;
            dlg.show();
            clickGridRow(dlg, 1); // 一言为定, ItemID 16
            Run run(dlg);
            int serial = 0;
            QMap<int, QString> expected;
            const WindowPath path{
                [&] {
                    const QString addition = QStringLiteral(" %1").arg(++serial);
                    const QString description = dlg.DBMemoDescription->toPlainText() + addition;
                    dlg.DBMemoDescription->moveCursor(QTextCursor::End);
                    typeInto(dlg.DBMemoDescription, addition);
                    expected = storedIdioms();
                    QStringList fields = expected.value(16).split(QLatin1Char('|'));
                    fields[3] = description;
                    expected.insert(16, fields.join(QLatin1Char('|')));
                    return expected;
                },
                [&] { QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton); },
                [&] { QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton); },
            };
            run.everyFaultPoint(path);
            run.print("changed idiom");
            checkAsRestarted(ctx.path(), {expected});
        }
    }

    // Delete applies at once; after a failure the deletion stays pending and Save applies it.
    void deleteAnIdiom()
    {
        {
            TestAppContext ctx;
            // Enough idioms to delete one per fault point, first in pinyin order, all in a
            // category with a name so that Save's checks pass on the row that stays current.
            for (int i = 1; i <= 600; ++i) {
                QVERIFY(TService().ExecSQL(
                            QStringLiteral("insert into Item (ItemID, TypeID, ItemName, ItemPY, "
                                           "UserDefine, Description, Example) values (%1, %2, "
                                           "'删除%1', 'a %3', True, '', '')")
                                .arg(1000 + i)
                                .arg(CategoryWithName)
                                .arg(i, 4, 10, QLatin1Char('0'))) == 1);
            }
            QVERIFY(TService().ExecSQL(QStringLiteral("update NextID set ID = 2000")) == 1);
            TUserDefineDlg dlg;
            dlg.show();
            clickGridRow(dlg, 0);
            Run run(dlg);
            QMap<int, QString> expected;
            const WindowPath path{
                [&] {
                    expected = storedIdioms();
                    expected.remove(dlg.UserItems->FieldValue(QStringLiteral("ItemID")).toInt());
                    return expected;
                },
                [&] { QTest::mouseClick(dlg.ButtonDel, Qt::LeftButton); },
                [&] { QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton); },
            };
            run.everyFaultPoint(path);
            run.print("deleted idiom");
            checkAsRestarted(ctx.path(), {expected});
        }
    }

    // Add draws an ID from the counter: when that fails, the user is told, no record is started
    // and the counter is as it was; the next Add draws the ID that failed. An ID is never given
    // twice.
    void drawANewID()
    {
        TestAppContext ctx;
        TUserDefineDlg dlg;
        dlg.show();
        Messages messages;
        OtherProgram otherProgram;
        QSet<int> handedOut;
        QMap<QString, Tally> tallies;

        // Gives the ID that Add drew, or 0 when it reported a failure.
        const auto add = [&] {
            messages.texts.clear();
            QTest::mouseClick(dlg.ButtonAdd, Qt::LeftButton);
            if (dlg.UserItems->GetState() == ResultSet::State::Insert)
                return dlg.UserItems->FieldValue(QStringLiteral("ItemID")).toInt();
            return 0;
        };
        const auto drawn = [&](int id, int counterBefore) {
            QCOMPARE(id, counterBefore);
            QVERIFY(!handedOut.contains(id));
            handedOut.insert(id);
            QCOMPARE(CatalogueState::counter(catalogue()), id + 1);
            QCOMPARE(messages.texts, QStringList());
            QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);
        };

        for (const FaultMode &mode : FaultModes) {
            otherProgram.writes();
            FaultVfs::arm(mode.kind, 0);
            int counterBefore = CatalogueState::counter(catalogue());
            drawn(add(), counterBefore);
            const int points = FaultVfs::calls();
            FaultVfs::disarm();
            Tally &tally = tallies[modeName(mode)];
            tally.points += points;
            for (int nth = 1; nth <= points; ++nth) {
                counterBefore = CatalogueState::counter(catalogue());
                otherProgram.writes();
                FaultVfs::arm(mode.kind, nth, mode.persistent);
                const int id = add();
                const bool fired = FaultVfs::fired();
                FaultVfs::disarm();
                if (id != 0) {
                    tally.survived += fired ? 1 : 0;
                    drawn(id, counterBefore);
                } else {
                    ++tally.reported;
                    QTRY_COMPARE(messages.texts, QStringList{NoNewID});
                    QCOMPARE(buttons(dlg), BrowseButtons);
                    QCOMPARE(CatalogueState::counter(catalogue()), counterBefore);
                    drawn(add(), counterBefore);
                }
                QCOMPARE(CatalogueState::integrityCheck(catalogue()), QStringList{"ok"});
                if (QTest::currentTestFailed()) {
                    qWarning("failed with the %s fault at call %d", qPrintable(modeName(mode)),
                             nth);
                    return;
                }
            }
        }
        for (auto it = tallies.cbegin(); it != tallies.cend(); ++it)
            qInfo("new ID, %s: %d fault points, %d failures reported, %d draws unharmed",
                  qPrintable(it.key()), it->points, it->reported, it->survived);
        checkAsRestarted(ctx.path(), {storedIdioms()});
    }

    // The data path under the window: several logged changes (two new idioms, one changed, one
    // deleted) applied through the catalogue service go all together or not at all, and the
    // change log stays for another try when they do not.
    void applySeveralChanges()
    {
        TestAppContext ctx;
        TVestriSys sys;
        TParameters userIdioms;
        userIdioms.AddParam(QStringLiteral("UserDefine"), true);
        const ResultSetPtr set = sys.GetItems(&userIdioms);
        QVERIFY(set);
        QMap<QString, Tally> tallies;
        OtherProgram otherProgram;
        int serial = 0;

        // Logs the next batch of changes and gives the idioms as they are once it is applied.
        const auto logChanges = [&] {
            QMap<int, QString> expected = storedIdioms();
            for (int i = 0; i < 2; ++i) {
                const int id = TService().GetNextID();
                const QString name = QStringLiteral("批量%1").arg(++serial);
                set->Insert();
                set->SetFieldValue(QStringLiteral("ItemID"), id);
                set->SetFieldValue(QStringLiteral("TypeID"), CategoryWithName);
                set->SetFieldValue(QStringLiteral("ItemName"), name);
                set->SetFieldValue(QStringLiteral("ItemPY"), QStringLiteral("pi liang"));
                set->SetFieldValue(QStringLiteral("UserDefine"), true);
                set->SetFieldValue(QStringLiteral("Description"), QString(""));
                set->SetFieldValue(QStringLiteral("Example"), QString(""));
                set->Post();
                expected.insert(
                    id, storedForm(name, QStringLiteral("pi liang"), CategoryWithName, QString()));
            }
            // The row just posted gets a description; the one before the new ones goes.
            set->Edit();
            const QString description = QStringLiteral("改%1").arg(serial);
            set->SetFieldValue(QStringLiteral("Description"), description);
            set->Post();
            const int changed = set->FieldValue(QStringLiteral("ItemID")).toInt();
            QStringList fields = expected.value(changed).split(QLatin1Char('|'));
            fields[3] = description;
            expected.insert(changed, fields.join(QLatin1Char('|')));
            set->Last();
            expected.remove(set->FieldValue(QStringLiteral("ItemID")).toInt());
            set->Delete();
            return expected;
        };
        const auto apply = [&] { return sys.ApplyUpdates(set.get()) && set->ChangeCount() == 0; };

        for (const FaultMode &mode : FaultModes) {
            QMap<int, QString> expected = logChanges();
            otherProgram.writes();
            FaultVfs::arm(mode.kind, 0);
            QVERIFY(apply());
            const int points = FaultVfs::calls();
            FaultVfs::disarm();
            QCOMPARE(storedIdioms(), expected);
            Tally &tally = tallies[modeName(mode)];
            tally.points += points;
            for (int nth = 1; nth <= points; ++nth) {
                const QMap<int, QString> before = storedIdioms();
                expected = logChanges();
                const int logged = set->ChangeCount();
                otherProgram.writes();
                FaultVfs::arm(mode.kind, nth, mode.persistent);
                const bool applied = apply();
                const bool fired = FaultVfs::fired();
                FaultVfs::disarm();
                if (applied) {
                    tally.survived += fired ? 1 : 0;
                } else {
                    ++tally.reported;
                    QCOMPARE(storedIdioms(), before);
                    checkAsRestarted(ctx.path(), afterFailedSave(mode.kind, before, expected));
                    QCOMPARE(set->ChangeCount(), logged);
                    QVERIFY(apply());
                }
                QCOMPARE(storedIdioms(), expected);
                QCOMPARE(CatalogueState::integrityCheck(catalogue()), QStringList{"ok"});
                if (QTest::currentTestFailed()) {
                    qWarning("failed with the %s fault at call %d", qPrintable(modeName(mode)),
                             nth);
                    return;
                }
            }
        }
        for (auto it = tallies.cbegin(); it != tallies.cend(); ++it)
            qInfo("four changes in one apply, %s: %d fault points, %d failures reported, %d "
                  "applies unharmed",
                  qPrintable(it.key()), it->points, it->reported, it->survived);
        checkAsRestarted(ctx.path(), {storedIdioms()});
    }
};

QTEST_MAIN(TestIoFaults)
#include "tst_IoFaults.moc"
