#include "ui/dialogs/WinUserDefine.h"

#include "core/PinyinText.h"
#include "data/BizService.h"
#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/MessageBoxes.h"
#include "resources/QuorvelImages.h"
#include "ui/dialogs/DialogLook.h"
#include "ui/dialogs/WinPickType.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using qdb::ResultSet;

namespace {

const QString NoNameMessage = QStringLiteral("请输入词条名称！");
const QString NameExistsMessage = QStringLiteral("词条已经存在，请重新输入！");
const QString NoPinyinMessage = QStringLiteral("请输入拼音！");
const QString UnreadablePinyinMessage =
    QStringLiteral("拼音无法识别：请逐个音节输入，可用空格、隔音号或声调数字分开，"
                   "如 yi1xin1yi1yi4 或 yī xīn yī yì。");
const QString NoCategoryMessage = QStringLiteral("请选择词条分类！");
const QString ConfirmDeleteQuestion = QStringLiteral("确实要删除这个词条吗？");
const QString SaveFailedMessage =
    QStringLiteral("保存失败：词库中的数据已被修改或无法写入，请重试或取消。");
const QString NoUserItemsMessage = QStringLiteral("无法读取用户词典，请稍后再试。");
const QString NoNewIDMessage = QStringLiteral("无法为新词条取得编号，请稍后再试。");

QLabel *placeLabel(const QString &text, QWidget *parent, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A bound editor of one field of the user's idioms, at its place in the group box.
template <typename Editor>
Editor *placeBoundEditor(qui::DataSource *source, const QString &field, QWidget *parent,
                         const QRect &place)
{
    auto *editor = new Editor(parent);
    editor->setGeometry(place);
    editor->SetDataSource(source);
    editor->SetDataField(field);
    return editor;
}

QPushButton *placeButton(const QString &caption, QWidget *parent, int left)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(left, 240, 65, 25);
    button->setAutoDefault(false); // no button of this dialog is pressed by Enter
    return button;
}

} // namespace

TUserDefineDlg::TUserDefineDlg(QWidget *parent) : QDialog(parent)
{
    createParts();
    FormCreate();
}

TUserDefineDlg::~TUserDefineDlg()
{
    FormClose();
}

void TUserDefineDlg::createParts()
{
    setWindowTitle(QStringLiteral("用户词典"));
    DialogLook::makeFixedDialog(this, 507, 271);
    DialogLook::apply(this);

    DataSource = new qui::DataSource(this);
    DataSource->AutoEdit = true;
    connect(DataSource, &qui::DataSource::stateChange, this,
            &TUserDefineDlg::DataSourceStateChange);

    DBGridWord = new qui::DBGrid(this);
    DBGridWord->setGeometry(5, 7, 140, 226);
    DBGridWord->SetDataSource(DataSource);
    DBGridWord->SetFields({Column::ItemName});
    DBGridWord->horizontalHeader()->setStretchLastSection(true);
    DBGridWord->ConfirmDelete = [this] { return qui::askOkCancel(this, ConfirmDeleteQuestion); };
    DBGridWord->DropUntouchedInsertOnExit = true;

    createGroupBox();

    // Bound to the category of the current record; never seen and never focused.
    DBEditTypeID = new qui::DBEdit(this);
    DBEditTypeID->setGeometry(5, 239, 80, 21);
    DBEditTypeID->setFocusPolicy(Qt::NoFocus);
    DBEditTypeID->hide();
    DBEditTypeID->SetDataSource(DataSource);
    DBEditTypeID->SetDataField(Column::TypeID);
    connect(DBEditTypeID, &QLineEdit::textChanged, this, &TUserDefineDlg::DBEditTypeIDChange);

    createButtons();
    arrangeTabOrder();
}

