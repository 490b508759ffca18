/*
 * Drives the user dictionary dialog TUserDefineDlg through mouse clicks, key and input-method
 * events, context menus and the modal category picker, then checks its widgets, enabled buttons,
 * the UserItems result set and what reached the database. Each slot builds its own TestAppContext
 * before the dialog. Where message boxes may appear, a Messages object is alive as well, so every
 * box is answered and its request recorded. The helpers read rows back through fresh TVestriSys
 * and TService queries, apart from the dialog's own record set. Each _data function adds columns
 * and rows that the slot of the same name without the suffix QFETCHes in the same order.
 */
#include "data/BizService.h"
#include "data/BizVestri.h"
#include "data/CmnParameters.h"
#include "data/SearchConditions.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbGridModel.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/support/EditorInput.h"
#include "tests/support/TestAppContext.h"
#include "ui/dialogs/WinPickType.h"
#include "ui/dialogs/WinUserDefine.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using qdb::ResultSet;
using qui::MessageKind;
using qui::MessageRequest;

namespace {

// The expected message texts are compared verbatim with MessageRequest::text, so any change in the
// dialog's wording has to be made here as well.
const QString NoName = QStringLiteral("请输入词条名称！");
const QString NameExists = QStringLiteral("词条已经存在，请重新输入！");
const QString NoPinyin = QStringLiteral("请输入拼音！");
const QString NoCategory = QStringLiteral("请选择词条分类！");
// Expected for both the "xcy" row and the "xin+cheng+yu" row in saveChecksInOrder.
const QString UnreadablePinyin =
    QStringLiteral("拼音无法识别：请逐个音节输入，可用空格、隔音号或声调数字分开，"
                   "如 yi1xin1yi1yi4 或 yī xīn yī yì。");
// Shown both when a save meets a row changed behind the dialog and when a delete meets a row
// already gone.
const QString SaveFailed =
    QStringLiteral("保存失败：词库中的数据已被修改或无法写入，请重试或取消。");
// The only box expected after table Item is dropped before the dialog is built.
const QString NoUserItems = QStringLiteral("无法读取用户词典，请稍后再试。");
// Expected after NextID is emptied, whichever way the new record was begun.
const QString NoNewID = QStringLiteral("无法为新词条取得编号，请稍后再试。");
// Asked as an OkCancel box, and only on Ctrl+Delete in the grid.
const QString ConfirmDelete = QStringLiteral("确实要删除这个词条吗？");

// The basic catalogue's user idioms, in pinyin order, and the next free ID.
const QString MyIdiom = QStringLiteral("我的成语");      // ItemID 15, category 13 (no full name)
// Row 1 of the grid, so clickGridRow(dlg, 1) selects it and the tests use its ItemID 16 as a
// literal.
const QString PromiseIdiom = QStringLiteral("一言为定"); // ItemID 16, category 31
// The first Add on a fresh context draws 20 and leaves the stored counter at 21, as
// saveWritesANewIdiom checks.
constexpr int FirstFreeID = 20;

// Answers every message box and keeps what was asked.
class Messages
{
public:
    // Installs a global answer source, so only one Messages may be alive at a time, and it must
    // exist before the action that raises a box.
    Messages()
    {
        // The lambda captures this, which is why copying is deleted: a copy would leave the source
        // pointing at the first object.
        qui::setAnswerSource([this](const MessageRequest &request) {
            requests << request;
            // OkCancel boxes get okCancelAnswer; every other kind gets its own default button, so
            // a plain message is dismissed at once.
            return request.kind == MessageKind::OkCancel ? okCancelAnswer : request.defaultButton;
        });
    }
    // Clears the source so that a later test does not call into a destroyed object.
    ~Messages() { qui::setAnswerSource(nullptr); }
    Messages(const Messages &) = delete;
    Messages &operator=(const Messages &) = delete;

    // Texts in the order asked, so comparing with QStringList{X} checks that exactly one box, X,
    // was shown.
    QStringList texts() const
    {
        QStringList all;
        for (const MessageRequest &request : requests)
            all << request.text;
        return all;
    }

