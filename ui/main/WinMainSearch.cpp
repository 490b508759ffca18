// The search view: searching as the user types, the result navigation and the input history.
#include "ui/main/WinMain.h"

#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"
#include "data/SearchConditions.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/EntryViewer.h"
#include "platform/ui/MessageBoxes.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const QString ClearHistoryQuestion = QStringLiteral("确实要清除输入框中的历史记录吗？");
const QString ClearHistoryCaption = QStringLiteral("汉语Ombrelis");

} // namespace

// The typed text enters each pattern as it is: "%" and "_" stay wildcards; the condition list
// makes every pattern a quoted literal. The idiom search also looks for the simplified form of
// traditional characters, the pinyin search for every way the text reads as pinyin.
void TMainForm::RunSearch()
{
    const QString input = ComboBoxInput->currentText();
    Conditions->Clear();
    SearchConditions::AddTyped(*Conditions, SearchKind, input, m_pinyinOptions);
    ReplaceResultSet(SearchItems, DataSourceSearch, Sys->GetItems(Conditions.get()));
}

void TMainForm::ComboBoxInputChange()
{
    if (m_started)
        RunSearch();
}

void TMainForm::SpeedButtonSearchClick()
{
    RunSearch();
    const QString input = ComboBoxInput->currentText();
    if (SearchItems && !SearchItems->IsEmpty() && !input.isEmpty() &&
        ComboBoxInput->findText(input, Qt::MatchFixedString) < 0)
        AddToHistory(input);
}

// From a text that is not in the history, back starts at the newest entry; then it walks to
// the oldest and starts over.
void TMainForm::SpeedButtonBackClick()
{
    const int count = ComboBoxInput->count();
    if (count == 0)
        return;
    const int found = ComboBoxInput->findText(ComboBoxInput->currentText(), Qt::MatchFixedString);
    SetInputText(ComboBoxInput->itemText(found <= 0 ? count - 1 : found - 1));
    RunSearch();
}

void TMainForm::SpeedButtonPriorClick()
{
    if (SearchItems && !SearchItems->Bof())
        SearchItems->Prior();
}

void TMainForm::SpeedButtonNextClick()
{
    if (SearchItems && !SearchItems->Eof())
        SearchItems->Next();
}

void TMainForm::DataSourceSearchDataChange()
{
    if (!SearchItems || SearchItems->IsEmpty())
        return;
    const qdb::ResultSet &items = *SearchItems;
    const QString name = items.FieldValue(Column::ItemName).toString();
    const QString pinyin = PinyinToShow(items);
    const QString description = TextOrEmpty(items, Column::Description);
    const QString category = CategoryFullName(items.FieldValue(Column::TypeID).toInt());
    const QString example = TextOrEmpty(items, Column::Example);
    ShowEntry(name, pinyin, description, category, example);
}

QString TMainForm::CategoryFullName(int typeId)
{
    const auto known = m_categoryFullNames.constFind(typeId);
    if (known != m_categoryFullNames.constEnd())
        return *known;
    const QString fullName = Sys->GetTypeFullName(typeId);
    if (!fullName.isEmpty()) // kept only once read: a failed look-up is tried again
        m_categoryFullNames.insert(typeId, fullName);
    return fullName;
}

void TMainForm::miSysClearHistoryClick()
{
    if (!qui::askYesNo(this, ClearHistoryQuestion, ClearHistoryCaption))
        return;
    const QString input = ComboBoxInput->currentText();
    const QSignalBlocker quiet(ComboBoxInput);
    ComboBoxInput->clear();
    ComboBoxInput->setEditText(input);
}

// Changing the list or the text by program must not search: only the caller decides.
void TMainForm::SetInputText(const QString &text)
{
    const QSignalBlocker quiet(ComboBoxInput);
    ComboBoxInput->setEditText(text);
}

void TMainForm::AddToHistory(const QString &text)
{
    const QString input = ComboBoxInput->currentText();
    const int cursor = ComboBoxInput->lineEdit()->cursorPosition();
    const QSignalBlocker quiet(ComboBoxInput);
    ComboBoxInput->addItem(text);
    ComboBoxInput->setEditText(input);
    ComboBoxInput->lineEdit()->setCursorPosition(cursor);
}