void TUserDefineDlg::createGroupBox()
{
    GroupBoxProperty = new QGroupBox(this);
    GroupBoxProperty->setGeometry(153, 2, 349, 231);

    LabelItem = placeLabel(QStringLiteral("成语："), GroupBoxProperty, 8, 20);
    DBEditItemName = placeBoundEditor<qui::DBEdit>(DataSource, Column::ItemName, GroupBoxProperty,
                                                   QRect(44, 16, 121, 21));

    LabelPY = placeLabel(QStringLiteral("拼音："), GroupBoxProperty, 176, 20);
    DBEditItemPY = placeBoundEditor<qui::DBEdit>(DataSource, Column::ItemPY, GroupBoxProperty,
                                                 QRect(216, 16, 121, 21));

    LabelType = placeLabel(QStringLiteral("分类："), GroupBoxProperty, 8, 44);
    EditItemType = new QLineEdit(GroupBoxProperty);
    EditItemType->setGeometry(44, 44, 265, 21);
    EditItemType->setReadOnly(true);

    SpeedButtonPickType = new QToolButton(GroupBoxProperty);
    SpeedButtonPickType->setGeometry(314, 44, 23, 22);
    SpeedButtonPickType->setIcon(QuorvelImages::pickTypeIcon());
    SpeedButtonPickType->setIconSize(QSize(16, 16));
    SpeedButtonPickType->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButtonPickType, &QToolButton::clicked, this,
            &TUserDefineDlg::SpeedButtonPickTypeClick);

    LabelDesc = placeLabel(QStringLiteral("解释："), GroupBoxProperty, 9, 72);
    DBMemoDescription = placeBoundEditor<qui::DBMemo>(DataSource, Column::Description,
                                                      GroupBoxProperty, QRect(44, 72, 293, 73));

    LabelExample = placeLabel(QStringLiteral("例句："), GroupBoxProperty, 9, 152);
    DBMemoExample = placeBoundEditor<qui::DBMemo>(DataSource, Column::Example, GroupBoxProperty,
                                                  QRect(44, 152, 293, 69));
}

void TUserDefineDlg::createButtons()
{
    ButtonAdd = placeButton(QStringLiteral("增加(&A)"), this, 165);
    connect(ButtonAdd, &QPushButton::clicked, this, &TUserDefineDlg::ButtonAddClick);
    ButtonDel = placeButton(QStringLiteral("删除(&D)"), this, 233);
    connect(ButtonDel, &QPushButton::clicked, this, &TUserDefineDlg::ButtonDelClick);
    ButtonSave = placeButton(QStringLiteral("保存(&S)"), this, 301);
    connect(ButtonSave, &QPushButton::clicked, this, &TUserDefineDlg::ButtonSaveClick);
    ButtonCancel = placeButton(QStringLiteral("取消(&C)"), this, 369);
    connect(ButtonCancel, &QPushButton::clicked, this, &TUserDefineDlg::ButtonCancelClick);
    ButtonClose = placeButton(QStringLiteral("关闭(&X)"), this, 437);
    connect(ButtonClose, &QPushButton::clicked, this, &TUserDefineDlg::ButtonCloseClick);
}

void TUserDefineDlg::arrangeTabOrder()
{
    const QList<QWidget *> order = {ButtonAdd,      ButtonDel,    ButtonSave,        ButtonClose,
                                    DBEditItemName, DBEditItemPY, DBMemoDescription, DBMemoExample,
                                    EditItemType,   DBGridWord,   ButtonCancel};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    ButtonAdd->setFocus();
}

void TUserDefineDlg::FormCreate()
{
    Sys = std::make_unique<TVestriSys>();
    TParameters conditions;
    conditions.AddParam(Column::UserDefine, true);
    UserItems = Sys->GetItems(&conditions);
    DataSource->SetDataSet(UserItems.get());
    if (UserItems) {
        UserItems->OnNewRecord = [this](ResultSet &items) { ItemsNewRecord(items); };
        UserItems->BeforePost = [this](ResultSet &items) { ItemsBeforePost(items); };
        UserItems->BeforeDelete = [this](ResultSet &items) { ItemsBeforeDelete(items); };
    }
    SetEditState(BrowseState);
}

int TUserDefineDlg::exec()
{
    if (!UserItems) {
        qui::showMessage(parentWidget(), NoUserItemsMessage);
        return Rejected;
    }
    return QDialog::exec();
}

void TUserDefineDlg::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Changes not applied yet go with the result set, without a question.
void TUserDefineDlg::FormClose()
{
    if (DataSource)
        DataSource->SetDataSet(nullptr);
    UserItems.reset();
    Sys.reset();
}

// The buttons for browsing (0) or editing (1); any other value changes nothing. Without the
// user's idioms only Close is offered.
void TUserDefineDlg::SetEditState(int state)
{
    if (state != BrowseState && state != EditingState)
        return;
    m_editState = state;
    const bool browsing = state == BrowseState;
    const bool haveItems = UserItems != nullptr;
    ButtonAdd->setEnabled(browsing && haveItems);
    ButtonDel->setEnabled(browsing && haveItems && !UserItems->IsEmpty());
    ButtonSave->setEnabled(!browsing && haveItems);
    ButtonCancel->setEnabled(!browsing && haveItems);
    ButtonClose->setEnabled(browsing);
}

