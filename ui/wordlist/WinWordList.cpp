/*
 * A window that lists the word-list entries read from the catalogue, shows the selected one's
 * entry in an EntryViewer, and offers removing, clearing, exporting to Anki or CSV, and backing up
 * or importing the user's own idioms. LoadList is the one full refresh: it re-reads the entries,
 * rebuilds the tree rows with signals blocked, then refreshes the viewer and buttons by hand. Row
 * i of TreeWords always stands for m_entries[i], and SelectedIndex relies on that. Changes go to
 * the database first and touch the view only once saved. File paths come through ChooseFile, which
 * defaults to the Qt file dialogs.
 */
#include "ui/wordlist/WinWordList.h"

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/WordListExport.h"
#include "platform/ui/EntryViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/exchange/OwnIdiomsExchange.h"
#include "ui/dialogs/DialogLook.h"
#include "ui/main/EntryShow.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("生词本");
const QString CountText = QStringLiteral("共 %1 条");
const QString GoneText = QStringLiteral("（词库中已无此词条）");
const QString ReadFailedText = QStringLiteral("读取生词本失败，请稍后再试。");
const QString SaveFailedText = QStringLiteral("生词本保存失败，生词本未改动。");
const QString ClearQuestion = QStringLiteral("确定要清空生词本吗？");
const QString ExportedText = QStringLiteral("已将 %1 个词条导出到 %2。");
// Shared by the word-list export and the own-idiom backup; the argument is the reason the writer
// or the exchange gave.
const QString ExportFailedText = QStringLiteral("导出失败，原有文件未改动：%1");
const QString OwnExportedText = QStringLiteral("已将 %1 个自定义词条（%2 个分类）备份到 %3。");
const QString ImportedText = QStringLiteral("已导入 %1 个自定义词条，新建 %2 个分类。");
// Starts with a newline because it is appended to ImportedText when any idioms were skipped.
const QString SkippedText = QStringLiteral("\n以下 %1 个词条词库中已有，未导入：%2");
const QString ImportFailedText = QStringLiteral("导入失败，词库未作任何改动：%1");
const QString AnkiFilter = QStringLiteral("Anki 文本 (*.txt);;所有文件 (*)");
const QString CsvFilter = QStringLiteral("CSV 表格 (*.csv);;所有文件 (*)");
const QString TsvFilter = QStringLiteral("TSV 文本 (*.tsv *.txt);;所有文件 (*)");
// Initial splitter width of the list; the viewer gets the rest of WindowWidth.
constexpr int ListWidth = 220;
constexpr int WindowWidth = 760;
constexpr int WindowHeight = 440;
// Pixels added to a caption's measured width to set each button's minimum width.
constexpr int ButtonPadding = 20;

enum Column { NameColumn, ReadingColumn };

// The default ChooseFile; the Qt dialogs return an empty string on cancel, which callers treat as
// a cancel.
QString chooseWithDialog(QWidget *parent, const QString &caption, const QString &filter,
                         bool forSaving)
{
    return forSaving ? QFileDialog::getSaveFileName(parent, caption, QString(), filter)
                     : QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

// Builds a new TWordList over the application's shared connection on every call, so no word-list
// state is kept between calls.
TWordList wordList()
{
    return TWordList(AppContext->Connection->ADOConnection);
}

} // namespace

// m_images is held by reference, so the image list must outlive the window; LoadList runs last
// because it needs every part built.
TWordListForm::TWordListForm(QWidget *parent, const qui::ImageList &images)
    : QWidget(parent, Qt::Window), ChooseFile(chooseWithDialog), m_images(images)
{
    setWindowTitle(Caption);
    DialogLook::apply(this);
    createParts();
    resize(WindowWidth, WindowHeight);
    LoadList();
}

TWordListForm::~TWordListForm() = default;

