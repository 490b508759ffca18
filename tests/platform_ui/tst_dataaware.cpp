/*
 * Tests the data-aware controls: edits, a memo and a grid bound through one DataSource to a
 * ResultSet of the idiom catalogue. Most tests create a TestAppContext, open the catalogue or an
 * empty query, and put an Editors window on it. They then move the set, or type, paste, drop or
 * undo in an editor, and check both what the editors show and what the set holds. The rules
 * checked include these: editors follow every move of the set, and typing starts Edit (or Insert
 * on an empty set) while the text reaches the set only at Post or when a move settles the row.
 * Text that ends up unchanged counts as no change, and with AutoEdit off input is refused unless
 * the row is already being edited. A Post that fails leaves the row, the grid and the typed text
 * where they were.
 */
#include "data/BizService.h"
#include "data/BizVestri.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbGridModel.h"
#include "platform/ui/FieldLink.h"
#include "tests/support/EditorInput.h"
#include "tests/support/TestAppContext.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <map>

using qdb::ResultSet;
using qui::DataSource;
using qui::DBEdit;
using qui::DBGrid;
using qui::DBMemo;

namespace {

// Column names of the Item table. They are used both to bind editors and to read the set, so they
// must match the query's columns exactly.
const QString ItemID = QStringLiteral("ItemID");
const QString ItemName = QStringLiteral("ItemName");
const QString ItemPY = QStringLiteral("ItemPY");
const QString TypeID = QStringLiteral("TypeID");
const QString Description = QStringLiteral("Description");

// Rows of the basic catalogue, in pinyin order: 13 idioms; 一心一意 (ItemID 1) is row 10,
// 一心二用 (ItemID 2) row 9, 喜出望外 (ItemID 9, no description) row 7.
constexpr int IdiomCount = 13;

// Maps a null value to an empty string, as an editor shows it. Comparisons through this function
// therefore cannot tell null from empty, which is why postWritesOnlyChangedText compares isNull
// separately.
QString asText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// A window with every kind of bound control on one data source: an edit each for the name, the
// pinyin and the category, a memo for the description, and a grid of names.
class Editors
{
public:
    // Every control is bound to the source before the set is attached, and the set is attached
    // last.
    explicit Editors(ResultSet *set)
    {
        auto *layout = new QVBoxLayout(&window);
        for (const QString &field : {ItemName, ItemPY, TypeID}) {
            auto *edit = new DBEdit(&window);
            edit->SetDataSource(&source);
            edit->SetDataField(field);
            layout->addWidget(edit);
            // Editors are kept by field name so that tests and verifyShowCurrentRow can reach any
            // of them by the column they show.
            m_editors[field] = edit;
        }
        memo = new DBMemo(&window);
        memo->SetDataSource(&source);
        memo->SetDataField(Description);
        layout->addWidget(memo);
        // The memo joins the map, so the four fields Name, PY, TypeID and Description are checked
        // together. The grid is not in the map.
        m_editors[Description] = memo;
        grid = new DBGrid(&window);
        // The grid has a single column, so a model index in column 0 stands for a whole row of the
        // set.
        grid->SetFields({ItemName});
        grid->SetDataSource(&source);
        layout->addWidget(grid);
        source.SetDataSet(set);
        window.resize(320, 600);
        // The window is shown so that mouse clicks and key presses reach laid-out widgets. Tests
        // that click into the grid also wait for it to be exposed.
        window.show();
    }

    // std::map::at throws std::out_of_range for a field that has no editor.
    QWidget *editor(const QString &field) const { return m_editors.at(field); }
    // Gives nullptr for the Description field, whose editor is the memo.
    DBEdit *edit(const QString &field) const { return qobject_cast<DBEdit *>(editor(field)); }
    QString text(const QString &field) const
    {
        // Anything that is not a DBEdit is taken as the memo, since the map holds only those two
        // kinds.
        if (const auto *line = qobject_cast<const DBEdit *>(editor(field)))
            return line->text();
        return memo->toPlainText();
    }

    // Every editor shows its field of the set's current row.
    void verifyShowCurrentRow() const
    {
        const ResultSet *set = source.DataSet();
        // Compares each editor's text with its field through asText, so a null field must show as
        // an empty editor.
        for (const auto &[field, widget] : m_editors)
            QCOMPARE(text(field), asText(set->FieldValue(field)));
    }

