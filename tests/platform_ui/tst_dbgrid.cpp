/*
 * Tests a database grid widget and its item model against a generated catalogue of 250 items. The
 * test class opens the catalogue once; each test then binds a result set to a data source and
 * either a bare model or a grid. Model tests drive the set directly and check rows and signals,
 * mostly under a fatal QAbstractItemModelTester. Grid tests show the widget and drive it with
 * scroll bars, clicks and keys. Both kinds check that the set's current record, the view's current
 * index, its selection and the scroll position stay in step.
 */
#include "data/BizService.h"
#include "data/BizVestri.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbGridModel.h"
#include "tests/support/TestAppContext.h"
#include "tests/support/TestCatalogue.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using qdb::ResultSet;
using qui::DataSource;
using qui::DBGrid;
using qui::DbGridModel;

using SetOperation = std::function<void(ResultSet &)>;
using GridAction = std::function<void(DBGrid &)>;
// Both callable types need metatype declarations so that QTest::addColumn and QFETCH can carry
// them as data-driven test columns.
Q_DECLARE_METATYPE(SetOperation)
Q_DECLARE_METATYPE(GridAction)

namespace {

constexpr int IdiomCount = 250; // two and a half packets
// The set loads rows in packets of this size; the fetch counts checked below follow only if
// IdiomCount is more than two packets and at most three.
constexpr int Packet = ResultSet::DefaultPacketRecords;
const QString Name = QStringLiteral("ItemName");

// The generated idioms are "成语0001"... in ItemID order, which is also their pinyin order.
QString idiomName(int itemID)
{
    // The ID is left-padded with zeros to four decimal digits, so ItemID 7 gets the suffix "0007"
    // and ItemID 246 gets "0246".
    return QStringLiteral("成语%1").arg(itemID, 4, 10, QLatin1Char('0'));
}

// The name expected at a zero-based row of an unfiltered set, with nothing inserted or deleted,
// since ItemIDs start at 1; row 30 holds ItemID 31.
QString nameAtRow(int row)
{
    return idiomName(row + 1);
}

// The condition is pasted into the SQL text as given, and ordering by ItemPY keeps rows in the
// order the name helpers assume, so "ItemID > 245" yields IDs 246 to 250 in that order.
ResultSetPtr idiomsWhere(const QString &condition)
{
    return TService().OpenQuery(
        QStringLiteral("select * from Item where %1 ORDER BY ItemPY ASC").arg(condition));
}

// The model tester asks for more rows after every signal it sees, also in the middle of an
// insertion; here a packet arrives only when the test asks for one, as under a view that has not
// scrolled.
class TestedModel : public DbGridModel
{
public:
    // A child parent is passed straight to the base, which must ignore it. A top-level request
    // goes through only while the flag is armed, and std::exchange disarms it in the same step, so
    // each fetchPacket lets exactly one fetch through.
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid() || std::exchange(fetchAllowed, false))
            DbGridModel::fetchMore(parent);
    }
    // Arms the flag and then fetches, so the one fetch goes through before the tester's follow-up
    // calls find the flag cleared.
    void fetchPacket()
    {
        fetchAllowed = true;
        fetchMore({});
    }

private:
    bool fetchAllowed = false;
};

// The model shows exactly the set's visible rows, each with the set's value.
void verifyModelShowsSet(const DbGridModel &model, const ResultSet &set)
{
    // A closed set must show zero rows, whatever VisibleCount reports for it.
    QCOMPARE(model.rowCount(), set.Active() ? set.VisibleCount() : 0);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QVariant value = set.ValueAt(row, Name);
        const QVariant shown = model.data(model.index(row, 0));
        // Nullness is compared separately because a null and an empty value both convert to an
        // empty string.
        QCOMPARE(shown.isNull(), value.isNull());
        QCOMPARE(shown.toString(), value.toString());
    }
}

ResultSetPtr allIdioms()
{
    return TVestriSys().GetItems();
}

// A grid of names bound to a data source, and the set to the source, in the order the windows
// bind them.
void bindNames(DBGrid &grid, DataSource &source, ResultSet *set)
{
    // Fields, then source, then set: the set arrives last, so the binding itself happens while the
    // grid is already attached.
    grid.SetFields({Name});
    grid.SetDataSource(&source);
    source.SetDataSet(set);
}

// Fatal makes the tester abort the test at the first model inconsistency instead of only logging a
// warning.
enum class ModelTester { None, Fatal };