void TWordListForm::createParts()
{
    auto *column = new QVBoxLayout(this);
    auto *orderRow = new QHBoxLayout;
    RadioButtonAdded = new QRadioButton(QStringLiteral("按加入顺序"), this);
    RadioButtonPinyin = new QRadioButton(QStringLiteral("按拼音顺序"), this);
    RadioButtonAdded->setChecked(true);
    m_order = new QButtonGroup(this);
    m_order->addButton(RadioButtonAdded);
    m_order->addButton(RadioButtonPinyin);
    // A click on either order button reads the list anew in that order.
    connect(m_order, &QButtonGroup::buttonClicked, this, [this] { LoadList(); });
    LabelCount = new QLabel(this);
    orderRow->addWidget(RadioButtonAdded);
    orderRow->addWidget(RadioButtonPinyin);
    orderRow->addStretch(1);
    orderRow->addWidget(LabelCount);
    column->addLayout(orderRow);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    TreeWords = new QTreeWidget(splitter);
    TreeWords->setColumnCount(2);
    TreeWords->setHeaderLabels({QStringLiteral("成语"), QStringLiteral("拼音")});
    TreeWords->setRootIsDecorated(false);
    TreeWords->setUniformRowHeights(true);
    TreeWords->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeWords->header()->setStretchLastSection(true);
    // Lets eventFilter turn the Delete key into a removal.
    TreeWords->installEventFilter(this);
    // LoadList and ButtonRemoveClick block this signal while rebuilding rows and call both
    // refreshes themselves.
    connect(TreeWords, &QTreeWidget::currentItemChanged, this, [this] {
        ShowSelected();
        UpdateButtons();
    });
    RichView = new qui::EntryViewer(splitter);
    splitter->addWidget(TreeWords);
    splitter->addWidget(RichView);
    splitter->setSizes({ListWidth, WindowWidth - ListWidth});
    column->addWidget(splitter, 1);
    column->addWidget(createButtons());
}

QWidget *TWordListForm::createButtons()
{
    auto *buttons = new QWidget(this);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    // The handler may be a member pointer or a lambda; connect takes either, with this as the
    // context object.
    const auto button = [&](const QString &text, auto handler) {
        auto *made = new QPushButton(text, buttons);
        // The look's narrow buttons would cut the longer captions.
        made->setMinimumWidth(made->fontMetrics().horizontalAdvance(text) + ButtonPadding);
        connect(made, &QPushButton::clicked, this, handler);
        row->addWidget(made);
        return made;
    };
    ButtonRemove = button(QStringLiteral("移出(&R)"), &TWordListForm::ButtonRemoveClick);
    ButtonClear = button(QStringLiteral("清空(&E)"), &TWordListForm::ButtonClearClick);
    ButtonExportAnki = button(QStringLiteral("导出 Anki…"), [this] { ExportWords(false); });
    ButtonExportCsv = button(QStringLiteral("导出 CSV…"), [this] { ExportWords(true); });
    row->addSpacing(12);
    ButtonExportOwn =
        button(QStringLiteral("备份自定义词条…"), &TWordListForm::ButtonExportOwnClick);
    ButtonImportOwn =
        button(QStringLiteral("导入自定义词条…"), &TWordListForm::ButtonImportOwnClick);
    row->addStretch(1);
    // Closing goes straight to QWidget::close; no handler of this class runs.
    ButtonClose = button(QStringLiteral("关闭(&X)"), &QWidget::close);
    return buttons;
}

bool TWordListForm::LoadList()
{
    // The selected name is taken before m_entries is replaced, because SelectedIndex indexes the
    // old list.
    const int selected = SelectedIndex();
    const QString keptName = selected >= 0 ? m_entries.at(selected).itemName : QString();

    const auto order =
        RadioButtonPinyin->isChecked() ? TWordList::Order::Pinyin : TWordList::Order::Added;
    std::optional<QList<WordListEntry>> entries = wordList().Entries(order);
    const bool read = entries.has_value();
    // On a failed read the message is shown and the list goes on as empty, so the tree and count
    // show zero.
    if (!read) {
        qui::showMessage(this, ReadFailedText);
        entries.emplace();
    }
    m_entries = std::move(*entries);

    QList<QTreeWidgetItem *> rows;
    rows.reserve(m_entries.size());
    // The first row is chosen unless the kept name is found again; for example, an idiom at index
    // 3 in added order that lands at 7 in pinyin order stays selected at 7.
    int current = m_entries.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const WordListEntry &entry = m_entries.at(i);
        rows.append(
            new QTreeWidgetItem({entry.itemName, entry.InCatalogue() ? entry.reading : GoneText}));
        if (selected >= 0 && entry.itemName == keptName)
            current = int(i);
    }
    // Blocked so that clearing and re-selecting rows does not call ShowSelected while rows and
    // m_entries are out of step.
    const QSignalBlocker quiet(TreeWords);
    TreeWords->clear();
    TreeWords->addTopLevelItems(rows);
    if (current >= 0)
        TreeWords->setCurrentItem(TreeWords->topLevelItem(current));
    LabelCount->setText(CountText.arg(m_entries.size()));
    ShowSelected();
    UpdateButtons();
    return read;
}

int TWordListForm::SelectedIndex() const
{
    QTreeWidgetItem *item = TreeWords->currentItem();
    return item ? TreeWords->indexOfTopLevelItem(item) : -1;
}

