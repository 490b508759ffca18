#include "ui/main/WinMain.h"

#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/EntryViewer.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MessageBoxes.h"
#include "resources/QuorvelImages.h"
#include "ui/dialogs/WinAbout.h"
#include "ui/dialogs/WinUserDefine.h"
#include "ui/main/CategoryTree.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int ColumnMargin = 20;

const QString StartFailedText = QStringLiteral("初始化词库错误，系统无法运行！");
const QString ReadFailedText = QStringLiteral("读取词库错误，系统无法运行！");
const QString StatusNotice = QStringLiteral("欢迎使用");
const QString HelpFileName = QStringLiteral("/vestridic.chm");

} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    for (int i = 0; i < QuorvelImages::ImageListCount; ++i)
        ImageList.add(QuorvelImages::imageListIcon(i));
    createParts();
}

TMainForm::~TMainForm() = default;

// ---------------------------------------------------------------- start and close

bool TMainForm::FormCreate()
{
    if (!InitSystem())
        return false;
    if (!InitMainView())
        return false;
    StatusPanel1->setText(StatusNotice);
    m_started = true;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - rect().center());
    return true;
}

bool TMainForm::InitSystem()
{
    MakeAppContext(qApp);
    AppContext->LoadConfig();
    AppContext->InitConnection();
    try {
        AppContext->Connection->Open();
        return true;
    } catch (...) {
        qui::showMessage(this, StartFailedText);
        return false;
    }
}

bool TMainForm::InitMainView()
{
    Sys = std::make_unique<TVestriSys>();
    ItemTypesSet = Sys->GetItemTypes();
    if (!ItemTypesSet) {
        qui::showMessage(this, ReadFailedText);
        return false;
    }
    Conditions = std::make_unique<TParameters>();
    m_pinyinOptions.readings = Sys->HasReadings();
    m_pinyinOptions.fuzzy = AppContext->Config->FuzzyPinyinPairs;
    LoadCatalogNodes(nullptr);
    {
        const QSignalBlocker quiet(ComboBoxInput);
        ComboBoxInput->addItems(AppContext->Config->HistoryList);
        ComboBoxInput->setCurrentIndex(-1);
        ComboBoxInput->setEditText(QString());
    }
    ToolButtonMainCatalog->setChecked(true);
    SetViewMode(CategoryView);
    InstallGridWndProc(DBGridWord);
    InstallGridWndProc(DBGridList);
    return true;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!m_started || FormClose())
        event->accept();
    else
        event->ignore();
}

// The history is saved first: when that fails the user is told and the window stays open.
bool TMainForm::FormClose()
{
    QStringList history;
    for (int i = 0; i < ComboBoxInput->count(); ++i)
        history << ComboBoxInput->itemText(i);
    AppContext->Config->HistoryList = history;
    try {
        AppContext->SaveConfig();
    } catch (const std::exception &error) {
        qui::showError(this, QString::fromStdString(error.what()));
        return false;
    }
    ReleaseAppContext();
    DataSourceWord->SetDataSet(nullptr);
    DataSourceSearch->SetDataSet(nullptr);
    Sys.reset();
    ItemTypesSet.reset();
    CatalogItems.reset();
    SearchItems.reset();
    m_started = false;
    return true;
}

// ---------------------------------------------------------------- view modes

void TMainForm::SetViewMode(int mode)
{
    if (mode == CategoryView) {
        for (QAction *button : {ToolButtonMainItem, ToolButtonMainPY, ToolButtonMainSemantic})
            button->setChecked(false);
        PanelSearch->hide();
        PanelNavi->setCurrentWidget(TreeViewCatalog);
        DBGridWord->show();
        ShowCurrentIdiom(CatalogItems.get(), false);
    } else if (mode == SearchView) {
        ToolButtonMainCatalog->setChecked(false);
        PanelSearch->show();
        PanelNavi->setCurrentWidget(DBGridList);
        DBGridWord->hide(); // its splitter handle goes with it: the viewer takes PanelClient
        ComboBoxInput->setFocus();
        ComboBoxInput->lineEdit()->selectAll();
        ShowCurrentIdiom(SearchItems.get(), true);
    }
}

void TMainForm::ShowCurrentIdiom(qdb::ResultSet *items, bool withCategory)
{
    if (items && !items->IsEmpty()) {
        if (withCategory)
            DataSourceSearchDataChange();
        else
            DataSourceWordDataChange();
    } else {
        RichView->Clear();
    }
}

void TMainForm::ToolButtonMainCatalogClick()
{
    SetViewMode(CategoryView);
}