    void clickRow(int row) const
    {
        // Clicks the centre of the cell in column 0, which makes the grid's current row change as
        // a user's click would.
        const QRect cell = grid->visualRect(grid->Model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    DataSource source;
    QWidget window;
    DBMemo *memo = nullptr;
    DBGrid *grid = nullptr;

private:
    std::map<QString, QWidget *> m_editors;
};

// Types at the end of the editor's text, key by key; '\b' is Backspace. Characters that no Latin
// key produces arrive as a key event with only a text, as an input method's keyboard does.
void typeInto(QWidget *editor, const QString &keys)
{
    // The memo's cursor is moved to the end so that typed text appends to the description. An edit
    // is typed into at its own cursor.
    if (auto *memo = qobject_cast<DBMemo *>(editor))
        memo->moveCursor(QTextCursor::End);
    for (const QChar c : keys) {
        // Latin letters also go as text-only events here; a real Key_A press is tested separately
        // in keysNeedAutoEditOrAnEdit.
        if (c == QLatin1Char('\b'))
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void commitFromInputMethod(QWidget *editor, const QString &text)
{
    if (auto *memo = qobject_cast<DBMemo *>(editor))
        memo->moveCursor(QTextCursor::End);
    // Carries only a commit string and no preedit text, so the editor receives finished text with
    // no key event at all.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(editor, &event);
}

// Used before a cut or delete from the context menu so that the whole text is removed.
void selectAllOf(QWidget *editor)
{
    if (auto *memo = qobject_cast<DBMemo *>(editor))
        memo->selectAll();
    else
        qobject_cast<DBEdit *>(editor)->selectAll();
}

ResultSetPtr allIdioms()
{
    return TVestriSys().GetItems();
}

ResultSetPtr noIdiom()
{
    // The condition matches no rows, but the result keeps Item's columns, so editors bind to real
    // fields of an empty set.
    return TService().OpenQuery(QStringLiteral("select * from Item where ItemID < 0"));
}

// The basic catalogue opened as start-up leaves it, all its idioms, and the editors on them: where
// most tests here start.
struct EditorsOnIdioms
{
    // Members are built in declaration order: the context first, then the set, then the editors
    // that take items.get(). They are destroyed in reverse order, so the editors go before the
    // set.
    TestAppContext context;
    ResultSetPtr items = allIdioms();
    Editors editors{items.get()};
};

using SetOperation = std::function<void(ResultSet &)>;
using Action = std::function<void(Editors &, ResultSet &)>;

} // namespace

// Declaring these types as metatypes lets std::function objects serve as QTest data columns.
Q_DECLARE_METATYPE(SetOperation)
Q_DECLARE_METATYPE(Action)

class TestDataAware : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editorsShowTheCurrentRow_data()
    {
        QTest::addColumn<int>("itemID");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QString>("typeID");
        QTest::addColumn<QString>("description");

        // Covers a multi-line description, a null one (ItemID 9) and an empty one (ItemID 15). The
        // last two must look the same in the memo.
        QTest::newRow("multi-line description")
            << 1 << "一心一意"
            << "yi xin yi yi"
            << "31"
            << "形容做事专心，没有别的念头。\nwholeheartedly; heart and soul";
        QTest::newRow("null description") << 9 << "喜出望外"
                                          << "xi chu wang wai"
                                          << "13"
                                          << "";
        QTest::newRow("empty description") << 15 << "我的成语"
                                           << "wo de cheng yu"
                                           << "13"
                                           << "";
    }

    void editorsShowTheCurrentRow()
    {
        QFETCH(int, itemID);
        QFETCH(QString, name);
        QFETCH(QString, pinyin);
        QFETCH(QString, typeID);
        QFETCH(QString, description);
        EditorsOnIdioms bound;
        QVERIFY(bound.items);
        // Straight after binding, the set is on its first row and the editors already show it.
        QCOMPARE(bound.editors.text(ItemName), QStringLiteral("百发百中")); // the first row

        QVERIFY(bound.items->Locate(ItemID, itemID));
        QCOMPARE(bound.editors.text(ItemName), name);
        QCOMPARE(bound.editors.text(ItemPY), pinyin);
        QCOMPARE(bound.editors.text(TypeID), typeID);
        QCOMPARE(bound.editors.text(Description), description);
        // The grid's current row follows a move made through the set, not only moves made by
        // clicking.
        QCOMPARE(bound.editors.grid->currentIndex().data().toString(), name);
    }

    void editorsFollowEveryMove()
    {
        EditorsOnIdioms bound;
        QVERIFY(bound.items);
        QStringList names;
        // Steps forward until Eof. Collecting 13 names proves that every row was visited and
        // shown.
        for (bound.items->First(); !bound.items->Eof(); bound.items->Next()) {
            bound.editors.verifyShowCurrentRow();
            names << bound.editors.text(ItemName);
        }
        QCOMPARE(names.size(), IdiomCount);
        // Walks back from the end to Bof, checking the editors at each step.
        for (bound.items->MoveBy(-1); !bound.items->Bof(); bound.items->Prior())
            bound.editors.verifyShowCurrentRow();
        // A click in the grid moves the set, and the name must be the one seen at index 4 on the
        // forward walk.
        bound.editors.clickRow(4);
        bound.editors.verifyShowCurrentRow();
        QCOMPARE(bound.editors.text(ItemName), names.at(4));

        // Bound to another set, to none, and to an empty one.
        ResultSetPtr others = TService().OpenQuery(
            QStringLiteral("select * from Item where TypeID = 21 ORDER BY ItemPY"));
        QVERIFY(others);
        // Rebinding to another set shows that set's current row.
        bound.editors.source.SetDataSet(others.get());
        bound.editors.verifyShowCurrentRow();
        QCOMPARE(bound.editors.text(ItemName), QStringLiteral("高山流水"));
        // With no set at all, every editor is cleared.
        bound.editors.source.SetDataSet(nullptr);
        for (const QString &field : {ItemName, ItemPY, TypeID, Description})
            QCOMPARE(bound.editors.text(field), QString());
        ResultSetPtr empty = noIdiom();
        QVERIFY(empty);
        // Binding to a filled set and then to an empty one checks that the empty set clears the
        // text left behind by the filled set.
        bound.editors.source.SetDataSet(others.get());
        bound.editors.source.SetDataSet(empty.get());
        for (const QString &field : {ItemName, ItemPY, TypeID, Description})
            QCOMPARE(bound.editors.text(field), QString());
    }

    void typingStartsEditingTheRow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("byInputMethod");

        QTest::newRow("edit, keys") << ItemName << false;
        QTest::newRow("edit, input method") << ItemName << true;
        QTest::newRow("memo, keys") << Description << false;
        QTest::newRow("memo, input method") << Description << true;
    }

    // The text typed stays in the editor until the row is posted, and only then reaches the set.
    void typingStartsEditingTheRow()
    {
        QFETCH(QString, field);
        QFETCH(bool, byInputMethod);
        EditorsOnIdioms bound;
        QVERIFY(bound.items);
        QVERIFY(bound.items->Locate(ItemID, 1));
        const QString before = bound.items->FieldValue(field).toString();
        // Typing two characters must cause exactly one state change, from Browse to Edit, not one
        // per key.
        QSignalSpy stateChange(&bound.editors.source, &DataSource::stateChange);

        if (byInputMethod)
            commitFromInputMethod(bound.editors.editor(field), QStringLiteral("专心"));
        else
            typeInto(bound.editors.editor(field), QStringLiteral("专心"));

        QCOMPARE(bound.items->GetState(), ResultSet::State::Edit);
        QCOMPARE(stateChange.size(), 1);
        QCOMPARE(bound.editors.text(field), before + QStringLiteral("专心"));
        // Until Post, the set keeps the old value and counts no change.
        QCOMPARE(bound.items->FieldValue(field).toString(), before);
        QCOMPARE(bound.items->ChangeCount(), 0);
        // Editors bound to other fields keep showing the row.
        QCOMPARE(bound.editors.text(ItemPY), QStringLiteral("yi xin yi yi"));

        bound.items->Post();
        QCOMPARE(bound.items->GetState(), ResultSet::State::Browse);
        // Post stores the editor's text, counts one change and returns the set to Browse.
        QCOMPARE(bound.items->FieldValue(field).toString(), before + QStringLiteral("专心"));
        QCOMPARE(bound.items->ChangeCount(), 1);
        bound.editors.verifyShowCurrentRow();
    }

    void typingIntoAnEmptySetStartsANewRow_data()
    {
        QTest::addColumn<bool>("handlerFails");

        QTest::newRow("new row") << false;
        QTest::newRow("new-row handler fails") << true;
    }

    void typingIntoAnEmptySetStartsANewRow()
    {
        QFETCH(bool, handlerFails);
        TestAppContext ctx;
        ResultSetPtr empty = noIdiom();
        QVERIFY(empty);
        // The handler fills the columns of the new row except the name. A failing handler throws
        // qdb::Error, which must leave no row behind.
        empty->OnNewRecord = [handlerFails](ResultSet &set) {
            if (handlerFails)
                throw qdb::Error(QStringLiteral("no ID"));
            set.FieldByName(ItemID).SetAsInteger(40);
            set.FieldByName(ItemPY).SetAsString(QStringLiteral("xin"));
            set.FieldByName(TypeID).SetAsInteger(13);
        };
        Editors editors(empty.get());

        typeInto(editors.editor(ItemName), QStringLiteral("新"));

        if (handlerFails) {
            // After a failed Insert the set stays in Browse and empty, and the typed character is
            // dropped from the editor.
            QCOMPARE(empty->GetState(), ResultSet::State::Browse);
            QVERIFY(empty->IsEmpty());
            QCOMPARE(editors.text(ItemName), QString());
            return;
        }
        QCOMPARE(empty->GetState(), ResultSet::State::Insert);
        QCOMPARE(empty->VisibleCount(), 1);
        QCOMPARE(editors.text(ItemName), QStringLiteral("新"));
        // The editors show the values the handler set, so they are refreshed after OnNewRecord
        // runs.
        QCOMPARE(editors.text(ItemPY), QStringLiteral("xin"));
        QCOMPARE(editors.text(TypeID), QStringLiteral("13"));
        QCOMPARE(editors.grid->Model()->rowCount(), 1);

        // Moving away stores the inserted row: ChangeCount becomes 1 and the values stay readable.
        empty->Next(); // moving away stores the row: the user typed into it
        QCOMPARE(empty->GetState(), ResultSet::State::Browse);
        QCOMPARE(empty->ChangeCount(), 1);
        QCOMPARE(empty->FieldValue(ItemName).toString(), QStringLiteral("新"));
        QCOMPARE(empty->FieldValue(ItemPY).toString(), QStringLiteral("xin"));
    }

    void postWritesOnlyChangedText_data()
    {
        QTest::addColumn<int>("itemID");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys"); // '\b' is Backspace
        QTest::addColumn<QVariant>("posted");
        QTest::addColumn<int>("changes");

        // Twelve Backspaces erase all of "yi xin yi yi", which is 12 characters counting its three
        // spaces.
        const QString erasePinyin(12, QLatin1Char('\b'));
        QTest::newRow("typed") << 1 << ItemName << "甲" << QVariant(QStringLiteral("一心一意甲"))
                               << 1;
        // Typing "甲" and erasing it leaves the text equal to the original, so Post writes nothing
        // and counts 0 changes.
        QTest::newRow("typed, then erased")
            << 1 << ItemName << "甲\b" << QVariant(QStringLiteral("一心一意")) << 0;
        // Erasing all the text posts an empty string. That is a change, counted as 1.
        QTest::newRow("all erased") << 1 << ItemPY << erasePinyin << QVariant(QString()) << 1;
        QTest::newRow("typed into a null field")
            << 9 << Description << "甲" << QVariant(QStringLiteral("甲")) << 1;
        // A null field that was typed into and then erased stays null, because empty text matches
        // the null it showed.
        QTest::newRow("typed into a null field, then erased")
            << 9 << Description << "甲\b" << QVariant() << 0;
        // An empty string field stays an empty string, with no change counted.
        QTest::newRow("typed into an empty field, then erased")
            << 15 << Description << "甲\b" << QVariant(QString()) << 0;
    }

    void postWritesOnlyChangedText()
    {
        QFETCH(int, itemID);
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QVariant, posted);
        QFETCH(int, changes);
        EditorsOnIdioms bound;
        QVERIFY(bound.items);
        QVERIFY(bound.items->Locate(ItemID, itemID));
        const QVariant before = bound.items->FieldValue(field);

        typeInto(bound.editors.editor(field), keys);
        // Typing alone never reaches the set, whatever the keys.
        QCOMPARE(bound.items->FieldValue(field), before); // not before Post
        bound.items->Post();

        const QVariant after = bound.items->FieldValue(field);
        // Nullness is compared on its own because asText shows null and empty alike.
        QCOMPARE(after.isNull(), posted.isNull());
        QCOMPARE(asText(after), posted.toString());
        QCOMPARE(bound.items->ChangeCount(), changes);
        bound.editors.verifyShowCurrentRow();
    }