// A model of names on a data source with all the generated idioms. Under the tester, the tester
// watches the model from when it has its fields, so it sees the binding.
template <typename Model> class BoundModel
{
public:
    // The tester is attached after SetFields but before either binding call, so the rows that
    // appear during binding are checked too.
    explicit BoundModel(ModelTester watched = ModelTester::None)
    {
        model.SetFields({Name});
        if (watched == ModelTester::Fatal)
            tester.emplace(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.SetDataSource(&source);
        source.SetDataSet(items.get());
    }

    // Members are built in declaration order, so the set exists before the source and model use
    // it. They are destroyed in reverse, so the tester goes first and the set outlives the model
    // and source that point at it.
    ResultSetPtr items = allIdioms();
    DataSource source;
    Model model;
    std::optional<QAbstractItemModelTester> tester;
};

// A grid of names on a data source with a set (all the generated idioms unless given), sized so
// that about fifteen rows fit; it is not shown until show() is called.
class BoundGrid
{
public:
    // The default argument is evaluated on each call, so every BoundGrid gets a fresh set of all
    // idioms.
    explicit BoundGrid(ResultSetPtr set = allIdioms()) : items(std::move(set))
    {
        bindNames(grid, source, items.get());
        grid.resize(200, 300);
    }

    // Shows the grid; false when the window is not exposed.
    [[nodiscard]] bool show()
    {
        grid.show();
        return QTest::qWaitForWindowExposed(&grid);
    }

    // rowAt gives the row under a viewport y coordinate, or -1 where no row is drawn.
    int topRow() const { return grid.rowAt(0); }
    // The viewport height is one past the last pixel, hence the minus one. The row found may be
    // only partly shown.
    int bottomRow() const { return grid.rowAt(grid.viewport()->height() - 1); }
    bool rowInView(int row) const
    {
        // A partly visible row counts as in view because the check uses intersects rather than
        // contains.
        return grid.viewport()->rect().intersects(grid.visualRect(grid.Model()->index(row, 0)));
    }

    // Declared before the source and the grid, so the set is destroyed after both.
    ResultSetPtr items;
    DataSource source;
    DBGrid grid;
};

// The view's current index, its one selected row and the set's current row are the same row.
void verifyInStep(const BoundGrid &shown, int row)
{
    // Assumes a set is bound; every caller has one.
    const ResultSet *set = shown.source.DataSet();
    QCOMPARE(set->RecNo(), row);
    QCOMPARE(shown.grid.currentIndex().row(), row);
    const QModelIndexList selected = shown.grid.selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), row);
    // QVERIFY2 needs a C string, so the message is converted with qPrintable.
    QVERIFY2(shown.rowInView(row), qPrintable(QStringLiteral("row %1 is not in view").arg(row)));
}

} // namespace

class TestDbGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The catalogue holds IdiomCount generated items and stays open for every test in the
        // class until cleanupTestCase.
        m_catalogue = std::make_unique<TestAppContext>(TestCatalogue::generated(IdiomCount));
        QVERIFY(m_catalogue->isOpen());
    }
    void cleanupTestCase() { m_catalogue.reset(); }

    void modelTakesOnePacketAtATime()
    {
        BoundModel<DbGridModel> bound;
        QVERIFY(bound.items);
        DbGridModel &model = bound.model;
        // Binding alone loads exactly one packet into the model.
        QCOMPARE(model.rowCount(), Packet);

        // A table: no cell has rows of its own, nor more to fetch.
        const QModelIndex cell = model.index(0, 0);
        QCOMPARE(model.rowCount(cell), 0);
        QCOMPARE(model.columnCount(cell), 0);
        QVERIFY(!model.canFetchMore(cell));
        // A fetch request for a cell must load nothing, which the held count confirms.
        model.fetchMore(cell);
        QCOMPARE(bound.items->HeldCount(), Packet);

        // The spy starts after binding, so only rows added by explicit fetches are counted.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 2 * Packet);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), IdiomCount);
        QVERIFY(!model.canFetchMore({}));
        // Once everything is held, a further fetch must neither add rows nor emit rowsInserted,
        // hence exactly two signals below.
        model.fetchMore({});
        QCOMPARE(model.rowCount(), IdiomCount);

        QCOMPARE(inserted.size(), 2);
        // rowsInserted carries parent, first and last, so at(1) and at(2) are the inclusive
        // bounds: Packet to 2*Packet-1, then 2*Packet to IdiomCount-1.
        QCOMPARE(inserted.at(0).at(1).toInt(), Packet);
        QCOMPARE(inserted.at(0).at(2).toInt(), 2 * Packet - 1);
        QCOMPARE(inserted.at(1).at(1).toInt(), 2 * Packet);
        QCOMPARE(inserted.at(1).at(2).toInt(), IdiomCount - 1);
        // The last row's name confirms that fetched packets continue in ItemID order.
        QCOMPARE(model.data(model.index(IdiomCount - 1, 0)).toString(), nameAtRow(IdiomCount - 1));
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), Name);
    }

    void modelStaysConsistent_data()
    {
        QTest::addColumn<SetOperation>("operation");

        QTest::newRow("fetch every packet") << SetOperation([](ResultSet &set) {
            while (set.CanFetchMore())
                set.FetchMore();
        });
        // MoveBy(Packet) from row 0 lands on the first row not yet held, so the set has to fetch
        // while the model is watched.
        QTest::newRow("Next past the rows held")
            << SetOperation([](ResultSet &set) { set.MoveBy(Packet); });
        QTest::newRow("Last") << SetOperation([](ResultSet &set) { set.Last(); });
        // ItemID 240 sits at row 239, beyond the first packet, so Locate has to fetch first.
        QTest::newRow("Locate beyond the rows held") << SetOperation(
            [](ResultSet &set) { QVERIFY(set.Locate(QStringLiteral("ItemID"), 240)); });
        QTest::newRow("Insert") << SetOperation([](ResultSet &set) {
            set.MoveBy(5);
            set.Insert();
        });
        QTest::newRow("Insert then Cancel") << SetOperation([](ResultSet &set) {
            set.MoveBy(5);
            set.Insert();
            set.Cancel();
        });
        QTest::newRow("Insert, then move on untouched") << SetOperation([](ResultSet &set) {
            set.Insert();
            set.Next();
        });
        QTest::newRow("Edit and Post") << SetOperation([](ResultSet &set) {
            set.MoveBy(3);
            set.Edit();
            set.SetFieldValue(Name, QStringLiteral("改过的成语"));
            set.Post();
        });
        QTest::newRow("Delete") << SetOperation([](ResultSet &set) {
            set.MoveBy(3);
            set.Delete();
        });
        // Row Packet-1 is the last row held, so deleting it tests the boundary with rows not yet
        // fetched.
        QTest::newRow("Delete the last row held") << SetOperation([](ResultSet &set) {
            set.MoveBy(Packet - 1);
            set.Delete();
        });
        // CancelUpdates must undo both the pending delete and the posted insert at once.
        QTest::newRow("CancelUpdates") << SetOperation([](ResultSet &set) {
            set.MoveBy(2);
            set.Delete();
            set.Insert();
            set.SetFieldValue(Name, QStringLiteral("新成语"));
            set.Post();
            set.CancelUpdates();
        });
        // ItemID 150 lies beyond the first packet, so the filtered result is one row the model had
        // not yet seen.
        QTest::newRow("filter to one row beyond the rows held") << SetOperation([](ResultSet &set) {
            set.SetFilter(QStringLiteral("ItemID=150"));
            set.SetFiltered(true);
        });
        QTest::newRow("filter to no row") << SetOperation([](ResultSet &set) {
            set.SetFilter(QStringLiteral("TypeID=2"));
            set.SetFiltered(true);
        });
        // The second filter is set while filtering is on, then filtering is switched off,
        // returning to the full set.
        QTest::newRow("filter on, another filter, off") << SetOperation([](ResultSet &set) {
            set.SetFilter(QStringLiteral("ItemID=7"));
            set.SetFiltered(true);
            set.SetFilter(QStringLiteral("ItemID=8"));
            set.SetFiltered(false);
        });
        QTest::newRow("Close") << SetOperation([](ResultSet &set) { set.Close(); });
        // Moving past the first packet before closing means the reopened set must shrink back to
        // one packet held.
        QTest::newRow("Close, Open") << SetOperation([](ResultSet &set) {
            set.MoveBy(Packet + 10);
            set.Close();
            set.Open();
        });
    }

    void modelStaysConsistent()
    {
        QFETCH(SetOperation, operation);
        // Run under a fatal tester with the restricted fetch, so every signal the operation causes
        // is checked without extra packets arriving.
        BoundModel<TestedModel> bound(ModelTester::Fatal);
        QVERIFY(bound.items);
        TestedModel &model = bound.model;
        QCOMPARE(model.rowCount(), Packet);
        QSignalSpy current(&model, &DbGridModel::currentRowChanged);

        operation(*bound.items);
        // A QVERIFY inside an operation returns only from the lambda, so a failure there must also
        // stop the test here.
        if (QTest::currentTestFailed())
            return;
        verifyModelShowsSet(model, *bound.items);
        // An operation need not move the current row; when the signal did fire, its last value
        // must match the set's record number.
        if (!current.isEmpty())
            QCOMPARE(current.last().at(0).toInt(), bound.items->RecNo());
    }

    void modelPacketsUnderTheTester()
    {
        BoundModel<TestedModel> bound(ModelTester::Fatal);
        QVERIFY(bound.items);
        TestedModel &model = bound.model;
        // The fourth count repeats IdiomCount because a fetch after everything is held must add
        // nothing.
        for (const int rows : {Packet, 2 * Packet, IdiomCount, IdiomCount}) {
            QCOMPARE(model.rowCount(), rows);
            verifyModelShowsSet(model, *bound.items);
            model.fetchPacket();
        }
        QVERIFY(!model.canFetchMore({}));
    }

    // Which set the model shows follows the data source, also before the model has fields.
    void modelFollowsRebinding()
    {
        ResultSetPtr all = allIdioms();
        ResultSetPtr few = idiomsWhere(QStringLiteral("ItemID > 245"));
        ResultSetPtr none = idiomsWhere(QStringLiteral("ItemID < 0"));
        QVERIFY(all && few && none);
        DataSource source;
        TestedModel model;
        // Attached before any binding, so the tester sees the model go from no source to bound.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        source.SetDataSet(all.get());
        model.SetDataSource(&source);
        // Without fields the model has no columns, yet it already follows the bound set's rows.
        QCOMPARE(model.rowCount(), Packet);
        QCOMPARE(model.columnCount(), 0);
        model.SetFields({Name});
        QSignalSpy current(&model, &DbGridModel::currentRowChanged);

        // The few set holds IDs 246 to 250, fewer than a packet, so all of it shows at once with
        // row 0 current.
        source.SetDataSet(few.get());
        verifyModelShowsSet(model, *few);
        QCOMPARE(model.data(model.index(0, 0)).toString(), idiomName(246));
        QCOMPARE(current.last().at(0).toInt(), 0);

        source.SetDataSet(none.get());
        QCOMPARE(model.rowCount(), 0);
        // An empty set reports -1 as the current row.
        QCOMPARE(current.last().at(0).toInt(), -1);

        source.SetDataSet(all.get());
        verifyModelShowsSet(model, *all);
        source.SetDataSet(nullptr);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(current.last().at(0).toInt(), -1);
        QVERIFY(!model.canFetchMore({}));

        // The set left behind no longer reaches the model.
        all->MoveBy(Packet);
        QCOMPARE(model.rowCount(), 0);
        model.SetDataSource(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    void gridFetchesOnlyAsItScrolls()
    {
        BoundGrid shown;
        QVERIFY(shown.items);
        QVERIFY(shown.show());
        // Lets the view lay itself out; showing alone must not pull a second packet.
        QCoreApplication::processEvents();
        QCOMPARE(shown.items->HeldCount(), Packet);
        QCOMPARE(shown.grid.Model()->rowCount(), Packet);

        QScrollBar *bar = shown.grid.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        QCoreApplication::processEvents();
        // Halfway down the first packet, nothing more is fetched.
        QCOMPARE(shown.items->HeldCount(), Packet);

        // Reaching the end of what is held pulls exactly one more packet; the second jump to the
        // end pulls the rest.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(shown.items->HeldCount(), 2 * Packet);
        QCOMPARE(shown.grid.Model()->rowCount(), 2 * Packet);

        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(shown.items->HeldCount(), IdiomCount);
        QVERIFY(!shown.items->CanFetchMore());
        // The scroll bar's maximum has grown with the last packet, so this moves it to the true
        // end, where the last row must be visible.
        bar->setValue(bar->maximum());
        QVERIFY(shown.rowInView(IdiomCount - 1));
    }

    void clickMakesTheCurrentRow_data()
    {
        QTest::addColumn<int>("scrolledTo");
        // Rows are counted from the top row actually shown after scrolling, so the clicked row is
        // independent of row heights.
        QTest::addColumn<int>("rowInView"); // counted from the top row shown

        QTest::newRow("first row") << 0 << 0;
        QTest::newRow("fifth row") << 0 << 4;
        QTest::newRow("after scrolling down") << 40 << 3;
    }

    void clickMakesTheCurrentRow()
    {
        QFETCH(int, scrolledTo);
        QFETCH(int, rowInView);
        BoundGrid shown;
        QVERIFY(shown.items);
        QVERIFY(shown.show());
        shown.grid.verticalScrollBar()->setValue(scrolledTo);
        QCoreApplication::processEvents();
        QSignalSpy dataChange(&shown.source, &DataSource::dataChange);

        const int row = shown.topRow() + rowInView;
        const QRect cell = shown.grid.visualRect(shown.grid.Model()->index(row, 0));
        QTest::mouseClick(shown.grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();

        verifyInStep(shown, row);
        QCOMPARE(shown.items->FieldValue(Name).toString(), nameAtRow(row));
        // Row 0 is already current after binding, so clicking it raises no data change; any other
        // row does.
        QCOMPARE(dataChange.isEmpty(), row == 0);
    }

    // Leaving an untouched new row drops it: the row moved to becomes current where it now
    // stands, and the view selects that row.
    void leavingAnUntouchedInsert_data()
    {
        QTest::addColumn<GridAction>("leave");
        QTest::addColumn<int>("record"); // the row of the record moved to, without the new row

        const auto click = [](int row) {
            return GridAction([row](DBGrid &grid) {
                const QRect cell = grid.visualRect(grid.Model()->index(row, 0));
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
            });
        };
        const auto key = [](Qt::Key key) {
            return GridAction([key](DBGrid &grid) { QTest::keyClick(&grid, key); });
        };
        QTest::newRow("click below the new row") << click(5) << 4;
        QTest::newRow("click above the new row") << click(1) << 1;
        QTest::newRow("drag from the new row down") << GridAction([](DBGrid &grid) {
            const QPoint from = grid.visualRect(grid.Model()->index(2, 0)).center();
            const QPoint to = grid.visualRect(grid.Model()->index(5, 0)).center();
            // Press, move and release emulate a drag whose release row, 5, decides the target,
            // giving record 4 like a click there.
            QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
            QTest::mouseMove(grid.viewport(), to);
            QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to);
        }) << 4;
        QTest::newRow("Down") << key(Qt::Key_Down) << 2;
        QTest::newRow("Up") << key(Qt::Key_Up) << 1;
    }

    void leavingAnUntouchedInsert()
    {
        QFETCH(GridAction, leave);
        QFETCH(int, record);
        BoundGrid shown;
        QVERIFY(shown.items);
        QVERIFY(shown.show());
        // Keyboard cases need the grid to have focus before the keys are sent.
        shown.grid.setFocus();
        shown.items->MoveBy(2);
        shown.items->Insert();
        QCoreApplication::processEvents();
        // The new row occupies row 2 and is current in both the set and the view before leaving
        // it.
        verifyInStep(shown, 2);

        leave(shown.grid);
        QCoreApplication::processEvents();

        QCOMPARE(shown.items->GetState(), ResultSet::State::Browse);
        // The untouched insert is gone, so the visible count is back to one packet.
        QCOMPARE(shown.items->VisibleCount(), Packet);
        QCOMPARE(shown.items->FieldValue(Name).toString(), nameAtRow(record));
        verifyInStep(shown, record);
    }

    void keysMoveTheSet_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("row");

        QTest::newRow("Down") << QList<int>{Qt::Key_Down} << 1;
        QTest::newRow("Down, Down, Up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1;
        QTest::newRow("Up on the first row") << QList<int>{Qt::Key_Up} << 0;
        // The QList(count, value) constructor repeats Key_Down Packet+20 times, so the cursor
        // crosses the rows held and forces a fetch.
        QTest::newRow("Down across the rows held")
            << QList<int>(Packet + 20, Qt::Key_Down) << Packet + 20;
    }

    void keysMoveTheSet()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, row);
        BoundGrid shown;
        QVERIFY(shown.items);
        QVERIFY(shown.show());
        shown.grid.setFocus();
        for (const int key : keys)
            QTest::keyClick(&shown.grid, Qt::Key(key));
        QCoreApplication::processEvents();
        verifyInStep(shown, row);
        QCOMPARE(shown.items->FieldValue(Name).toString(), nameAtRow(row));
    }

    void pageDownMovesTheSetByAPage()
    {
        BoundGrid shown;
        QVERIFY(shown.items);
        QVERIFY(shown.show());
        shown.grid.setFocus();
        // Taken before the key press; after PageDown the record must be at or beyond the row that
        // was last in view.
        const int lastShown = shown.bottomRow();
        QTest::keyClick(&shown.grid, Qt::Key_PageDown);
        QCoreApplication::processEvents();
        QVERIFY2(shown.items->RecNo() >= lastShown,
                 qPrintable(QStringLiteral("moved to %1 only").arg(shown.items->RecNo())));
        verifyInStep(shown, shown.items->RecNo());
        QTest::keyClick(&shown.grid, Qt::Key_PageUp);
        QCoreApplication::processEvents();
        verifyInStep(shown, 0);
    }

    void setMovesTheView_data()
    {
        QTest::addColumn<SetOperation>("move");
        QTest::addColumn<int>("row");

        QTest::newRow("Next") << SetOperation([](ResultSet &set) { set.Next(); }) << 1;
        QTest::newRow("Next, Next, Prior") << SetOperation([](ResultSet &set) {
            set.Next();
            set.Next();
            set.Prior();
        }) << 1;
        QTest::newRow("Prior on the first row")
            << SetOperation([](ResultSet &set) { set.Prior(); }) << 0;
        // Row 40 lies below the roughly fifteen rows that fit, so the view has to scroll to it.
        QTest::newRow("MoveBy out of view")
            << SetOperation([](ResultSet &set) { set.MoveBy(40); }) << 40;
        QTest::newRow("MoveBy back") << SetOperation([](ResultSet &set) {
            set.MoveBy(40);
            set.MoveBy(-1);
        }) << 39;
        QTest::newRow("Next past the rows held")
            << SetOperation([](ResultSet &set) { set.MoveBy(Packet); }) << Packet;
        QTest::newRow("Locate beyond the rows held") << SetOperation([](ResultSet &set) {
            QVERIFY(set.Locate(QStringLiteral("ItemID"), 240));
        }) << 239;
        QTest::newRow("First after moving away") << SetOperation([](ResultSet &set) {
            set.MoveBy(60);
            set.First();
        }) << 0;
        QTest::newRow("Last") << SetOperation([](ResultSet &set) { set.Last(); }) << IdiomCount - 1;
        // Switching the filter off after moving puts the set back on row 0.
        QTest::newRow("filter on and off") << SetOperation([](ResultSet &set) {
            set.MoveBy(40);
            set.SetFilter(QStringLiteral("ItemID=150"));
            set.SetFiltered(true);
            set.SetFiltered(false);
        }) << 0;
        // The new row is placed at the current position, so it becomes row 40.
        QTest::newRow("Insert") << SetOperation([](ResultSet &set) {
            set.MoveBy(40);
            set.Insert();
        }) << 40;
        QTest::newRow("Insert, Cancel") << SetOperation([](ResultSet &set) {
            set.MoveBy(40);
            set.Insert();
            set.Cancel();
        }) << 40;
        // The next record moves up into row 40, which stays current.
        QTest::newRow("Delete") << SetOperation([](ResultSet &set) {
            set.MoveBy(40);
            set.Delete();
        }) << 40;
        // Deleting the last row leaves the one before it, IdiomCount-2, current.
        QTest::newRow("Delete the last row") << SetOperation([](ResultSet &set) {
            set.Last();
            set.Delete();
        }) << IdiomCount - 2;
    }

    void setMovesTheView()
    {
        QFETCH(SetOperation, move);
        QFETCH(int, row);
        BoundGrid shown;
        QVERIFY(shown.items);
        QVERIFY(shown.show());
        move(*shown.items);
        // As above, a failed QVERIFY inside the move lambda must also end the test.
        if (QTest::currentTestFailed())
            return;
        QCoreApplication::processEvents();
        verifyInStep(shown, row);
    }

    // A grid shown after its set moved (or moved while it was hidden) shows the current row.
    void setMovedWhileTheGridIsHidden()
    {
        BoundGrid hidden;
        QVERIFY(hidden.items);
        DBGrid &grid = hidden.grid;
        // The move happens before the grid is shown; once shown, the view must pick up row 60 and
        // scroll to it.
        hidden.items->MoveBy(60);
        QVERIFY(hidden.show());
        QCoreApplication::processEvents();
        QCOMPARE(grid.currentIndex().row(), 60);
        QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));

        grid.hide();
        // Moving while hidden, from 60 down by 50, must land the view on row 10 once it is shown
        // again.
        hidden.items->MoveBy(-50);
        QVERIFY(hidden.show());
        QCoreApplication::processEvents();
        QCOMPARE(grid.currentIndex().row(), 10);
        QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));
    }

    void scrollBarMovesTheCurrentRowIntoView_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<GridAction>("scroll");
        // When the scroll leaves the start row out of view, the current row must follow to a
        // visible row; otherwise it stays put.
        QTest::addColumn<bool>("stays"); // the start row stays in view, so it stays current

        const auto action = [](QAbstractSlider::SliderAction a) {
            return GridAction([a](DBGrid &grid) { grid.verticalScrollBar()->triggerAction(a); });
        };
        QTest::newRow("page down") << 0 << action(QAbstractSlider::SliderPageStepAdd) << false;
        QTest::newRow("one step down")
            << 0 << action(QAbstractSlider::SliderSingleStepAdd) << false;
        QTest::newRow("one step, the row still in view")
            << 5 << action(QAbstractSlider::SliderSingleStepAdd) << true;
        QTest::newRow("to the bottom") << 0 << action(QAbstractSlider::SliderToMaximum) << false;
        QTest::newRow("page up") << 60 << action(QAbstractSlider::SliderPageStepSub) << false;
        QTest::newRow("to the top") << 60 << action(QAbstractSlider::SliderToMinimum) << false;
        QTest::newRow("drag") << 0 << GridAction([](DBGrid &grid) {
            QScrollBar *bar = grid.verticalScrollBar();
            bar->setSliderDown(true);
            // Setting the position while the slider is down imitates a user drag rather than a
            // direct value change.
            bar->setSliderPosition(bar->maximum() / 2);
            bar->setSliderDown(false);
        }) << false;
        QTest::newRow("wheel down") << 0 << GridAction([](DBGrid &grid) {
            const QPointF inside(10, 10);
            // Each wheel notch is 120 units of angle delta, so -5*120 asks for five notches
            // downward.
            QWheelEvent wheel(inside, grid.viewport()->mapToGlobal(inside), {}, {0, -5 * 120},
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid.viewport(), &wheel);
        }) << false;
    }

    void scrollBarMovesTheCurrentRowIntoView()
    {
        QFETCH(int, startRow);
        QFETCH(GridAction, scroll);
        QFETCH(bool, stays);
        BoundGrid shown;
        QVERIFY(shown.items);
        QVERIFY(shown.show());
        shown.items->MoveBy(startRow);
        QCoreApplication::processEvents();
        verifyInStep(shown, startRow);

        scroll(shown.grid);
        QCoreApplication::processEvents();

        // Whatever row the set ends on must lie between the top and bottom rows shown after the
        // scroll.
        const int row = shown.items->RecNo();
        QVERIFY2(row >= shown.topRow() && row <= shown.bottomRow(),
                 qPrintable(QStringLiteral("row %1 outside %2..%3")
                                .arg(row)
                                .arg(shown.topRow())
                                .arg(shown.bottomRow())));
        QCOMPARE(row == startRow, stays);
        verifyInStep(shown, row);
    }

    void bindingRaisesDataChangeForTheCurrentRow()
    {
        BoundGrid shown;
        ResultSet *first = shown.items.get();
        ResultSetPtr second = idiomsWhere(QStringLiteral("ItemID > 200"));
        ResultSetPtr empty = idiomsWhere(QStringLiteral("ItemID < 0"));
        QVERIFY(first && second && empty);
        QVERIFY(shown.show());
        first->MoveBy(30);
        QCoreApplication::processEvents();

        QStringList seen; // the name of the current row at each data change
        // Records the current row's name at each data change, or a marker when the field is null,
        // so the order of changes can be compared.
        connect(&shown.source, &DataSource::dataChange, this, [&] {
            const ResultSet *set = shown.source.DataSet();
            seen << (set->IsNull(Name) ? QStringLiteral("<null>")
                                       : set->FieldValue(Name).toString());
        });

        shown.source.SetDataSet(second.get());
        // The data change is raised during SetDataSet itself, before any event processing, and
        // names the new set's first row, ItemID 201.
        QCOMPARE(seen, QStringList{idiomName(201)});
        QCoreApplication::processEvents();
        verifyInStep(shown, 0);
        // The second set holds IDs 201 to 250, fifty rows, all within one packet.
        QCOMPARE(shown.grid.Model()->rowCount(), 50);
        QCOMPARE(shown.topRow(), 0);

        shown.source.SetDataSet(empty.get());
        // The empty set raises one data change with a null name field.
        QCOMPARE(seen, (QStringList{idiomName(201), QStringLiteral("<null>")}));
        QCOMPARE(shown.grid.Model()->rowCount(), 0);
        QVERIFY(!shown.grid.currentIndex().isValid());

        shown.source.SetDataSet(first); // back to the first set, still on row 30
        // Rebinding the first set raises a data change for row 30, ItemID 31, where it was left.
        QCOMPARE(seen.last(), nameAtRow(30));
        QCoreApplication::processEvents();
        verifyInStep(shown, 30);

        shown.source.SetDataSet(nullptr);
        QCOMPARE(shown.grid.Model()->rowCount(), 0);
        QVERIFY(!shown.grid.currentIndex().isValid());
        QVERIFY(shown.grid.selectionModel()->selectedRows().isEmpty());
    }

    void ctrlDeleteAsksFirst_data()
    {
        QTest::addColumn<bool>("questionSet");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("deleted");

        // Columns: whether a confirm callback is set, its answer, the modifiers sent with Delete,
        // how many questions are expected, and whether a delete should result.
        QTest::newRow("yes") << true << true << Qt::KeyboardModifiers(Qt::ControlModifier) << 1
                             << true;
        QTest::newRow("no") << true << false << Qt::KeyboardModifiers(Qt::ControlModifier) << 1
                            << false;
        QTest::newRow("no question")
            << false << true << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << false;
        QTest::newRow("Delete alone") << true << true << Qt::KeyboardModifiers() << 0 << false;
    }

    void ctrlDeleteAsksFirst()
    {
        QFETCH(bool, questionSet);
        QFETCH(bool, answer);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, asked);
        QFETCH(bool, deleted);
        BoundGrid shown;
        QVERIFY(shown.items);
        QVERIFY(shown.show());
        int questions = 0;
        if (questionSet) {
            // The callback counts its calls and returns the row's answer; it captures by
            // reference, so it must not outlive this test.
            shown.grid.ConfirmDelete = [&] {
                ++questions;
                return answer;
            };
        }
        shown.items->MoveBy(3);
        shown.grid.setFocus();

        QTest::keyClick(&shown.grid, Qt::Key_Delete, modifiers);
        QCoreApplication::processEvents();

        QCOMPARE(questions, asked);
        // ChangeCount counts pending changes, so a confirmed delete leaves exactly one.
        QCOMPARE(shown.items->ChangeCount(), deleted ? 1 : 0);
        QCOMPARE(shown.items->VisibleCount(), deleted ? Packet - 1 : Packet);
        verifyInStep(shown, 3);
        // After deleting row 3, the record formerly at row 4 moves up into row 3 and becomes
        // current.
        QCOMPARE(shown.items->FieldValue(Name).toString(), nameAtRow(deleted ? 4 : 3));
        QCOMPARE(shown.grid.Model()->data(shown.grid.currentIndex()).toString(),
                 shown.items->FieldValue(Name).toString());
    }

    void ctrlDeleteOnAnEmptySetAsksNothing()
    {
        BoundGrid shown(idiomsWhere(QStringLiteral("ItemID < 0")));
        QVERIFY(shown.items);
        QVERIFY(shown.show());
        int questions = 0;
        shown.grid.ConfirmDelete = [&] {
            ++questions;
            return true;
        };
        shown.grid.setFocus();
        // An empty set has no row to delete, so even a callback that would agree is never called.
        QTest::keyClick(&shown.grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(questions, 0);
        QCOMPARE(shown.items->ChangeCount(), 0);
    }

    void untouchedInsertDroppedOnExit_data()
    {
        QTest::addColumn<bool>("dropOnExit");
        QTest::addColumn<bool>("touched");
        QTest::addColumn<bool>("kept");

        QTest::newRow("untouched, dropped") << true << false << false;
        QTest::newRow("touched, kept") << true << true << true;
        QTest::newRow("untouched, not asked to drop") << false << false << true;
    }

    void untouchedInsertDroppedOnExit()
    {
        QFETCH(bool, dropOnExit);
        QFETCH(bool, touched);
        QFETCH(bool, kept);
        ResultSetPtr items = allIdioms();
        QVERIFY(items);
        // A real window with a second focusable widget is needed so that focus can leave the grid.
        QWidget window;
        // The layout, the grid and the line edit are parented to the window, which deletes them.
        auto *layout = new QVBoxLayout(&window);
        DataSource source;
        auto *grid = new DBGrid(&window);
        grid->DropUntouchedInsertOnExit = dropOnExit;
        auto *other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        bindNames(*grid, source, items.get());
        window.show();
        window.activateWindow();
        // Focus is only given within an active window, so the test waits for activation before
        // moving focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        QVERIFY(grid->hasFocus());

        items->MoveBy(2);
        items->Insert();
        if (touched)
            items->SetFieldValue(Name, QStringLiteral("新成语"));
        // The insert adds one visible row to the first packet.
        QCOMPARE(items->VisibleCount(), Packet + 1);
        other->setFocus();
        QVERIFY(other->hasFocus());
        // Lets the focus change reach the grid before the state is checked.
        QCoreApplication::processEvents();

        // Only an untouched insert with dropping enabled is discarded; otherwise the set stays in
        // Insert state with the extra row.
        QCOMPARE(items->GetState(), kept ? ResultSet::State::Insert : ResultSet::State::Browse);
        QCOMPARE(items->VisibleCount(), kept ? Packet + 1 : Packet);
        QCOMPARE(grid->Model()->rowCount(), items->VisibleCount());
        // Either way the cursor stays on row 2, the new row or the record that takes its place.
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(items->RecNo(), 2);
    }

private:
    // Keeps the generated catalogue open from initTestCase to cleanupTestCase.
    std::unique_ptr<TestAppContext> m_catalogue;
};

// QTEST_MAIN creates a QApplication here because QtWidgets is included, which the widget tests
// need.
QTEST_MAIN(TestDbGrid)
#include "tst_dbgrid.moc"