bool TUserDefineDlg::IsEditing() const
{
    return UserItems && UserItems->IsEditing();
}

// Only entering edit or insert sets the buttons; a return to browse leaves them, except after a
// new record could not be started: then they show again what they showed before it.
void TUserDefineDlg::DataSourceStateChange()
{
    if (!UserItems)
        return;
    if (IsEditing()) {
        if (UserItems->GetState() == ResultSet::State::Insert)
            m_stateBeforeNewRecord = m_editState;
        SetEditState(EditingState);
        return;
    }
    if (m_newRecordFailed && UserItems->GetState() == ResultSet::State::Browse) {
        m_newRecordFailed = false;
        SetEditState(m_stateBeforeNewRecord);
        // Said once the result set has finished dropping the row, not from inside it.
        QMetaObject::invokeMethod(
            this, [this] { qui::showMessage(this, NoNewIDMessage); }, Qt::QueuedConnection);
    }
}

// A failure to draw the ID drops the new record (the result set does that when this handler
// throws); the user hears of it through DataSourceStateChange.
void TUserDefineDlg::ItemsNewRecord(ResultSet &items)
{
    int itemID = 0;
    try {
        itemID = TService().GetNextID();
    } catch (...) {
        m_newRecordFailed = true;
        throw;
    }
    items.FieldByName(Column::ItemID).SetAsInteger(itemID);
    items.FieldByName(Column::TypeID).SetAsInteger(-1);
    items.FieldByName(Column::ItemName).SetAsString(QString());
    items.FieldByName(Column::ItemPY).SetAsString(QString());
    items.FieldByName(Column::UserDefine).SetValue(true);
    items.FieldByName(Column::Description).SetAsString(QString());
    items.FieldByName(Column::Example).SetAsString(QString());
}

void TUserDefineDlg::ButtonAddClick()
{
    if (!UserItems)
        return;
    try {
        UserItems->Insert();
    } catch (const std::exception &) {
        return; // no ID: the new record is gone again and the user is told
    }
    SetEditState(EditingState);
}

// The idiom that the name look-up found (its ItemID, -1 for none) is not the record being
// saved. The caller has dealt with a look-up that failed.
bool TUserDefineDlg::IsOtherIdiomsName(int found)
{
    if (found == -1)
        return false;
    const QVariant ownID = UserItems->FieldValue(Column::ItemID);
    return ownID.isNull() || ownID.toInt() != found;
}

void TUserDefineDlg::ButtonSaveClick()
{
    if (!UserItems)
        return;
    const QString name = DBEditItemName->text();
    if (name.isEmpty()) {
        qui::showMessage(this, NoNameMessage);
        DBEditItemName->setFocus();
        return;
    }
    // A catalogue that cannot be read is no reason to call the name taken: the save fails.
    const int found = Sys->FindItemID(name);
    if (found == TVestriSys::LookupFailed) {
        qui::showMessage(this, SaveFailedMessage);
        return;
    }
    if (IsOtherIdiomsName(found)) {
        qui::showMessage(this, NameExistsMessage);
        DBEditItemName->setFocus();
        DBEditItemName->selectAll();
        return;
    }
    if (DBEditItemPY->text().isEmpty()) {
        qui::showMessage(this, NoPinyinMessage);
        DBEditItemPY->setFocus();
        return;
    }
    if (!IsReadablePinyin(DBEditItemPY->text())) {
        qui::showMessage(this, UnreadablePinyinMessage);
        DBEditItemPY->setFocus();
        DBEditItemPY->selectAll();
        return;
    }
    if (EditItemType->text().isEmpty()) {
        qui::showMessage(this, NoCategoryMessage);
        return;
    }
    if (IsEditing()) {
        try {
            UserItems->Post();
        } catch (const std::exception &) {
            qui::showMessage(this, SaveFailedMessage);
            return;
        }
    }
    // Tones typed over the same toneless pinyin change no column, only the reading.
    const bool somethingToStore = UserItems->ChangeCount() > 0 || !m_pendingReadings.isEmpty();
    if (somethingToStore && !ApplyChanges())
        return;
    SetEditState(BrowseState);
}