    void movingSettlesThePendingRow_data()
    {
        QTest::addColumn<Action>("start");
        QTest::addColumn<Action>("move");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("rows");

        const Action typed = [](Editors &editors, ResultSet &) {
            typeInto(editors.editor(ItemName), QStringLiteral("甲"));
        };
        const Action typedErased = [](Editors &editors, ResultSet &) {
            typeInto(editors.editor(Description), QStringLiteral("甲\b"));
        };
        const Action editOnly = [](Editors &, ResultSet &set) { set.Edit(); };
        const Action insertOnly = [](Editors &, ResultSet &set) { set.Insert(); };
        const Action insertTyped = [](Editors &editors, ResultSet &set) {
            set.Insert();
            typeInto(editors.editor(ItemName), QStringLiteral("新"));
        };
        // Wraps an operation on the set alone into an Action that ignores the editors.
        const auto setMove = [](const SetOperation &operation) {
            return Action([operation](Editors &, ResultSet &set) { operation(set); });
        };
        const Action next = setMove([](ResultSet &set) { set.Next(); });
        const Action prior = setMove([](ResultSet &set) { set.Prior(); });
        const Action first = setMove([](ResultSet &set) { set.First(); });
        const Action moveBy = setMove([](ResultSet &set) { set.MoveBy(-1); });
        // A QVERIFY failure here returns only from the lambda, which is why the test checks
        // currentTestFailed after calling it.
        const Action locate = setMove([](ResultSet &set) { QVERIFY(set.Locate(ItemID, 9)); });
        const Action click = [](Editors &editors, ResultSet &) { editors.clickRow(2); };
        // Focus is given to the grid first so that the Up key moves its current row.
        const Action keyUp = [](Editors &editors, ResultSet &) {
            editors.grid->setFocus();
            QTest::keyClick(editors.grid, Qt::Key_Up);
        };

        // Every move leaves the start row, ItemID 2 at row 9: Up goes to row 8, the click to row
        // 2, Locate of ItemID 9 to row 7, and First to row 0. Untouched Edit and Insert store
        // nothing, and an untouched new row is discarded, so the set keeps 13 rows. A typed Insert
        // adds a 14th.
        QTest::newRow("typed, Next") << typed << next << 1 << IdiomCount;
        QTest::newRow("typed, Prior") << typed << prior << 1 << IdiomCount;
        QTest::newRow("typed, First") << typed << first << 1 << IdiomCount;
        QTest::newRow("typed, MoveBy") << typed << moveBy << 1 << IdiomCount;
        QTest::newRow("typed, Locate") << typed << locate << 1 << IdiomCount;
        QTest::newRow("typed, click in the grid") << typed << click << 1 << IdiomCount;
        QTest::newRow("typed, Up in the grid") << typed << keyUp << 1 << IdiomCount;
        QTest::newRow("typed and erased, Next") << typedErased << next << 0 << IdiomCount;
        QTest::newRow("Edit untouched, Next") << editOnly << next << 0 << IdiomCount;
        QTest::newRow("Edit untouched, click") << editOnly << click << 0 << IdiomCount;
        QTest::newRow("Insert untouched, Next") << insertOnly << next << 0 << IdiomCount;
        QTest::newRow("Insert untouched, click") << insertOnly << click << 0 << IdiomCount;
        QTest::newRow("Insert typed, Prior") << insertTyped << prior << 1 << IdiomCount + 1;
        QTest::newRow("Insert typed, click") << insertTyped << click << 1 << IdiomCount + 1;
    }