void TMainForm::ToolButtonMainItemClick()
{
    SearchKind = ByName;
    SetViewMode(SearchView);
}

void TMainForm::ToolButtonMainPYClick()
{
    SearchKind = ByPinyin;
    SetViewMode(SearchView);
}

void TMainForm::ToolButtonMainSemanticClick()
{
    SearchKind = ByMeaning;
    SetViewMode(SearchView);
}

void TMainForm::ToolButtonMainCustomClick()
{
    TUserDefineDlg dialog(this);
    dialog.exec();
}

void TMainForm::miSysExitClick()
{
    close();
}

void TMainForm::miSysAboutClick()
{
    TAboutDlg dialog(this);
    dialog.exec();
}

void TMainForm::miSysHelpClick()
{
    qui::HelpWindow::showHelp(AppContext->AppPath + HelpFileName, this);
}

// ---------------------------------------------------------------- lists: wheel and widths

void TMainForm::InstallGridWndProc(qui::DBGrid *grid)
{
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    grid->verticalScrollBar()->installEventFilter(this);
}

namespace {

// The vertical wheel, whatever its distance (none included). A touchpad's events that only begin
// or end a scroll carry no distance and are no wheel turn; a sideways scroll is not vertical.
bool isVerticalWheel(const QWheelEvent *wheel)
{
    if (wheel->phase() == Qt::ScrollBegin || wheel->phase() == Qt::ScrollEnd)
        return false;
    const QPoint distance = wheel->angleDelta();
    return distance.y() != 0 || distance.x() == 0;
}

} // namespace

// One row per vertical wheel event, whatever its distance, also over the list's scroll bar; the
// list's own scrolling never runs for it. Every other event, sideways scrolling among them, goes
// on to the list.
bool TMainForm::GridWndProc(qui::DBGrid *grid, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    const auto *wheel = static_cast<QWheelEvent *>(event);
    if (!isVerticalWheel(wheel))
        return false;
    qui::DataSource *source = grid->GetDataSource();
    if (qdb::ResultSet *items = source ? source->DataSet() : nullptr)
        items->MoveBy(wheel->angleDelta().y() < 0 ? 1 : -1);
    return true;
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    for (qui::DBGrid *grid : {DBGridWord, DBGridList}) {
        if (!grid)
            continue;
        // A list shown again after the other view mode (or laid out late) gets its width now.
        if (watched == grid && event->type() == QEvent::Resize)
            SetColumnWidth(grid);
        if (watched == grid || watched == grid->viewport() || watched == grid->verticalScrollBar())
            return GridWndProc(grid, event);
    }
    if (watched == TreeViewCatalog->viewport() && PressOnEmptySpace(event)) {
        // The view would clear its selection, and the click would then list nothing: the
        // selected category stays, and the click lists its idioms again.
        TreeViewCatalog->setFocus(Qt::MouseFocusReason);
        return true;
    }
    if (watched == TreeViewCatalog->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        TreeViewCatalogClick();
    } else if ((watched == ComboBoxInput || watched == ComboBoxInput->lineEdit()) &&
               event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            SpeedButtonSearchClick(); // ComboBoxInputKeyUp
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::PressOnEmptySpace(QEvent *event) const
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
    return !TreeViewCatalog->indexAt(at).isValid();
}

void TMainForm::SetColumnWidth(qui::DBGrid *grid)
{
    grid->setColumnWidth(0, grid->width() - ColumnMargin);
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormResize();
}

void TMainForm::FormResize()
{
    SetColumnWidth(DBGridWord);
    SetColumnWidth(DBGridList);
}

void TMainForm::SplitterLR1Moved()
{
    SetColumnWidth(DBGridList);
}

void TMainForm::SplitterLR2Moved()
{
    SetColumnWidth(DBGridWord);
}

// ---------------------------------------------------------------- result sets

QString TMainForm::TextOrEmpty(const qdb::ResultSet &items, const QString &field)
{
    const QVariant value = items.FieldValue(field);
    return value.isNull() ? QString() : value.toString();
}

// The new result set takes over the field and the data source, whose data change shows its
// first row; the set it replaces goes after. A set with no row leaves the viewer empty.
void TMainForm::ReplaceResultSet(ResultSetPtr &field, qui::DataSource *source,
                                 ResultSetPtr replacement)
{
    ResultSetPtr previous = std::move(field);
    field = std::move(replacement);
    source->SetDataSet(field.get());
    previous.reset();
    StatusReadProblem->setVisible(!field);
    if (!field || field->IsEmpty()) {
        RichView->Clear();
        RichView->Refresh();
    }
}