    // Public so that tests can read kind and caption of constFirst() as well as the texts.
    QList<MessageRequest> requests;
    // Set before the key press that asks. Ok by default, so a Ctrl+Delete is applied unless a test
    // chooses Cancel.
    QMessageBox::StandardButton okCancelAnswer = QMessageBox::Ok;
};

// Types text key by key, also characters that no Latin key produces.
void typeInto(QWidget *editor, const QString &text)
{
    // Each character goes as one key click with Key_unknown and its text, so CJK and tone-marked
    // letters reach the editor as typed input. An empty text sends no event at all, which leaves
    // the editor untouched rather than edited.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Replaces the system clipboard before choosing Paste. A failing QVERIFY returns from this helper
// only, but the test is still marked failed.
void pasteFromMenu(QWidget *editor, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QVERIFY(chooseFromContextMenu(editor, QStringLiteral("Paste")));
}

// Reads column 0 of the grid model, which layout checks is its only column, top to bottom.
QStringList gridNames(const TUserDefineDlg &dlg)
{
    QStringList names;
    const qui::DbGridModel *model = dlg.DBGridWord->Model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->data(model->index(row, 0)).toString();
    return names;
}

// Clicks the centre of the row's cell in the viewport, so the row must be visible. The click moves
// the current record as a user's would, posting any pending edit.
void clickGridRow(TUserDefineDlg &dlg, int row)
{
    qui::DBGrid *grid = dlg.DBGridWord;
    const QRect cell = grid->visualRect(grid->Model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The enabled buttons among Add, Del, Save, Cancel and Close.
QString buttons(const TUserDefineDlg &dlg)
{
    // Fixed order Add, Del, Save, Cancel, Close, so the result can be compared as a string, e.g.
    // "Add Del Close" while browsing.
    QStringList enabled;
    const QList<std::pair<QPushButton *, QString>> all = {
        {dlg.ButtonAdd, QStringLiteral("Add")},
        {dlg.ButtonDel, QStringLiteral("Del")},
        {dlg.ButtonSave, QStringLiteral("Save")},
        {dlg.ButtonCancel, QStringLiteral("Cancel")},
        {dlg.ButtonClose, QStringLiteral("Close")}};
    for (const auto &[button, name] : all) {
        if (button->isEnabled())
            enabled << name;
    }
    // An empty string means no button is enabled.
    return enabled.join(QLatin1Char(' '));
}

// Browsing a non-empty list. An opened empty list shows "Add Close" instead, and a dialog that
// could not read its idioms shows only "Close".
const QString BrowseButtons = QStringLiteral("Add Del Close");
// While a record is being edited or a change is logged, only Save and Cancel are offered.
const QString EditButtons = QStringLiteral("Save Cancel");

// Browse, Edit or Insert of the dialog's own record set, read without touching the widgets.
ResultSet::State state(const TUserDefineDlg &dlg)
{
    return dlg.UserItems->GetState();
}

// In Insert state this is the ID drawn for the new record, e.g. 20 after the first Add.
int currentItemID(const TUserDefineDlg &dlg)
{
    return dlg.UserItems->FieldValue(QStringLiteral("ItemID")).toInt();
}

// Searches only the direct children of parent, or the top level when parent is null, and returns
// the first exact text match, or nullptr.
QTreeWidgetItem *pickerNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &name)
{
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *node = parent ? parent->child(i) : tree->topLevelItem(i);
        if (node->text(0) == name)
            return node;
    }
    return nullptr;
}

// Presses the category pick button and, in the picker that opens modally, clicks the nodes of
// `path` level by level, then OK (Cancel for an empty path).
void pickCategory(TUserDefineDlg &dlg, const QStringList &path)
{
    // Set only if the timer ran while the picker was the active modal widget; otherwise the final
    // QVERIFY fails the test.
    bool answered = false;
    // A zero timer is queued before the click, so it fires inside the picker's modal loop, and
    // mouseClick returns only after that loop ends.
    QTimer::singleShot(0, &dlg, [&] {
        auto *picker = qobject_cast<TPickTypeDlg *>(QApplication::activeModalWidget());
        if (!picker)
            return;
        QTreeWidget *tree = picker->TreeViewCatalog;
        QTreeWidgetItem *node = nullptr;
        // For {"自然", "山水"} the top-level node is clicked, then expanded so its child gets a
        // rectangle to click, then the child is clicked and OK pressed.
        for (const QString &name : path) {
            if (node)
                node->setExpanded(true);
            node = pickerNode(tree, node, name);
            // A name not found leaves node null, so a wrong path ends in Cancel just as an empty
            // one does.
            if (!node)
                break;
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(node).center());
        }
        answered = true;
        if (node)
            picker->ButtonOK->click();
        else
            picker->ButtonCancel->click();
    });
    QTest::mouseClick(dlg.SpeedButtonPickType, Qt::LeftButton);
    QVERIFY(answered);
}

// The stored idiom as a fresh look at the catalogue sees it; empty when there is none.
QVariantMap storedIdiom(int itemID)
{
    // A new TVestriSys reads the database as it is now, not as the dialog's record set holds it.
    TParameters conditions;
    conditions.AddParam(QStringLiteral("ItemID"), itemID);
    const ResultSetPtr rows = TVestriSys().GetItems(&conditions);
    QVariantMap fields;
    // An empty map makes value() return an invalid QVariant, so callers see 0 or an empty string.
    if (!rows || rows->IsEmpty())
        return fields;
    // Copies every field of the first row returned.
    for (const QString &name : rows->FieldNames())
        fields.insert(name, rows->FieldValue(name));
    return fields;
}

// The tone-marked reading kept for an idiom; "none" when there is no row.
QString storedReading(int itemID)
{
    // Three outcomes: "cannot read" when the query fails, "none" when no row exists, else the
    // stored reading.
    const ResultSetPtr row = TService().OpenQuery(
        QStringLiteral("select Reading from ItemReading where ItemID = %1").arg(itemID));
    if (!row)
        return QStringLiteral("cannot read");
    return row->IsEmpty() ? QStringLiteral("none")
                          : row->FieldValue(QStringLiteral("Reading")).toString();
}

// Replaces the text of a line editor as a user does: select all, then type.
void retype(QLineEdit *editor, const QString &text)
{
    // Focus first, then selectAll, so the first typed character replaces the whole text; this
    // needs an active window, hence showActive in its callers.
    editor->setFocus();
    editor->selectAll();
    typeInto(editor, text);
}

int storedCounter()
{
    // -1 when the query fails or NextID has no row, as after DELETE FROM NextID.
    const ResultSetPtr counter = TService().OpenQuery(QStringLiteral("select ID from NextID"));
    return counter && !counter->IsEmpty() ? counter->FieldValue(QStringLiteral("ID")).toInt() : -1;
}

bool runStatement(const QString &sql)
{
    // ExecSQL reports failure as -1; any other value, including zero rows affected, counts as
    // success.
    return TService().ExecSQL(sql) != -1;
}

void showDialog(QDialog &dlg)
{
    // Enough where only clicks and key events sent straight to widgets matter.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
}

// Used where steps move focus between widgets, since focus moves in an inactive window are not
// delivered as focus events, and the dialog reacts to those events.
void showActive(QDialog &dlg)
{
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
}

// The parts among `parts` in the order Tab reaches them, starting at the first.
QList<QWidget *> tabSequence(const QList<QWidget *> &parts)
{
    // Walks the focus chain from the first part until it wraps round, keeping listed parts in
    // chain order. A listed part missing from the chain or out of order makes layout's comparison
    // fail.
    QList<QWidget *> sequence{parts.first()};
    for (QWidget *w = parts.first()->nextInFocusChain(); w != parts.first();
         w = w->nextInFocusChain()) {
        if (parts.contains(w))
            sequence << w;
    }
    return sequence;
}

} // namespace