// Pinyin typed is read as the pinyin search reads it, and stored as the key that the search
// finds ("yan2chu1bi4xing2" as "yan chu bi xing"), its tone-marked reading beside it when the
// changes are applied; pinyin typed without tones drops a reading kept from before. Runs for
// every post, also the one that moving to another row makes, which runs no checks: pinyin that
// cannot be read then stays as typed, never emptied (Save checks the row it saves).
void TUserDefineDlg::ItemsBeforePost(ResultSet &items)
{
    const QString pinyin = items.FieldValue(Column::ItemPY).toString();
    if (pinyin == items.ValueBeforeEdit(Column::ItemPY).toString())
        return;
    const int itemID = items.FieldValue(Column::ItemID).toInt();
    const std::optional<PinyinText::Typed> typed = PinyinText::readTyped(pinyin);
    if (!typed) {
        m_pendingReadings.insert(itemID, QString());
        return;
    }
    m_pendingReadings.insert(itemID, typed->reading);
    items.SetFieldValue(Column::ItemPY, typed->key);
}

// The reading goes with its idiom when the deletion is applied.
void TUserDefineDlg::ItemsBeforeDelete(ResultSet &items)
{
    m_pendingReadings.insert(items.FieldValue(Column::ItemID).toInt(), QString());
}

// Pinyin kept as it is stored needs no reading: an idiom saved before may hold any text.
bool TUserDefineDlg::IsReadablePinyin(const QString &pinyin) const
{
    if (pinyin == UserItems->ValueBeforeEdit(Column::ItemPY).toString())
        return true;
    return PinyinText::readTyped(pinyin).has_value();
}

// Applies every logged change. When the catalogue refuses them, the user is told, and the
// changes stay pending with the editing buttons, so that Save can try again or Cancel drop them.
bool TUserDefineDlg::ApplyChanges()
{
    const bool ran = m_pendingReadings.isEmpty()
                         ? Sys->ApplyUpdates(UserItems.get())
                         : Sys->ApplyUpdates(UserItems.get(), m_pendingReadings);
    if (ran && UserItems->ChangeCount() == 0) {
        m_pendingReadings.clear();
        return true;
    }
    qui::showMessage(this, SaveFailedMessage);
    SetEditState(EditingState);
    return false;
}

void TUserDefineDlg::ButtonCancelClick()
{
    if (UserItems)
        UserItems->CancelUpdates();
    m_pendingReadings.clear();
    SetEditState(BrowseState);
}

void TUserDefineDlg::ButtonDelClick()
{
    if (!UserItems || UserItems->IsEmpty())
        return;
    UserItems->Delete();
    (void)ApplyChanges();
}

void TUserDefineDlg::ButtonCloseClick()
{
    close();
}

// Starts editing the current record (a new one on an empty list) unless it is being edited.
bool TUserDefineDlg::StartEditing()
{
    if (!UserItems)
        return false;
    if (IsEditing())
        return true;
    try {
        UserItems->Edit();
    } catch (const std::exception &) {
        return false;
    }
    return IsEditing();
}

// A pick while no record is being edited starts editing the current one, so that the picked
// category reaches the record when it is saved.
void TUserDefineDlg::SpeedButtonPickTypeClick()
{
    int typeID = 0;
    QString fullName;
    {
        TPickTypeDlg picker(this);
        if (picker.exec() != Accepted)
            return;
        ResultSet *types = picker.GetItemTypesSet();
        if (!types)
            return;
        typeID = types->FieldByName(Column::TypeID).AsInteger();
        if (!types->IsNull(Column::FullName))
            fullName = types->FieldByName(Column::FullName).AsString();
    }
    if (!StartEditing())
        return;
    DBEditTypeID->setText(QString::number(typeID));
    DBEditTypeID->Link()->UserEdited();
    EditItemType->setText(fullName);
}

void TUserDefineDlg::DBEditTypeIDChange()
{
    const QString text = DBEditTypeID->text();
    if (text.isEmpty() || !Sys)
        return;
    bool isNumber = false;
    const int typeID = text.toInt(&isNumber);
    if (isNumber)
        EditItemType->setText(Sys->GetTypeFullName(typeID));
}

// No button is the dialog's cancel button: Escape does not close it and drop what is being
// edited.
void TUserDefineDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