    void movingSettlesThePendingRow()
    {
        QFETCH(Action, start);
        QFETCH(Action, move);
        QFETCH(int, changes);
        QFETCH(int, rows);
        EditorsOnIdioms bound;
        QVERIFY(bound.items);
        QVERIFY(QTest::qWaitForWindowExposed(&bound.editors.window));
        QVERIFY(bound.items->Locate(ItemID, 2));
        // For ItemID 2 this is row 9 of the catalogue.
        const int startRow = bound.items->RecNo();

        start(bound.editors, *bound.items);
        // The start action must have left Browse; otherwise the move would have no pending row to
        // settle.
        QVERIFY(bound.items->GetState() != ResultSet::State::Browse);
        move(bound.editors, *bound.items);
        // Stops the test when a QVERIFY inside the move failed, because that failure only returned
        // from the lambda.
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(bound.items->GetState(), ResultSet::State::Browse);
        // Proves the move happened even though the pending row had to be settled first.
        QVERIFY(bound.items->RecNo() != startRow);
        QCOMPARE(bound.items->ChangeCount(), changes);
        QCOMPARE(bound.items->VisibleCount(), rows);
        QCOMPARE(bound.editors.grid->Model()->rowCount(), rows);
        // The grid's current row must follow the set's row after every kind of move.
        QCOMPARE(bound.editors.grid->currentIndex().row(), bound.items->RecNo());
        bound.editors.verifyShowCurrentRow();
        // A typed edit at ItemID 2 is stored with "甲" appended to its name. A typed insert is
        // found again by its name.
        if (changes == 1 && rows == IdiomCount) {
            QVERIFY(bound.items->Locate(ItemID, 2));
            QCOMPARE(bound.items->FieldValue(ItemName).toString(), QStringLiteral("一心二用甲"));
        } else if (changes == 1) {
            QVERIFY(bound.items->Locate(ItemName, QStringLiteral("新")));
        }
    }