void TWordListForm::ShowSelected()
{
    const int index = SelectedIndex();
    // The upper bound also covers a tree that momentarily holds more rows than m_entries.
    if (index < 0 || index >= m_entries.size()) {
        RichView->Clear();
        RichView->Refresh();
        return;
    }
    const WordListEntry &entry = m_entries.at(index);
    EntryText::Fields fields = entry.Fields();
    if (!entry.InCatalogue())
        fields.description = GoneText;
    ShowEntryIn(*RichView, m_images, fields);
}

// Only removal, clearing and the two word-list exports depend on the list; the backup, import and
// close buttons are never disabled here.
void TWordListForm::UpdateButtons()
{
    const bool listed = !m_entries.isEmpty();
    ButtonRemove->setEnabled(SelectedIndex() >= 0);
    ButtonClear->setEnabled(listed);
    ButtonExportAnki->setEnabled(listed);
    ButtonExportCsv->setEnabled(listed);
}

// Delete in the tree is consumed as a removal; every other event passes on.
bool TWordListForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TreeWords && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        ButtonRemoveClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The database is changed first; if saving fails, the list and tree stay as they were.
void TWordListForm::ButtonRemoveClick()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    if (!wordList().Remove(m_entries.at(index))) {
        qui::showMessage(this, SaveFailedText);
        return;
    }
    // The entry and its row are removed together to keep indices in step; the row now at the same
    // index, or the last one, becomes current, so removing index 4 of 5 selects index 3.
    m_entries.removeAt(index);
    const QSignalBlocker quiet(TreeWords);
    delete TreeWords->takeTopLevelItem(index);
    if (TreeWords->topLevelItemCount() > 0)
        TreeWords->setCurrentItem(
            TreeWords->topLevelItem(std::min(index, TreeWords->topLevelItemCount() - 1)));
    LabelCount->setText(CountText.arg(m_entries.size()));
    ShowSelected();
    UpdateButtons();
}

void TWordListForm::ButtonClearClick()
{
    if (m_entries.isEmpty() || !qui::askYesNo(this, ClearQuestion, Caption))
        return;
    // The list is read again even after a failed clear, so it shows what the database actually
    // holds.
    if (!wordList().Clear())
        qui::showMessage(this, SaveFailedText);
    LoadList();
}

void TWordListForm::ExportWords(bool csv)
{
    // The path is asked for before the list is read, so a cancel does no reading.
    const QString path =
        ChooseFile(this, csv ? QStringLiteral("导出为 CSV") : QStringLiteral("导出为 Anki 文本"),
                   csv ? CsvFilter : AnkiFilter, true);
    if (path.isEmpty())
        return;
    // The list as the catalogue holds it now: another copy of the program may have changed it.
    if (!LoadList())
        return;
    const auto format = csv ? WordListExport::Format::Csv : WordListExport::Format::Anki;
    const QString failure =
        WordListExport::WriteFile(path, WordListExport::Text(m_entries, format));
    if (!failure.isEmpty()) {
        qui::showMessage(this, ExportFailedText.arg(failure));
        return;
    }
    // The count comes from the freshly read entries that were written.
    qui::showMessage(this, ExportedText.arg(m_entries.size()).arg(path));
}

void TWordListForm::ButtonExportOwnClick()
{
    const QString path = ChooseFile(this, QStringLiteral("备份自定义词条"), TsvFilter, true);
    if (path.isEmpty())
        return;
    // Catalogue errors from the backup are shown with their message; nothing else is caught.
    try {
        const qcat::OwnIdiomsExchange::Exported done = qcat::OwnIdiomsExchange::exportTo(path);
        qui::showMessage(this, OwnExportedText.arg(done.idioms).arg(done.categories).arg(path));
    } catch (const qcat::CatalogueError &error) {
        qui::showMessage(this, ExportFailedText.arg(error.message()));
    }
}

void TWordListForm::ButtonImportOwnClick()
{
    const QString path = ChooseFile(this, QStringLiteral("导入自定义词条"), TsvFilter, false);
    if (path.isEmpty())
        return;
    // The list is read anew after the import, whether it succeeded or failed.
    try {
        const qcat::OwnIdiomsExchange::Imported done = qcat::OwnIdiomsExchange::importFrom(path);
        QString text = ImportedText.arg(done.added.size()).arg(done.categoriesMade);
        if (!done.skipped.isEmpty())
            text +=
                SkippedText.arg(done.skipped.size()).arg(done.skipped.join(QStringLiteral("、")));
        qui::showMessage(this, text);
    } catch (const qcat::CatalogueError &error) {
        qui::showMessage(this, ImportFailedText.arg(error.message()));
    }
    LoadList();
}
