#pragma once

#include "data/CmnDBAccess.h"

#include <QDialog>
#include <QMap>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TVestriSys;

namespace qui {
class DataSource;
class DBEdit;
class DBGrid;
class DBMemo;
} // namespace qui

// The user dictionary: the user adds, changes and deletes idioms of their own (rows of Item whose
// UserDefine is true) in editors bound to UserItems; Save and Delete write every logged change
// to the catalogue at once, Cancel discards them.
class TUserDefineDlg : public QDialog
{
    Q_OBJECT
public:
    enum EditState { BrowseState = 0, EditingState = 1 };

    explicit TUserDefineDlg(QWidget *parent = nullptr);
    ~TUserDefineDlg() override;

    // Without the user's idioms there is nothing to edit: says so and does not open.
    int exec() override;
    void done(int result) override;

    void SetEditState(int state);

    // Event handlers.
    void DataSourceStateChange();
    void ItemsNewRecord(qdb::ResultSet &items);
    void ButtonAddClick();
    void ButtonSaveClick();
    void ButtonCancelClick();
    void ButtonDelClick();
    void ButtonCloseClick();
    void SpeedButtonPickTypeClick();
    void DBEditTypeIDChange();

    // Window parts.
    qui::DBGrid *DBGridWord = nullptr;
    QGroupBox *GroupBoxProperty = nullptr;
    QLabel *LabelItem = nullptr;
    qui::DBEdit *DBEditItemName = nullptr;
    QLabel *LabelPY = nullptr;
    qui::DBEdit *DBEditItemPY = nullptr;
    QLabel *LabelType = nullptr;
    QLineEdit *EditItemType = nullptr;
    QToolButton *SpeedButtonPickType = nullptr;
    QLabel *LabelDesc = nullptr;
    qui::DBMemo *DBMemoDescription = nullptr;
    QLabel *LabelExample = nullptr;
    qui::DBMemo *DBMemoExample = nullptr;
    qui::DBEdit *DBEditTypeID = nullptr;
    QPushButton *ButtonAdd = nullptr;
    QPushButton *ButtonDel = nullptr;
    QPushButton *ButtonSave = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *ButtonClose = nullptr;
    qui::DataSource *DataSource = nullptr;

    // The dialog's own fields.
    std::unique_ptr<TVestriSys> Sys;
    ResultSetPtr UserItems;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createParts();
    void createGroupBox();
    void createButtons();
    void arrangeTabOrder();
    void FormCreate();
    void FormClose();
    [[nodiscard]] bool IsEditing() const;
    [[nodiscard]] bool StartEditing();
    [[nodiscard]] bool ApplyChanges();
    void ItemsBeforePost(qdb::ResultSet &items);
    void ItemsBeforeDelete(qdb::ResultSet &items);
    [[nodiscard]] bool IsReadablePinyin(const QString &pinyin) const;
    [[nodiscard]] bool IsOtherIdiomsName(int found);

    int m_editState = BrowseState;
    // The button state before a new record was started, shown again when starting it fails.
    int m_stateBeforeNewRecord = BrowseState;
    bool m_newRecordFailed = false;
    // Readings of the pinyin typed since the last apply, ItemID -> tone-marked reading (empty
    // for pinyin retyped without tones), stored with the changes.
    QMap<int, QString> m_pendingReadings;
};