    // What one editor holds while the row is edited survives notifications about that row: a
    // value set by code, and the edit begun by typing into another editor.
    void typedTextSurvivesNotificationsForTheRow()
    {
        EditorsOnIdioms bound;
        QVERIFY(bound.items);
        QVERIFY(bound.items->Locate(ItemID, 1));
        // The spy proves below that row notifications really happened while the editors held typed
        // text.
        QSignalSpy dataChange(&bound.editors.source, &DataSource::dataChange);

        typeInto(bound.editors.editor(Description), QStringLiteral("丙"));
        typeInto(bound.editors.editor(ItemName), QStringLiteral("甲"));
        // Appends " yi" to "yi xin yi yi", giving "yi xin yi yi yi".
        typeInto(bound.editors.editor(ItemPY), QStringLiteral(" yi"));
        // As the user dictionary does when a category is picked: text set, then reported.
        bound.editors.edit(TypeID)->setText(QStringLiteral("12"));
        bound.editors.edit(TypeID)->Link()->UserEdited();
        // Setting another field by code sends a notification for the current row, which must not
        // overwrite text that was typed but not yet posted.
        bound.items->SetFieldValue(QStringLiteral("UserDefine"), true);
        QVERIFY(!dataChange.isEmpty());

        QCOMPARE(bound.editors.text(ItemName), QStringLiteral("一心一意甲"));
        QCOMPARE(bound.editors.text(ItemPY), QStringLiteral("yi xin yi yi yi"));
        QVERIFY(bound.editors.text(Description).endsWith(QStringLiteral("丙")));
        QCOMPARE(bound.editors.text(TypeID), QStringLiteral("12"));

        bound.items->Post();
        QCOMPARE(bound.items->FieldValue(ItemName).toString(), QStringLiteral("一心一意甲"));
        QCOMPARE(bound.items->FieldValue(ItemPY).toString(), QStringLiteral("yi xin yi yi yi"));
        QVERIFY(bound.items->FieldValue(Description).toString().endsWith(QStringLiteral("丙")));
        // The TypeID edit's text "12" is stored as the integer 12.
        QCOMPARE(bound.items->FieldValue(TypeID), QVariant(12));
        QCOMPARE(bound.items->FieldValue(QStringLiteral("UserDefine")).toBool(), true);
        bound.editors.verifyShowCurrentRow();
    }