// QtTest runs the private slots in declaration order; each _data slot feeds the slot of the same
// name without the suffix.
class TestUserDefine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // This display name becomes the caption of every message box, which saveChecksInOrder
    // compares.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Quorvel")); }

    // Checks the form without showing it: title, fixed size, colours, placement, captions, widget
    // flags and tab order.
    void layout()
    {
        TestAppContext ctx;
        QVERIFY(ctx.isOpen());
        TUserDefineDlg dlg;

        QCOMPARE(dlg.windowTitle(), QStringLiteral("用户词典"));
        // Equal minimum and maximum sizes make the dialog non-resizable at exactly this size.
        QCOMPARE(dlg.size(), QSize(507, 271));
        QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
        QCOMPARE(dlg.palette().color(QPalette::Window), QColor(192, 220, 192));

        const QList<std::pair<QWidget *, QRect>> places = {
            {dlg.DBGridWord, {5, 7, 140, 226}},
            {dlg.GroupBoxProperty, {153, 2, 349, 231}},
            {dlg.DBEditItemName, {44, 16, 121, 21}},
            {dlg.DBEditItemPY, {216, 16, 121, 21}},
            {dlg.EditItemType, {44, 44, 265, 21}},
            {dlg.SpeedButtonPickType, {314, 44, 23, 22}},
            {dlg.DBMemoDescription, {44, 72, 293, 73}},
            {dlg.DBMemoExample, {44, 152, 293, 69}},
            {dlg.DBEditTypeID, {5, 239, 80, 21}},
            {dlg.ButtonAdd, {165, 240, 65, 25}},
            {dlg.ButtonDel, {233, 240, 65, 25}},
            {dlg.ButtonSave, {301, 240, 65, 25}},
            {dlg.ButtonCancel, {369, 240, 65, 25}},
            {dlg.ButtonClose, {437, 240, 65, 25}}};
        // geometry() is relative to each part's parent, so these rectangles hold only within the
        // parent the form gives each part.
        for (const auto &[part, place] : places)
            QCOMPARE(part->geometry(), place);

        const QList<std::tuple<QLabel *, QPoint, QString>> labels = {
            {dlg.LabelItem, {8, 20}, QStringLiteral("成语：")},
            {dlg.LabelPY, {176, 20}, QStringLiteral("拼音：")},
            {dlg.LabelType, {8, 44}, QStringLiteral("分类：")},
            {dlg.LabelDesc, {9, 72}, QStringLiteral("解释：")},
            {dlg.LabelExample, {9, 152}, QStringLiteral("例句：")}};
        // Labels must sit inside the untitled group box, at positions relative to it.
        for (const auto &[label, place, text] : labels) {
            QCOMPARE(label->parentWidget(), dlg.GroupBoxProperty);
            QCOMPARE(label->pos(), place);
            QCOMPARE(label->text(), text);
        }
        QVERIFY(dlg.GroupBoxProperty->title().isEmpty());

        const QList<std::pair<QPushButton *, QString>> captions = {
            {dlg.ButtonAdd, QStringLiteral("增加(&A)")},
            {dlg.ButtonDel, QStringLiteral("删除(&D)")},
            {dlg.ButtonSave, QStringLiteral("保存(&S)")},
            {dlg.ButtonCancel, QStringLiteral("取消(&C)")},
            {dlg.ButtonClose, QStringLiteral("关闭(&X)")}};
        // Each caption carries a mnemonic, and no button is default or auto-default, so Enter in
        // an editor presses none of them.
        for (const auto &[button, caption] : captions) {
            QCOMPARE(button->text(), caption);
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }

        // The category text can change only through the pick button.
        QVERIFY(dlg.EditItemType->isReadOnly());
        // Hidden and unfocusable, yet it holds the TypeID, e.g. "31" or "21", which later tests
        // read.
        QVERIFY(dlg.DBEditTypeID->isHidden());
        QCOMPARE(dlg.DBEditTypeID->focusPolicy(), Qt::NoFocus);
        QVERIFY(!dlg.SpeedButtonPickType->icon().isNull());
        // No headers, no grid lines, whole-row selection and no in-place editing: the grid only
        // chooses the current idiom.
        QVERIFY(dlg.DBGridWord->horizontalHeader()->isHidden());
        QVERIFY(dlg.DBGridWord->verticalHeader()->isHidden());
        QVERIFY(!dlg.DBGridWord->showGrid());
        QCOMPARE(dlg.DBGridWord->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(dlg.DBGridWord->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(dlg.DBGridWord->Model()->columnCount(), 1);

        // Cancel comes last, after the grid. DBEditTypeID is left out because it takes no focus.
        const QList<QWidget *> tabOrder = {
            dlg.ButtonAdd,      dlg.ButtonDel,    dlg.ButtonSave,        dlg.ButtonClose,
            dlg.DBEditItemName, dlg.DBEditItemPY, dlg.DBMemoDescription, dlg.DBMemoExample,
            dlg.EditItemType,   dlg.DBGridWord,   dlg.ButtonCancel};
        QCOMPARE(tabSequence(tabOrder), tabOrder);
    }

    // After opening, the first row is current and no box is shown.
    void showsTheUsersIdioms()
    {
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showDialog(dlg);

        QCOMPARE(gridNames(dlg), QStringList({MyIdiom, PromiseIdiom}));
        QCOMPARE(dlg.DBEditItemName->text(), MyIdiom);
        QCOMPARE(dlg.DBEditItemPY->text(), QStringLiteral("wo de cheng yu"));
        // MyIdiom's category 13 has no full name, so the category text stays empty.
        QCOMPARE(dlg.EditItemType->text(), QString()); // its category has no full name
        QCOMPARE(buttons(dlg), BrowseButtons);

        // Selecting row 1 loads PromiseIdiom into every editor, including the memos, TypeID 31 and
        // that category's full name.
        clickGridRow(dlg, 1);
        QCOMPARE(dlg.DBEditItemName->text(), PromiseIdiom);
        QCOMPARE(dlg.DBMemoDescription->toPlainText(), QStringLiteral("用户自己的解释 user entry"));
        QCOMPARE(dlg.DBMemoExample->toPlainText(), QStringLiteral("一言为定，不再更改。"));
        QCOMPARE(dlg.DBEditTypeID->text(), QStringLiteral("31"));
        QCOMPARE(dlg.EditItemType->text(), QStringLiteral("数目类 - 一"));
        QVERIFY(messages.requests.isEmpty());
    }

    // Each step a user can take, and the buttons it leaves.
    void buttonStates_data()
    {
        // Each step word maps to one branch in buttonStates; an unknown word fails with that word
        // as the message.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        // On opening, the first stored idiom is current and nothing is pending.
        QTest::newRow("opened") << QStringList{} << BrowseButtons;
        QTest::newRow("add") << QStringList{"add"} << EditButtons;
        // Typing into a stored idiom starts Edit without pressing Add.
        QTest::newRow("typing into a stored idiom") << QStringList{"type name"} << EditButtons;
        QTest::newRow("typing into a memo") << QStringList{"type example"} << EditButtons;
        QTest::newRow("cancel") << QStringList{"add", "cancel"} << BrowseButtons;
        // Save with every editor empty is refused with NoName, and the record stays being added.
        QTest::newRow("failed save check") << QStringList{"add", "save"} << EditButtons;
        // " a" appended to row 1's pinyin gives "yi yan wei ding a", which passes every check, so
        // the save ends editing.
        QTest::newRow("save") << QStringList{"row 1", "type pinyin", "save"} << BrowseButtons;
        // Moving away posts the edit as a logged change, so Save and Cancel stay offered.
        QTest::newRow("moving to another row")
            << QStringList{"type pinyin", "row 1"} << EditButtons;
        // Even once the untouched record is dropped, the dialog still offers only Save and Cancel.
        QTest::newRow("untouched new record dropped")
            << QStringList{"add", "grid focus", "name focus"} << EditButtons;
        QTest::newRow("delete") << QStringList{"row 1", "delete"} << BrowseButtons;
        // A pick while browsing starts editing the current idiom.
        QTest::newRow("pick while browsing") << QStringList{"row 1", "pick"} << EditButtons;
        // An empty path cancels the picker and changes nothing.
        QTest::newRow("pick cancelled") << QStringList{"pick cancelled"} << BrowseButtons;
        // Changes made with the mouse start editing as typing does.
        QTest::newRow("pasting into a name from the menu")
            << QStringList{"menu paste name"} << EditButtons;
        // A cut from the menu counts as an edit, as typing does.
        QTest::newRow("cutting the pinyin from the menu")
            << QStringList{"menu cut pinyin"} << EditButtons;
        // dropText comes from the editor input support and stands for a drag-and-drop of text.
        QTest::newRow("dropping into the pinyin") << QStringList{"drop pinyin"} << EditButtons;
        // Undo after a save restores the text typed before it, and that too starts editing.
        QTest::newRow("undoing from the menu after a save")
            << QStringList{"row 1", "type pinyin", "save", "menu undo pinyin"} << EditButtons;
    }

    void buttonStates()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        // Some steps move focus, so the window must be active.
        showActive(dlg);

        // Steps run in list order against one dialog, so later steps see the state left by earlier
        // ones.
        for (const QString &step : steps) {
            if (step == QLatin1String("add"))
                QTest::mouseClick(dlg.ButtonAdd, Qt::LeftButton);
            else if (step == QLatin1String("cancel"))
                QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);
            else if (step == QLatin1String("save"))
                QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);
            else if (step == QLatin1String("delete"))
                QTest::mouseClick(dlg.ButtonDel, Qt::LeftButton);
            else if (step == QLatin1String("type name"))
                typeInto(dlg.DBEditItemName, QStringLiteral("甲"));
            else if (step == QLatin1String("type pinyin"))
                typeInto(dlg.DBEditItemPY, QStringLiteral(" a"));
            else if (step == QLatin1String("type example"))
                typeInto(dlg.DBMemoExample, QStringLiteral("例"));
            else if (step == QLatin1String("row 1"))
                clickGridRow(dlg, 1);
            else if (step == QLatin1String("grid focus"))
                dlg.DBGridWord->setFocus();
            else if (step == QLatin1String("name focus"))
                dlg.DBEditItemName->setFocus();
            else if (step == QLatin1String("pick"))
                pickCategory(dlg, {QStringLiteral("自然"), QStringLiteral("山水")});
            else if (step == QLatin1String("pick cancelled"))
                pickCategory(dlg, {});
            else if (step == QLatin1String("menu paste name"))
                pasteFromMenu(dlg.DBEditItemName, QStringLiteral("甲"));
            else if (step == QLatin1String("menu cut pinyin")) {
                // Selecting all first makes Cut remove the whole pinyin.
                dlg.DBEditItemPY->selectAll();
                QVERIFY(chooseFromContextMenu(dlg.DBEditItemPY, QStringLiteral("Cut")));
            } else if (step == QLatin1String("drop pinyin"))
                dropText(dlg.DBEditItemPY, QStringLiteral(" a"));
            else if (step == QLatin1String("menu undo pinyin"))
                QVERIFY(chooseFromContextMenu(dlg.DBEditItemPY, QStringLiteral("Undo")));
            else
                QFAIL(qPrintable(step));
        }
        QCOMPARE(buttons(dlg), expected);
    }

    // The checks run in the order name, duplicate name, pinyin, category; the first that fails
    // is the only one reported, and the record stays as it is, being added.
    void saveChecksInOrder_data()
    {
        // focus names the editor expected to hold focus after the refusal; an empty value means it
        // stays on the Save button.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QStringList>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QStringList hills{QStringLiteral("自然"), QStringLiteral("山水")};
        // Empty name and pinyin send no key events, so Add's blank record is what reaches the
        // checks.
        QTest::newRow("every editor empty") << ""
                                            << "" << QStringList{} << NoName << "name";
        QTest::newRow("no name") << ""
                                 << "xin" << hills << NoName << "name";
        // The duplicate check covers the whole catalogue, not only user idioms; the empty pinyin
        // and missing category are never reached.
        QTest::newRow("a built-in idiom's name")
            << QStringLiteral("一心一意") << "" << QStringList{} << NameExists << "name";
        // A new record may not take a stored user idiom's name.
        QTest::newRow("another user idiom's name")
            << PromiseIdiom << "yi yan" << hills << NameExists << "name";
        QTest::newRow("no pinyin")
            << QStringLiteral("新成语") << "" << hills << NoPinyin << "pinyin";
        // Letters that cannot be split into syllables are refused with UnreadablePinyin.
        QTest::newRow("pinyin that cannot be read")
            << QStringLiteral("新成语") << "xcy" << hills << UnreadablePinyin << "pinyin";
        // A character outside pinyin, here '+', is refused the same way.
        QTest::newRow("pinyin with a character that is no pinyin")
            << QStringLiteral("新成语") << "xin+cheng+yu" << hills << UnreadablePinyin << "pinyin";
        QTest::newRow("no category")
            << QStringLiteral("新成语") << "xin cheng yu" << QStringList{} << NoCategory << "";
        // A category without a full name counts as no category, like MyIdiom's 13.
        QTest::newRow("a category without a full name")
            << QStringLiteral("新成语") << "xin cheng yu"
            << QStringList{QStringLiteral("人物"), QStringLiteral("情感")} << NoCategory << "";
    }

    void saveChecksInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, pinyin);
        QFETCH(QStringList, category);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showDialog(dlg);

        // Order matters: Add first, so the typing fills the new record rather than editing the
        // current one.
        QTest::mouseClick(dlg.ButtonAdd, Qt::LeftButton);
        typeInto(dlg.DBEditItemName, name);
        typeInto(dlg.DBEditItemPY, pinyin);
        if (!category.isEmpty())
            pickCategory(dlg, category);
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);

        // Exactly one box: the checks stop at the first failure.
        QCOMPARE(messages.texts(), QStringList{message});
        const MessageRequest &box = messages.requests.constFirst();
        QCOMPARE(box.kind, MessageKind::Message);
        QCOMPARE(box.caption, QStringLiteral("Quorvel"));
        // The refused record stays in Insert and nothing is logged, so ChangeCount stays 0.
        QCOMPARE(state(dlg), ResultSet::State::Insert);
        QCOMPARE(buttons(dlg), EditButtons);
        QCOMPARE(dlg.UserItems->ChangeCount(), 0);
        if (focus == QLatin1String("name"))
            QCOMPARE(dlg.focusWidget(), dlg.DBEditItemName);
        else if (focus == QLatin1String("pinyin"))
            QCOMPARE(dlg.focusWidget(), dlg.DBEditItemPY);
        else
            QCOMPARE(dlg.focusWidget(), dlg.ButtonSave); // where the click put it
        // For a duplicate, the whole name is selected for retyping.
        if (message == NameExists)
            QCOMPARE(dlg.DBEditItemName->selectedText(), name);
    }

    // The full path for a new idiom: ID drawn on Add, fields typed, category picked, save applied
    // and the counter advanced.
    void saveWritesANewIdiom()
    {
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showDialog(dlg);

        QTest::mouseClick(dlg.ButtonAdd, Qt::LeftButton);
        QCOMPARE(currentItemID(dlg), FirstFreeID);
        QCOMPARE(dlg.EditItemType->text(), QString()); // TypeID -1 has no name
        typeInto(dlg.DBEditItemName, QStringLiteral("自创成语"));
        typeInto(dlg.DBEditItemPY, QStringLiteral("zi chuang cheng yu"));
        typeInto(dlg.DBMemoDescription, QStringLiteral("自己创造的成语"));
        typeInto(dlg.DBMemoExample, QStringLiteral("这是例句"));
        // The path {"自然", "山水"} gives TypeID 21, which is stored below.
        pickCategory(dlg, {QStringLiteral("自然"), QStringLiteral("山水")});
        QCOMPARE(dlg.EditItemType->text(), QStringLiteral("自然类 - 山水"));
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);

        QVERIFY(messages.requests.isEmpty());
        QCOMPARE(state(dlg), ResultSet::State::Browse);
        QCOMPARE(dlg.UserItems->ChangeCount(), 0);
        QCOMPARE(buttons(dlg), BrowseButtons);
        // The saved idiom appears in the grid before the two basic ones.
        QCOMPARE(gridNames(dlg), QStringList({QStringLiteral("自创成语"), MyIdiom, PromiseIdiom}));

        // Read through a fresh TVestriSys, so this checks the database, not the dialog's copy.
        QCOMPARE(TVestriSys().FindItemID(QStringLiteral("自创成语")), FirstFreeID);
        const QVariantMap stored = storedIdiom(FirstFreeID);
        QCOMPARE(stored.value(QStringLiteral("TypeID")).toInt(), 21);
        QCOMPARE(stored.value(QStringLiteral("ItemPY")).toString(),
                 QStringLiteral("zi chuang cheng yu"));
        QCOMPARE(stored.value(QStringLiteral("UserDefine")).toBool(), true);
        QCOMPARE(stored.value(QStringLiteral("Description")).toString(),
                 QStringLiteral("自己创造的成语"));
        QCOMPARE(stored.value(QStringLiteral("Example")).toString(), QStringLiteral("这是例句"));
        // One Add drew 20 and moved the counter to 21.
        QCOMPARE(storedCounter(), FirstFreeID + 1);
    }

    // Pinyin typed with tones is stored as the toneless ItemPY that the pinyin search finds and,
    // beside it, as the reading the entry shows (tone digits made marks).
    void pinyinWithTonesIsStoredAsKeyAndReading_data()
    {
        // itemPY is the lowercase toneless key; reading is the tone-marked form, or "none" when no
        // tone was typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("itemPY");
        QTest::addColumn<QString>("reading");
        QTest::newRow("tone marks") << "yī yán wéi dìng"
                                    << "yi yan wei ding"
                                    << "yī yán wéi dìng";
        // Digits become marks on the syllable's vowel: "yi1 yan2" is stored as key "yi yan" and
        // reading "yī yán".
        QTest::newRow("tone digits") << "yi1 yan2"
                                     << "yi yan"
                                     << "yī yán";
        // v with a tone digit becomes ü in the reading but stays v in the key: "lv4" gives "lv"
        // and "lǜ".
        QTest::newRow("ü as v with a digit") << "lv4 shui3"
                                             << "lv shui"
                                             << "lǜ shuǐ";
        QTest::newRow("no tones: no reading") << "yi yan wei ding"
                                              << "yi yan wei ding"
                                              << "none";
        // Typed as the search reads it: a tone number ends its syllable.
        QTest::newRow("tone digits without blanks") << "yan2chu1bi4xing2"
                                                    << "yan chu bi xing"
                                                    << "yán chū bì xíng";
        QTest::newRow("tone digits, some blanks") << "yi1yan2 wei2 ding4"
                                                  << "yi yan wei ding"
                                                  << "yī yán wéi dìng";
        // An apostrophe separates syllables: the key uses a space, while the reading keeps the
        // apostrophe.
        QTest::newRow("apostrophe") << "xi1'an1"
                                    << "xi an"
                                    << "xī'ān";
        // Case is folded and run-together syllables are split by letters alone; with no tone there
        // is no reading.
        QTest::newRow("no tones, letters run together") << "YanChuBiXing"
                                                        << "yan chu bi xing"
                                                        << "none";
        // Written ue after l and a full-width ４ still read as lüe with tone 4: key "lve", reading
        // "lüè".
        QTest::newRow("lue for lüe, full-width digit") << "lue４"
                                                       << "lve"
                                                       << "lüè";
    }

    // The record must save without any box; each row's expected key and reading are then read back
    // for ItemID 20.
    void pinyinWithTonesIsStoredAsKeyAndReading()
    {
        QFETCH(QString, typed);
        QFETCH(QString, itemPY);
        QFETCH(QString, reading);
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showActive(dlg);

        QTest::mouseClick(dlg.ButtonAdd, Qt::LeftButton);
        typeInto(dlg.DBEditItemName, QStringLiteral("言出必行"));
        typeInto(dlg.DBEditItemPY, typed);
        // A category is needed only to pass the save checks.
        pickCategory(dlg, {QStringLiteral("自然"), QStringLiteral("山水")});
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);

        QVERIFY(messages.requests.isEmpty());
        QCOMPARE(buttons(dlg), BrowseButtons);
        QCOMPARE(storedIdiom(FirstFreeID).value(QStringLiteral("ItemPY")).toString(), itemPY);
        QCOMPARE(storedReading(FirstFreeID), reading);

        // The pinyin search finds it again by what was typed.
        TParameters conditions;
        // The search is given the typed text, not the key, and must still find ItemID 20, so
        // search and save have to normalise alike.
        SearchConditions::AddPinyin(conditions, typed);
        const ResultSetPtr found = TVestriSys().GetItems(&conditions);
        QVERIFY(found);
        QVERIFY(found->Locate(QStringLiteral("ItemID"), FirstFreeID));
    }

    // Once stored, the reading stays while other fields are edited, and goes when the pinyin is
    // typed again without tones.
    void theReadingFollowsThePinyin()
    {
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showActive(dlg);
        clickGridRow(dlg, 1);
        // The tone-marked pinyin replaces row 1's text whole, and saving stores a reading for
        // ItemID 16.
        retype(dlg.DBEditItemPY, QStringLiteral("yī yán wéi dìng"));
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);
        QCOMPARE(storedReading(16), QStringLiteral("yī yán wéi dìng"));

        // An edit that leaves the pinyin alone keeps both the key and the stored reading.
        typeInto(dlg.DBMemoExample, QStringLiteral("例"));
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);
        QVERIFY(storedIdiom(16).value(QStringLiteral("Example")).toString().contains(u'例'));
        QCOMPARE(storedIdiom(16).value(QStringLiteral("ItemPY")).toString(),
                 QStringLiteral("yi yan wei ding"));
        QCOMPARE(storedReading(16), QStringLiteral("yī yán wéi dìng"));

        // Toneless pinyin replaces the key and removes the reading, which storedReading reports as
        // "none".
        retype(dlg.DBEditItemPY, QStringLiteral("yi yan"));
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);
        QCOMPARE(storedIdiom(16).value(QStringLiteral("ItemPY")).toString(),
                 QStringLiteral("yi yan"));
        QCOMPARE(storedReading(16), QStringLiteral("none"));
        QVERIFY(messages.requests.isEmpty());
    }

    // Pinyin with tones typed into one idiom, then another row chosen before Save: the first
    // idiom is stored as if it had been saved on its own.
    void pinyinWithTonesSurvivesMovingToAnotherRow()
    {
        TestAppContext ctx;
        // Adds a third user idiom, ItemID 17, before the dialog opens; the grid lists it between
        // the other two, so PromiseIdiom becomes row 2.
        QVERIFY(runStatement(QStringLiteral(
            "INSERT INTO Item VALUES (17, 31, '言出必行', 'yan chu bi xing', 1, '', '')")));
        Messages messages;
        TUserDefineDlg dlg;
        showActive(dlg);
        QCOMPARE(gridNames(dlg), QStringList({MyIdiom, QStringLiteral("言出必行"), PromiseIdiom}));
        clickGridRow(dlg, 2);
        retype(dlg.DBEditItemPY, QStringLiteral("yī yán wéi dìng"));
        // Moving to row 1 posts row 2's change; the Save afterwards must store its key and
        // reading.
        clickGridRow(dlg, 1);
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);

        QVERIFY(messages.requests.isEmpty());
        QCOMPARE(storedIdiom(16).value(QStringLiteral("ItemPY")).toString(),
                 QStringLiteral("yi yan wei ding"));
        QCOMPARE(storedReading(16), QStringLiteral("yī yán wéi dìng"));
    }

    // A cancelled edit leaves no reading behind for the next save.
    void cancelDropsTheTypedReading()
    {
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showActive(dlg);
        clickGridRow(dlg, 1);
        // Tones typed and then cancelled must not reach the save that follows.
        retype(dlg.DBEditItemPY, QStringLiteral("yī yán"));
        QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);
        // This edit of the example is the next save of the same idiom; the key stays "yi yan wei
        // ding" and no reading is stored.
        typeInto(dlg.DBMemoExample, QStringLiteral("例"));
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);

        QCOMPARE(storedIdiom(16).value(QStringLiteral("ItemPY")).toString(),
                 QStringLiteral("yi yan wei ding"));
        QCOMPARE(storedReading(16), QStringLiteral("none"));
        QVERIFY(messages.requests.isEmpty());
    }

    // Every new record draws a number, also when it is then cancelled or dropped.
    void everyNewRecordDrawsAFreshID()
    {
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showActive(dlg);

        // IDs drawn in turn: 20 by this Add, 21 by the next, 22 by the third, leaving the counter
        // at 23.
        QTest::mouseClick(dlg.ButtonAdd, Qt::LeftButton);
        QCOMPARE(currentItemID(dlg), FirstFreeID);
        QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);

        QTest::mouseClick(dlg.ButtonAdd, Qt::LeftButton);
        QCOMPARE(currentItemID(dlg), FirstFreeID + 1);
        // Moving focus into the grid and out again drops the untouched record, but its ID 21 stays
        // used.
        dlg.DBGridWord->setFocus();
        dlg.DBEditItemName->setFocus(); // the untouched record is dropped
        QCOMPARE(state(dlg), ResultSet::State::Browse);

        // With no record being added, typing edits the current stored idiom, so the state is Edit,
        // not Insert.
        typeInto(dlg.DBEditItemName, QStringLiteral("甲")); // edits the stored idiom
        QCOMPARE(state(dlg), ResultSet::State::Edit);
        QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);
        QTest::mouseClick(dlg.ButtonAdd, Qt::LeftButton);
        QCOMPARE(currentItemID(dlg), FirstFreeID + 2);
        QCOMPARE(storedCounter(), FirstFreeID + 3);
        QVERIFY(messages.requests.isEmpty());
    }

    // With no user idiom, typing starts a new one with a fresh ID; Delete is not offered.
    void typingIntoAnEmptyListStartsANewIdiom()
    {
        TestAppContext ctx;
        // Removes every user idiom, so the grid opens empty and Del is not offered.
        QVERIFY(runStatement(QStringLiteral("DELETE FROM Item WHERE UserDefine = True")));
        Messages messages;
        TUserDefineDlg dlg;
        showDialog(dlg);
        QVERIFY(gridNames(dlg).isEmpty());
        QCOMPARE(buttons(dlg), QStringLiteral("Add Close"));

        // On an empty list, the first keystroke begins a new record and draws ID 20.
        typeInto(dlg.DBEditItemName, QStringLiteral("空中楼阁"));
        QCOMPARE(state(dlg), ResultSet::State::Insert);
        QCOMPARE(currentItemID(dlg), FirstFreeID);
        QCOMPARE(buttons(dlg), EditButtons);
        typeInto(dlg.DBEditItemPY, QStringLiteral("kong zhong lou ge"));
        // A single top-level node is a valid category, stored as TypeID 3.
        pickCategory(dlg, {QStringLiteral("数目")});
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);

        QVERIFY(messages.requests.isEmpty());
        QCOMPARE(TVestriSys().FindItemID(QStringLiteral("空中楼阁")), FirstFreeID);
        QCOMPARE(storedIdiom(FirstFreeID).value(QStringLiteral("TypeID")).toInt(), 3);
        QCOMPARE(buttons(dlg), BrowseButtons);
    }

    // Chinese comes through the input method: its committed text starts editing as keys do,
    // in the line editors and in the memos.
    void inputMethodTextStartsEditing_data()
    {
        // editor chooses the target widget; field is the stored column that must then hold the
        // committed text.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("field");
        QTest::newRow("name") << QStringLiteral("name") << QStringLiteral("ItemName");
        QTest::newRow("example") << QStringLiteral("example") << QStringLiteral("Example");
    }

    void inputMethodTextStartsEditing()
    {
        QFETCH(QString, editor);
        QFETCH(QString, field);
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showDialog(dlg);
        clickGridRow(dlg, 1);
        QWidget *target = editor == QLatin1String("name")
                              ? static_cast<QWidget *>(dlg.DBEditItemName)
                              : dlg.DBMemoExample;

        // Preedit text alone, here "zhi", must not start editing.
        QInputMethodEvent composing(QStringLiteral("zhi"), {});
        QApplication::sendEvent(target, &composing);
        QCOMPARE(state(dlg), ResultSet::State::Browse);
        // Only the commit string begins the edit; saving then stores it in the chosen field of
        // ItemID 16.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("之"));
        QApplication::sendEvent(target, &commit);
        QCOMPARE(state(dlg), ResultSet::State::Edit);
        QCOMPARE(buttons(dlg), EditButtons);

        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);
        QVERIFY(messages.requests.isEmpty());
        QVERIFY(storedIdiom(16).value(field).toString().contains(QStringLiteral("之")));
    }

    // A stored idiom saved under its own name is no duplicate of itself.
    void storedIdiomKeepsItsName()
    {
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showDialog(dlg);
        clickGridRow(dlg, 1);
        // " ba" appended makes "yi yan wei ding ba"; the duplicate check must skip the record's
        // own ItemID 16.
        typeInto(dlg.DBEditItemPY, QStringLiteral(" ba"));
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);

        QVERIFY(messages.requests.isEmpty());
        QCOMPARE(storedIdiom(16).value(QStringLiteral("ItemPY")).toString(),
                 QStringLiteral("yi yan wei ding ba"));
        QCOMPARE(buttons(dlg), BrowseButtons);
    }

    // A pick while nothing is being edited edits the current idiom (a new one on an empty
    // list), so that the category is saved with it.
    void pickWhileBrowsingEditsTheCurrentIdiom_data()
    {
        // On an empty list a pick starts a new record with a fresh ID; otherwise it edits row 1.
        QTest::addColumn<bool>("emptyList");
        QTest::newRow("stored idiom") << false;
        QTest::newRow("empty list") << true;
    }

    void pickWhileBrowsingEditsTheCurrentIdiom()
    {
        QFETCH(bool, emptyList);
        TestAppContext ctx;
        if (emptyList)
            QVERIFY(runStatement(QStringLiteral("DELETE FROM Item WHERE UserDefine = True")));
        Messages messages;
        TUserDefineDlg dlg;
        showDialog(dlg);
        if (!emptyList)
            clickGridRow(dlg, 1);

        pickCategory(dlg, {QStringLiteral("自然"), QStringLiteral("山水")});
        // The pick fills the hidden TypeID with 21 and the category text at once.
        QCOMPARE(state(dlg), emptyList ? ResultSet::State::Insert : ResultSet::State::Edit);
        QCOMPARE(buttons(dlg), EditButtons);
        QCOMPARE(dlg.DBEditTypeID->text(), QStringLiteral("21"));
        QCOMPARE(dlg.EditItemType->text(), QStringLiteral("自然类 - 山水"));
        // A new record still needs a name and pinyin to pass the save checks.
        if (emptyList) {
            QCOMPARE(currentItemID(dlg), FirstFreeID);
            typeInto(dlg.DBEditItemName, QStringLiteral("青山绿水"));
            typeInto(dlg.DBEditItemPY, QStringLiteral("qing shan lv shui"));
        }
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);

        QVERIFY(messages.requests.isEmpty());
        // The new record got FirstFreeID; the stored idiom keeps 16.
        const int itemID = emptyList ? FirstFreeID : 16;
        QCOMPARE(storedIdiom(itemID).value(QStringLiteral("TypeID")).toInt(), 21);
    }

    // Another process changed the idiom meanwhile: the user hears of it, and the change stays
    // pending so that it can be saved again or cancelled.
    void failedSaveKeepsTheChangePending()
    {
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showDialog(dlg);
        clickGridRow(dlg, 1);
        typeInto(dlg.DBEditItemPY, QStringLiteral(" ba"));
        // Changes the row behind the dialog so that the save finds it modified.
        QVERIFY(runStatement(QStringLiteral("UPDATE Item SET TypeID = 21 WHERE ItemID = 16")));

        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);
        // Refused with exactly one SaveFailed; the typed pinyin stays in the editor and the logged
        // change stays, ChangeCount 1.
        QCOMPARE(messages.texts(), QStringList{SaveFailed});
        QCOMPARE(messages.requests.constFirst().kind, MessageKind::Message);
        QCOMPARE(buttons(dlg), EditButtons);
        QCOMPARE(dlg.UserItems->ChangeCount(), 1);
        QCOMPARE(dlg.DBEditItemPY->text(), QStringLiteral("yi yan wei ding ba"));
        QCOMPARE(storedIdiom(16).value(QStringLiteral("ItemPY")).toString(),
                 QStringLiteral("yi yan wei ding"));

        // Saving again fails the same way and logs nothing more.
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList({SaveFailed, SaveFailed}));
        QCOMPARE(dlg.UserItems->ChangeCount(), 1);

        // Cancel drops the logged change and restores the editor. The outside change to TypeID 21
        // stays stored, since Cancel writes nothing.
        QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);
        QCOMPARE(dlg.UserItems->ChangeCount(), 0);
        QCOMPARE(dlg.DBEditItemPY->text(), QStringLiteral("yi yan wei ding"));
        QCOMPARE(buttons(dlg), BrowseButtons);
        QCOMPARE(storedIdiom(16).value(QStringLiteral("TypeID")).toInt(), 21);
    }

    // The row is deleted behind the dialog first, so Del's attempt to apply its deletion fails.
    void failedDeleteKeepsTheDeletionPending()
    {
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showDialog(dlg);
        clickGridRow(dlg, 1);
        QVERIFY(runStatement(QStringLiteral("DELETE FROM Item WHERE ItemID = 16")));

        QTest::mouseClick(dlg.ButtonDel, Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{SaveFailed});
        // The grid already hides the row and the deletion stays logged, so Save and Cancel are
        // offered.
        QCOMPARE(gridNames(dlg), QStringList{MyIdiom});
        QCOMPARE(dlg.UserItems->ChangeCount(), 1);
        QCOMPARE(buttons(dlg), EditButtons);

        // Cancel brings the row back into the grid and empties the log.
        QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);
        QCOMPARE(gridNames(dlg), QStringList({MyIdiom, PromiseIdiom}));
        QCOMPARE(dlg.UserItems->ChangeCount(), 0);
        QCOMPARE(buttons(dlg), BrowseButtons);
    }

    // Ctrl+Delete in the grid asks first; the deletion is logged, not applied, until the next
    // Save or Delete applies every logged change.
    void ctrlDeleteAsksFirst_data()
    {
        // The answer Messages gives the OkCancel box.
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("OK") << QMessageBox::Ok;
        QTest::newRow("Cancel") << QMessageBox::Cancel;
    }

    void ctrlDeleteAsksFirst()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        TestAppContext ctx;
        Messages messages;
        // Must be set before the key press that asks.
        messages.okCancelAnswer = answer;
        TUserDefineDlg dlg;
        showDialog(dlg);
        clickGridRow(dlg, 1);

        // Ctrl+Delete on the grid with row 1 current.
        QTest::keyClick(dlg.DBGridWord, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages.requests.size(), 1);
        QCOMPARE(messages.requests.constFirst().kind, MessageKind::OkCancel);
        QCOMPARE(messages.requests.constFirst().text, ConfirmDelete);
        // The buttons stay as for browsing, and the database still holds ItemID 16.
        QCOMPARE(buttons(dlg), BrowseButtons);
        QCOMPARE(TVestriSys().FindItemID(PromiseIdiom), 16);
        if (answer == QMessageBox::Cancel) {
            QCOMPARE(gridNames(dlg), QStringList({MyIdiom, PromiseIdiom}));
            QCOMPARE(dlg.UserItems->ChangeCount(), 0);
            return;
        }
        // With Ok, the row leaves the grid and one deletion is logged, not yet applied.
        QCOMPARE(gridNames(dlg), QStringList{MyIdiom});
        QCOMPARE(dlg.UserItems->ChangeCount(), 1);

        // Del deletes the only row left, MyIdiom, and applies the logged deletion as well, so both
        // idioms are gone and the grid is empty.
        QTest::mouseClick(dlg.ButtonDel, Qt::LeftButton);
        QCOMPARE(TVestriSys().FindItemID(PromiseIdiom), -1);
        QCOMPARE(TVestriSys().FindItemID(MyIdiom), -1);
        QVERIFY(gridNames(dlg).isEmpty());
    }

    // Leaving the grid drops a new record only while the user has not touched it.
    void newRecordDroppedWhenTheGridLosesFocus_data()
    {
        // touched types one character into the new record before focus moves.
        QTest::addColumn<bool>("touched");
        QTest::newRow("untouched") << false;
        QTest::newRow("touched") << true;
    }

    void newRecordDroppedWhenTheGridLosesFocus()
    {
        QFETCH(bool, touched);
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showActive(dlg);
        QTest::mouseClick(dlg.ButtonAdd, Qt::LeftButton);
        if (touched)
            typeInto(dlg.DBEditItemName, QStringLiteral("新"));

        // The grid must really take focus, which the QVERIFY confirms, so that the next setFocus
        // is a real focus-out.
        dlg.DBGridWord->setFocus();
        QVERIFY(dlg.DBGridWord->hasFocus());
        dlg.DBMemoDescription->setFocus();

        // Untouched: back to Browse with 2 rows. Touched: still Insert with the new row as a
        // third; Save and Cancel are offered either way.
        QCOMPARE(state(dlg), touched ? ResultSet::State::Insert : ResultSet::State::Browse);
        QCOMPARE(gridNames(dlg).size(), touched ? 3 : 2);
        QCOMPARE(buttons(dlg), EditButtons);
    }

    // Cancel drops the record being edited and every change posted by moving to another row.
    void cancelRollsBackMovedAwayChanges()
    {
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showDialog(dlg);
        // Row 0 is current on opening, so this edits MyIdiom's pinyin; clicking row 1 posts it as
        // one logged change.
        typeInto(dlg.DBEditItemPY, QStringLiteral(" x"));
        clickGridRow(dlg, 1);
        QCOMPARE(dlg.UserItems->ChangeCount(), 1);
        QCOMPARE(buttons(dlg), EditButtons);
        // A second, unposted edit on row 1, so Cancel must drop both.
        typeInto(dlg.DBEditItemName, QStringLiteral("乙"));

        QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);
        QCOMPARE(dlg.UserItems->ChangeCount(), 0);
        QCOMPARE(state(dlg), ResultSet::State::Browse);
        QCOMPARE(gridNames(dlg), QStringList({MyIdiom, PromiseIdiom}));
        // Row 0's pinyin is back to the stored value in the editor and in the database.
        clickGridRow(dlg, 0);
        QCOMPARE(dlg.DBEditItemPY->text(), QStringLiteral("wo de cheng yu"));
        QCOMPARE(storedIdiom(15).value(QStringLiteral("ItemPY")).toString(),
                 QStringLiteral("wo de cheng yu"));
        QVERIFY(messages.requests.isEmpty());
    }

    // Delete applies at once; on the emptied list it stays offered and does nothing, and the
    // category shown is the deleted idiom's.
    void deleteApplies()
    {
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showDialog(dlg);

        // Del with row 0 current deletes MyIdiom at once; PromiseIdiom becomes current.
        QTest::mouseClick(dlg.ButtonDel, Qt::LeftButton);
        QCOMPARE(TVestriSys().FindItemID(MyIdiom), -1);
        QCOMPARE(gridNames(dlg), QStringList{PromiseIdiom});
        QCOMPARE(dlg.EditItemType->text(), QStringLiteral("数目类 - 一"));
        // Deleting the last idiom empties the grid, yet Add, Del and Close stay offered, unlike a
        // list that opens empty.
        QTest::mouseClick(dlg.ButtonDel, Qt::LeftButton);
        QCOMPARE(TVestriSys().FindItemID(PromiseIdiom), -1);
        QVERIFY(gridNames(dlg).isEmpty());
        QCOMPARE(buttons(dlg), BrowseButtons);
        // The category text still shows the deleted idiom's category.
        QCOMPARE(dlg.EditItemType->text(), QStringLiteral("数目类 - 一"));

        // Del on the emptied list shows no box and logs nothing.
        QTest::mouseClick(dlg.ButtonDel, Qt::LeftButton);
        QVERIFY(messages.requests.isEmpty());
        QCOMPARE(dlg.UserItems->ChangeCount(), 0);
    }

    // A deleted idiom takes its reading with it, by Delete and by Ctrl+Delete applied later.
    void deletingAnIdiomDropsItsReading_data()
    {
        // false deletes with Del alone; true logs a Ctrl+Delete first, which the Del then applies.
        QTest::addColumn<bool>("fromTheGrid");
        QTest::newRow("Delete") << false;
        QTest::newRow("Ctrl+Delete, applied by the next Delete") << true;
    }

    void deletingAnIdiomDropsItsReading()
    {
        QFETCH(bool, fromTheGrid);
        TestAppContext ctx;
        Messages messages;
        TUserDefineDlg dlg;
        showActive(dlg);
        clickGridRow(dlg, 1);
        // Stores a reading for ItemID 16 first, so its removal can be seen.
        retype(dlg.DBEditItemPY, QStringLiteral("yī yán wéi dìng"));
        QTest::mouseClick(dlg.ButtonSave, Qt::LeftButton);
        QCOMPARE(storedReading(16), QStringLiteral("yī yán wéi dìng"));

        if (fromTheGrid) {
            messages.okCancelAnswer = QMessageBox::Ok;
            // The logged deletion leaves the stored reading until it is applied.
            QTest::keyClick(dlg.DBGridWord, Qt::Key_Delete, Qt::ControlModifier);
            QCOMPARE(dlg.UserItems->ChangeCount(), 1);
            QCOMPARE(storedReading(16), QStringLiteral("yī yán wéi dìng"));
        }
        // The reading must go once the idiom is gone.
        QTest::mouseClick(dlg.ButtonDel, Qt::LeftButton);
        QCOMPARE(TVestriSys().FindItemID(PromiseIdiom), -1);
        QCOMPARE(storedReading(16), QStringLiteral("none"));
    }

    // Closing drops what was not applied, without a question; Escape does not close.
    void closeDropsUnappliedChanges()
    {
        TestAppContext ctx;
        // Declared outside the dialog's scope, so the record of boxes outlives the dialog and is
        // checked after it is destroyed.
        Messages messages;
        {
            TUserDefineDlg dlg;
            showActive(dlg);
            clickGridRow(dlg, 1);
            typeInto(dlg.DBEditItemName, QStringLiteral("丙"));
            // Escape must leave the dialog open, and Close is disabled while the edit is pending.
            QTest::keyClick(dlg.DBEditItemName, Qt::Key_Escape);
            QVERIFY(dlg.isVisible());
            QVERIFY(!dlg.ButtonClose->isEnabled());

            // close() here stands for the title bar, which Close disables nothing for; the
            // unapplied edit is dropped without a question.
            dlg.close(); // the title bar
            QVERIFY(!dlg.isVisible());
            // After closing, the dialog has released both UserItems and Sys.
            QVERIFY(!dlg.UserItems);
            QVERIFY(!dlg.Sys);
        }
        QVERIFY(messages.requests.isEmpty());
        QCOMPARE(TVestriSys().FindItemID(PromiseIdiom), 16);
        // The name as typed, the old name with the character appended, was never stored.
        QCOMPARE(TVestriSys().FindItemID(PromiseIdiom + QStringLiteral("丙")), -1);
    }

    void closeButtonEndsTheDialog()
    {
        TestAppContext ctx;
        TUserDefineDlg dlg;
        showDialog(dlg);
        // The close button ends the dialog and releases its record set just as the title bar does.
        QTest::mouseClick(dlg.ButtonClose, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.UserItems);
    }

    // Without the user's idioms the dialog says so and does not open.
    void userIdiomsCannotBeRead()
    {
        TestAppContext ctx;
        // Without table Item the constructor cannot read the idioms: UserItems stays null and only
        // Close is enabled.
        QVERIFY(runStatement(QStringLiteral("DROP TABLE Item")));
        Messages messages;
        TUserDefineDlg dlg;
        QVERIFY(!dlg.UserItems);
        QCOMPARE(buttons(dlg), QStringLiteral("Close"));
        // exec() returns Rejected without leaving the dialog shown, after exactly one NoUserItems
        // box.
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(messages.texts(), QStringList{NoUserItems});
    }

    // No ID can be drawn: the new record is not started, the buttons stay as they were and the
    // user is told, whether the record was started by Add, by typing or by a pick.
    void noNewIDCanBeDrawn_data()
    {
        // emptyList removes the user idioms too; how chooses what begins the new record.
        QTest::addColumn<bool>("emptyList");
        QTest::addColumn<QString>("how");
        QTest::newRow("Add") << false << QStringLiteral("add");
        QTest::newRow("typing into an empty list") << true << QStringLiteral("type");
        QTest::newRow("picking on an empty list") << true << QStringLiteral("pick");
        QTest::newRow("pasting into an empty list") << true << QStringLiteral("paste");
    }

    void noNewIDCanBeDrawn()
    {
        QFETCH(bool, emptyList);
        QFETCH(QString, how);
        TestAppContext ctx;
        // With no NextID row no ID can be drawn, as storedCounter's -1 would show.
        QVERIFY(runStatement(QStringLiteral("DELETE FROM NextID")));
        if (emptyList)
            QVERIFY(runStatement(QStringLiteral("DELETE FROM Item WHERE UserDefine = True")));
        Messages messages;
        TUserDefineDlg dlg;
        showDialog(dlg);
        const QStringList namesBefore = gridNames(dlg);
        const QString buttonsBefore = buttons(dlg);

        if (how == QLatin1String("add"))
            QTest::mouseClick(dlg.ButtonAdd, Qt::LeftButton);
        else if (how == QLatin1String("type"))
            typeInto(dlg.DBEditItemName, QStringLiteral("a"));
        else if (how == QLatin1String("paste"))
            pasteFromMenu(dlg.DBEditItemName, QStringLiteral("a"));
        else
            pickCategory(dlg, {QStringLiteral("数目")});

        // QTRY_COMPARE polls for the box, so a box raised after the triggering call returns is
        // still caught.
        QTRY_COMPARE(messages.texts(), QStringList{NoNewID});
        QCOMPARE(state(dlg), ResultSet::State::Browse);
        QCOMPARE(gridNames(dlg), namesBefore);
        QCOMPARE(buttons(dlg), buttonsBefore);
        // Nothing typed or pasted reached the editor: empty on an empty list, MyIdiom otherwise.
        QCOMPARE(dlg.DBEditItemName->text(), emptyList ? QString() : MyIdiom);
        QCOMPARE(dlg.UserItems->ChangeCount(), 0);
    }
};

// QTEST_MAIN creates the QApplication and runs the slots. The moc include provides the code
// Q_OBJECT needs for a class declared in this file.
QTEST_MAIN(TestUserDefine)
#include "tst_userDefine.moc"