    // An edit that ends without being stored shows the row's values again.
    void cancelShowsTheRowAgain()
    {
        EditorsOnIdioms bound;
        QVERIFY(bound.items);
        QVERIFY(bound.items->Locate(ItemID, 1));
        typeInto(bound.editors.editor(ItemName), QStringLiteral("甲"));
        typeInto(bound.editors.editor(Description), QStringLiteral("丙"));
        // Cancel drops the typed text of both editors and shows the stored row.
        bound.items->Cancel();
        QCOMPARE(bound.items->GetState(), ResultSet::State::Browse);
        bound.editors.verifyShowCurrentRow();
        QCOMPARE(bound.editors.text(ItemName), QStringLiteral("一心一意"));

        // Nothing of the text typed before reaches a later edit of the row.
        bound.items->Edit();
        bound.items->Post();
        // No change is counted, so nothing typed before Cancel was kept anywhere to be stored
        // later.
        QCOMPARE(bound.items->ChangeCount(), 0);
    }

    void keysNeedAutoEditOrAnEdit_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Action>("input");
        QTest::addColumn<bool>("autoEdit");
        QTest::addColumn<bool>("editing");

        // Return is marked memoOnly because it is tested only on the memo, where it inserts a line
        // break.
        struct Input
        {
            const char *name;
            std::function<void(QWidget *)> apply;
            bool memoOnly;
        };
        const std::vector<Input> inputs = {
            {"Chinese key", [](QWidget *w) { typeInto(w, QStringLiteral("汉")); }, false},
            {"Latin key", [](QWidget *w) { QTest::keyClick(w, Qt::Key_A); }, false},
            {"Backspace", [](QWidget *w) { typeInto(w, QStringLiteral("\b")); }, false},
            {"paste",
             [](QWidget *w) {
                 // The clipboard is filled before Ctrl+V so that the paste has text to insert.
                 QGuiApplication::clipboard()->setText(QStringLiteral("粘贴"));
                 if (auto *memo = qobject_cast<DBMemo *>(w))
                     memo->moveCursor(QTextCursor::End);
                 QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
             },
             false},
            {"input method", [](QWidget *w) { commitFromInputMethod(w, QStringLiteral("汉")); },
             false},
            {"Return", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }, true},
            {"context-menu paste",
             [](QWidget *w) {
                 QGuiApplication::clipboard()->setText(QStringLiteral("粘贴"));
                 QVERIFY(chooseFromContextMenu(w, QStringLiteral("Paste")));
             },
             false},
            {"context-menu cut",
             [](QWidget *w) {
                 selectAllOf(w);
                 QVERIFY(chooseFromContextMenu(w, QStringLiteral("Cut")));
             },
             false},
            {"context-menu delete",
             [](QWidget *w) {
                 selectAllOf(w);
                 QVERIFY(chooseFromContextMenu(w, QStringLiteral("Delete")));
             },
             false},
            {"drop", [](QWidget *w) { dropText(w, QStringLiteral("拖放")); }, false},
        };
        // Gives 57 rows: 10 inputs on the description, 9 on the name (no Return), each under 3
        // state combinations.
        for (const QString &field : {ItemName, Description}) {
            for (const Input &input : inputs) {
                if (input.memoOnly && field != Description)
                    continue;
                // The lambda captures apply and field by value, since the inputs vector is gone
                // when the test runs.
                const auto apply = input.apply;
                const Action action = [apply, field](Editors &editors, ResultSet &) {
                    apply(editors.editor(field));
                };
                // The three states are: AutoEdit on while browsing, off while browsing, and off
                // while the row is already in Edit.
                for (const auto &[autoEdit, editing] :
                     {std::pair{true, false}, std::pair{false, false}, std::pair{false, true}}) {
                    QTest::addRow("%s, %s, AutoEdit %s%s", qPrintable(field), input.name,
                                  autoEdit ? "on" : "off", editing ? ", editing" : "")
                        << field << action << autoEdit << editing;
                }
            }
        }
    }

    // With AutoEdit off, a key that would change the text is refused unless the row is being
    // edited already; so is a change made with the mouse, whose text goes back to the field's.
    void keysNeedAutoEditOrAnEdit()
    {
        QFETCH(QString, field);
        QFETCH(Action, input);
        QFETCH(bool, autoEdit);
        QFETCH(bool, editing);
        EditorsOnIdioms bound;
        QVERIFY(bound.items);
        // AutoEdit is a plain member of the data source, set before any input arrives.
        bound.editors.source.AutoEdit = autoEdit;
        QVERIFY(bound.items->Locate(ItemID, 1));
        if (editing)
            bound.items->Edit();
        const QString before = bound.editors.text(field);

        input(bound.editors, *bound.items);

        // Input is taken only with AutoEdit on or when the row is already being edited.
        const bool accepted = autoEdit || editing;
        QCOMPARE(bound.items->GetState(),
                 accepted ? ResultSet::State::Edit : ResultSet::State::Browse);
        // Refused input leaves the text as it was, including changes made with the mouse, which
        // are put back to the field's text.
        QCOMPARE(bound.editors.text(field) != before, accepted);
        bound.items->Post();
        // An accepted input is stored as one change, a refused one as none.
        QCOMPARE(bound.items->ChangeCount(), accepted ? 1 : 0);
        bound.editors.verifyShowCurrentRow();
    }

    void undoAfterPostStartsEditing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("edit") << ItemName;
        QTest::newRow("memo") << Description;
    }

    // Undo keeps what was typed before the row was stored: taking it back is a change like any
    // other, which starts editing and is stored with the row.
    void undoAfterPostStartsEditing()
    {
        QFETCH(QString, field);
        EditorsOnIdioms bound;
        QVERIFY(bound.items);
        QVERIFY(bound.items->Locate(ItemID, 1));
        const QString before = bound.editors.text(field);
        typeInto(bound.editors.editor(field), QStringLiteral("甲"));
        bound.items->Post();
        QCOMPARE(bound.items->GetState(), ResultSet::State::Browse);

        // Undo runs after Post, when the set is back in Browse, so taking the text back has to
        // start a new edit.
        QVERIFY(chooseFromContextMenu(bound.editors.editor(field), QStringLiteral("Undo")));

        QCOMPARE(bound.items->GetState(), ResultSet::State::Edit);
        QCOMPARE(bound.editors.text(field), before);
        bound.items->Post();
        // What is stored after the second Post is the text from before the typing.
        QCOMPARE(asText(bound.items->FieldValue(field)), before);
        bound.editors.verifyShowCurrentRow();
    }

    // Pasted into an empty set, the text starts a new row, as a typed key does.
    void pasteIntoAnEmptySetStartsANewRow()
    {
        TestAppContext ctx;
        ResultSetPtr empty = noIdiom();
        QVERIFY(empty);
        // This handler sets no TypeID. The test needs only the name from the paste and the pinyin
        // from the handler.
        empty->OnNewRecord = [](ResultSet &set) {
            set.FieldByName(ItemID).SetAsInteger(40);
            set.FieldByName(ItemPY).SetAsString(QStringLiteral("xin"));
        };
        Editors editors(empty.get());
        QGuiApplication::clipboard()->setText(QStringLiteral("新"));

        // A paste from the context menu on an empty set must start Insert, just as a typed key
        // does.
        QVERIFY(chooseFromContextMenu(editors.editor(ItemName), QStringLiteral("Paste")));

        QCOMPARE(empty->GetState(), ResultSet::State::Insert);
        QCOMPARE(editors.text(ItemName), QStringLiteral("新"));
        QCOMPARE(editors.text(ItemPY), QStringLiteral("xin"));
        empty->Post();
        QCOMPARE(empty->FieldValue(ItemName).toString(), QStringLiteral("新"));
    }

    // Without a set, or without the field in it, there is nothing to edit.
    void keysRefusedWithoutAField()
    {
        TestAppContext ctx;
        ResultSetPtr items = allIdioms();
        QVERIFY(items);
        // The source has no set yet, so both bound editors have no field to edit.
        DataSource source;
        DBEdit unbound;
        unbound.SetDataSource(&source);
        unbound.SetDataField(ItemName);
        DBEdit noSuchField;
        noSuchField.SetDataSource(&source);
        noSuchField.SetDataField(QStringLiteral("NoSuchField"));
        DBMemo memo;
        memo.SetDataSource(&source);
        memo.SetDataField(Description);

        typeInto(&unbound, QStringLiteral("汉"));
        typeInto(&memo, QStringLiteral("汉"));
        QCOMPARE(unbound.text(), QString());
        QCOMPARE(memo.toPlainText(), QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("粘贴"));
        // The menu action can be chosen, but the unbound edit must stay empty afterwards.
        QVERIFY(chooseFromContextMenu(&unbound, QStringLiteral("Paste")));
        dropText(&memo, QStringLiteral("拖放"));
        QCOMPARE(unbound.text(), QString());
        QCOMPARE(memo.toPlainText(), QString());

        // Once a set is attached, the edit bound to a missing column still refuses keys, and the
        // set stays in Browse.
        source.SetDataSet(items.get());
        typeInto(&noSuchField, QStringLiteral("汉"));
        QCOMPARE(noSuchField.text(), QString());
        QCOMPARE(items->GetState(), ResultSet::State::Browse);
    }

    void integerField_data()
    {
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fails");
        // An invalid QVariant in this column stands for a null value.
        QTest::addColumn<QVariant>("posted"); // invalid for null

        QTest::newRow("number") << false << "12" << false << QVariant(12);
        QTest::newRow("negative number") << false << "-1" << false << QVariant(-1);
        // An empty edit on an integer column posts null.
        QTest::newRow("nothing") << false << "" << false << QVariant();
        QTest::newRow("not a number") << false << "十二" << true << QVariant();
        QTest::newRow("number, new row") << true << "12" << false << QVariant(12);
        QTest::newRow("not a number, new row") << true << "ab" << true << QVariant();
    }

    // An integer column bound to an edit takes an integer; other text fails the Post and leaves
    // the row being edited with the text as typed.
    void integerField()
    {
        QFETCH(bool, newRow);
        QFETCH(QString, typed);
        QFETCH(bool, fails);
        QFETCH(QVariant, posted);
        EditorsOnIdioms bound;
        QVERIFY(bound.items);
        QVERIFY(bound.items->Locate(ItemID, 1));
        if (newRow) {
            // Insert gives a new row with a null TypeID; no OnNewRecord handler is set here.
            bound.items->Insert();
            QVERIFY(bound.items->IsNull(TypeID));
        }
        DBEdit *edit = bound.editors.edit(TypeID);
        // Selecting all makes the typed text replace the old value. For an empty row a single
        // Backspace deletes the selection.
        edit->selectAll();
        typeInto(edit, typed.isEmpty() ? QStringLiteral("\b") : typed);
        QCOMPARE(edit->text(), typed);

        if (fails) {
            // Post throws qdb::Error for non-numeric text, and the row stays out of Browse with
            // the text untouched.
            QVERIFY_THROWS_EXCEPTION(qdb::Error, bound.items->Post());
            QVERIFY(bound.items->GetState() != ResultSet::State::Browse);
            QCOMPARE(edit->text(), typed);
            // Corrected, the row can be stored.
            edit->selectAll();
            // After replacing the text with "21" the same row posts, showing that the failed Post
            // left nothing in the way.
            typeInto(edit, QStringLiteral("21"));
            bound.items->Post();
            QCOMPARE(bound.items->FieldValue(TypeID), QVariant(21));
            return;
        }
        bound.items->Post();
        const QVariant value = bound.items->FieldValue(TypeID);
        QCOMPARE(value.isNull(), posted.isNull());
        if (!posted.isNull()) {
            // The stored value must be an int, not the text that was typed.
            QCOMPARE(value.typeId(), QMetaType::Int);
            QCOMPARE(value.toInt(), posted.toInt());
        }
    }

    // A move by the grid that cannot store the pending row leaves the set and the view on that
    // row; once the text is corrected the grid moves again.
    void gridAfterAFailedPost()
    {
        EditorsOnIdioms bound;
        QVERIFY(bound.items);
        QVERIFY(QTest::qWaitForWindowExposed(&bound.editors.window));
        QVERIFY(bound.items->Locate(ItemID, 1));
        const int row = bound.items->RecNo();
        DBEdit *edit = bound.editors.edit(TypeID);
        edit->selectAll();
        // "ab" cannot become an integer, so the move below has to fail when it tries to store the
        // row.
        typeInto(edit, QStringLiteral("ab"));

        // The selection model is driven directly so that the exception from settling the row
        // propagates out of setCurrentIndex.
        QItemSelectionModel *selection = bound.editors.grid->selectionModel();
        const QModelIndex other = bound.editors.grid->Model()->index(2, 0);
        QVERIFY_THROWS_EXCEPTION(
            qdb::Error, selection->setCurrentIndex(other, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows));
        // After the failed move, the set's row, the grid's current index and its single selected
        // row all stay on the edited row.
        QCOMPARE(bound.items->RecNo(), row);
        QCOMPARE(bound.editors.grid->currentIndex().row(), row);
        QCOMPARE(selection->selectedRows().size(), 1);
        QCOMPARE(selection->selectedRows().first().row(), row);
        QCOMPARE(edit->text(), QStringLiteral("ab"));

        edit->selectAll();
        typeInto(edit, QStringLiteral("12"));
        // With the text corrected, a click stores the row and moves both the set and the grid to
        // row 2.
        bound.editors.clickRow(2);
        QCOMPARE(bound.items->RecNo(), 2);
        QCOMPARE(bound.editors.grid->currentIndex().row(), 2);
        QCOMPARE(bound.items->ChangeCount(), 1);
        bound.editors.verifyShowCurrentRow();
        // Moves from row 2 back to the edited row, which for ItemID 1 at row 10 is a MoveBy(8),
        // and checks that 12 was stored.
        bound.items->MoveBy(row - 2);
        QCOMPARE(bound.items->FieldValue(TypeID), QVariant(12));
    }
};

// A full application object is created because the tests build widgets and send them events.
QTEST_MAIN(TestDataAware)
#include "tst_dataaware.moc"
