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

const QColor MoneyGreen(192, 220, 192);
constexpr QSize ClientSize(681, 426);
constexpr QSize ToolButtonSize(55, 36);
constexpr QSize SpeedButtonSize(23, 22);
constexpr int NaviWidth = 177;
constexpr int WordListWidth = 171;
constexpr int SplitterWidth = 5;
constexpr int ColumnMargin = 20;

const QString StartFailedText = QStringLiteral("初始化词库错误，系统无法运行！");
const QString ReadFailedText = QStringLiteral("读取词库错误，系统无法运行！");
const QString StatusNotice = QStringLiteral("欢迎使用");
const QString ReadProblemNotice = QStringLiteral("无法读取词库，请稍后再试");
const QString HelpFileName = QStringLiteral("/vestridic.chm");

// "MS Sans Serif", 11 pixels, with fallbacks a Linux desktop has.
QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    return font;
}

} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    for (int i = 0; i < QuorvelImages::ImageListCount; ++i)
        ImageList.add(QuorvelImages::imageListIcon(i));
    createParts();
}

TMainForm::~TMainForm() = default;

// ---------------------------------------------------------------- layout

void TMainForm::createParts()
{
    setWindowTitle(QStringLiteral("Quorvel"));
    setWindowIcon(QuorvelImages::windowIcon());
    setFont(windowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, MoneyGreen);
    palette.setColor(QPalette::Button, MoneyGreen);
    setPalette(palette);

    DataSourceWord = new qui::DataSource(this);
    DataSourceSearch = new qui::DataSource(this);
    // The one route from a list's result set to the viewer: binding a new set, moving to another
    // row and a change of the row's values all raise data change.
    connect(DataSourceWord, &qui::DataSource::dataChange, this,
            &TMainForm::DataSourceWordDataChange);
    connect(DataSourceSearch, &qui::DataSource::dataChange, this,
            &TMainForm::DataSourceSearchDataChange);

    createSystemMenu();
    createToolBar();
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    createSearchBar(central);
    column->addWidget(PanelSearch);
    createClientArea(central);
    column->addWidget(SplitterLR1, 1);
    setCentralWidget(central);
    createStatusBar();
    createSpeech();

    TreeViewCatalog->viewport()->installEventFilter(this);
    setTabOrder(ComboBoxInput, TreeViewCatalog);
    setTabOrder(TreeViewCatalog, DBGridWord);
    setTabOrder(DBGridWord, RichView);
    resize(ClientSize);
}

void TMainForm::createSystemMenu()
{
    PopupMenu = new QMenu(this);
    miSysClearHistory = PopupMenu->addAction(ImageList.icon(QuorvelImages::ClearHistoryItem),
                                             QStringLiteral("清除历史记录"));
    PopupMenu->addSeparator();
    miSysHelp =
        PopupMenu->addAction(ImageList.icon(QuorvelImages::HelpItem), QStringLiteral("帮助(&H)"));
    miSysAbout = PopupMenu->addAction(QStringLiteral("关于Ombrelis"));
    PopupMenu->addSeparator();
    miSysExit =
        PopupMenu->addAction(ImageList.icon(QuorvelImages::ExitItem), QStringLiteral("退出(&X)"));
    connect(miSysClearHistory, &QAction::triggered, this, &TMainForm::miSysClearHistoryClick);
    connect(miSysHelp, &QAction::triggered, this, &TMainForm::miSysHelpClick);
    connect(miSysAbout, &QAction::triggered, this, &TMainForm::miSysAboutClick);
    connect(miSysExit, &QAction::triggered, this, &TMainForm::miSysExitClick);
}

void TMainForm::createToolBar()
{
    ToolBarSys = new QToolBar(this);
    ToolBarSys->setObjectName(QStringLiteral("ToolBarSys"));
    ToolBarSys->setMovable(false);
    ToolBarSys->setFloatable(false);
    ToolBarSys->setContextMenuPolicy(Qt::PreventContextMenu);
    ToolBarSys->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBarSys->setIconSize(ImageList.imageSize());
    ToolBarSys->setFixedHeight(40);
    ToolBarSys->setStyleSheet(QStringLiteral(
        "QToolBar { border: 0px; padding: 1px; spacing: 0px; background: rgb(192,220,192); }"
        "QToolBar::separator { width: 8px; }"
        "QToolButton::menu-indicator { image: none; width: 0px; }"));
    addToolBar(Qt::TopToolBarArea, ToolBarSys);

    const auto addButton = [this](const QString &caption, int image) {
        QAction *action = ToolBarSys->addAction(ImageList.icon(image), caption);
        ToolBarSys->widgetForAction(action)->setFixedSize(ToolButtonSize);
        return action;
    };
    ToolButtonMainCatalog = addButton(QStringLiteral("分类"), QuorvelImages::CatalogButton);
    ToolBarSys->addSeparator();
    ToolButtonMainItem = addButton(QStringLiteral("词条检索"), QuorvelImages::ItemSearchButton);
    ToolButtonMainPY = addButton(QStringLiteral("拼音检索"), QuorvelImages::PinyinSearchButton);
    ToolButtonMainSemantic =
        addButton(QStringLiteral("词义检索"), QuorvelImages::MeaningSearchButton);
    ToolBarSys->addSeparator();
    ToolButtonMainCustom = addButton(QStringLiteral("自定义"), QuorvelImages::UserDictionaryButton);
    ToolBarSys->addSeparator();

    // A pressed view button stays down when clicked again; each group releases its others.
    auto *catalogGroup = new QActionGroup(this);
    auto *searchGroup = new QActionGroup(this);
    for (QAction *action :
         {ToolButtonMainCatalog, ToolButtonMainItem, ToolButtonMainPY, ToolButtonMainSemantic}) {
        action->setCheckable(true);
        (action == ToolButtonMainCatalog ? catalogGroup : searchGroup)->addAction(action);
    }
    connect(ToolButtonMainCatalog, &QAction::triggered, this,
            &TMainForm::ToolButtonMainCatalogClick);
    connect(ToolButtonMainItem, &QAction::triggered, this, &TMainForm::ToolButtonMainItemClick);
    connect(ToolButtonMainPY, &QAction::triggered, this, &TMainForm::ToolButtonMainPYClick);
    connect(ToolButtonMainSemantic, &QAction::triggered, this,
            &TMainForm::ToolButtonMainSemanticClick);
    connect(ToolButtonMainCustom, &QAction::triggered, this, &TMainForm::ToolButtonMainCustomClick);

    // 系统 only drops its menu down, as soon as the mouse button goes down on it.
    ToolButtonMainSystem = new QToolButton(ToolBarSys);
    ToolButtonMainSystem->setText(QStringLiteral("系统"));
    ToolButtonMainSystem->setIcon(ImageList.icon(QuorvelImages::SystemButton));
    ToolButtonMainSystem->setToolTip(QStringLiteral("系统设置"));
    ToolButtonMainSystem->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolButtonMainSystem->setAutoRaise(true);
    ToolButtonMainSystem->setFixedSize(ToolButtonSize);
    ToolButtonMainSystem->setMenu(PopupMenu);
    ToolButtonMainSystem->setPopupMode(QToolButton::InstantPopup);
    ToolButtonMainSystem->setFocusPolicy(Qt::NoFocus); // not in the tab order
    ToolBarSys->addWidget(ToolButtonMainSystem);
}

void TMainForm::createSearchBar(QWidget *parent)
{
    PanelSearch = new QFrame(parent);
    PanelSearch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelSearch->setFixedHeight(33);
    PanelSearch->setAutoFillBackground(true);

    LabelInput = new QLabel(QStringLiteral("输入："), PanelSearch);
    LabelInput->move(6, 10);
    ComboBoxInput = new QComboBox(PanelSearch);
    ComboBoxInput->setEditable(true);
    ComboBoxInput->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxInput->setDuplicatesEnabled(true);
    ComboBoxInput->setCompleter(nullptr); // completing would change the text, and search, by itself
    ComboBoxInput->setGeometry(45, 6, 134, 21);
    // Keys reach the combo box, which hands them on to its line edit (tests send them there).
    ComboBoxInput->installEventFilter(this);
    ComboBoxInput->lineEdit()->installEventFilter(this);
    connect(ComboBoxInput, &QComboBox::editTextChanged, this, &TMainForm::ComboBoxInputChange);

    const auto addSpeedButton = [this](int left, const QString &hint,
                                       QuorvelImages::SpeedButton picture) {
        auto *button = new QToolButton(PanelSearch);
        button->setAutoRaise(true);
        button->setToolTip(hint);
        button->setIcon(QuorvelImages::speedButtonIcon(picture));
        button->setGeometry(QRect(QPoint(left, 6), SpeedButtonSize));
        button->setFocusPolicy(Qt::NoFocus); // not in the tab order
        return button;
    };
    SpeedButtonSearch =
        addSpeedButton(184, QStringLiteral("查找"), QuorvelImages::SpeedButton::Search);
    SpeedButtonBack = addSpeedButton(210, QStringLiteral("后退"), QuorvelImages::SpeedButton::Back);
    SpeedButtonPrior =
        addSpeedButton(236, QStringLiteral("前一成语"), QuorvelImages::SpeedButton::Prior);
    SpeedButtonNext =
        addSpeedButton(262, QStringLiteral("下一成语"), QuorvelImages::SpeedButton::Next);
    connect(SpeedButtonSearch, &QToolButton::clicked, this, &TMainForm::SpeedButtonSearchClick);
    connect(SpeedButtonBack, &QToolButton::clicked, this, &TMainForm::SpeedButtonBackClick);
    connect(SpeedButtonPrior, &QToolButton::clicked, this, &TMainForm::SpeedButtonPriorClick);
    connect(SpeedButtonNext, &QToolButton::clicked, this, &TMainForm::SpeedButtonNextClick);
}

void TMainForm::createClientArea(QWidget *parent)
{
    SplitterLR1 = new QSplitter(Qt::Horizontal, parent);
    SplitterLR1->setHandleWidth(SplitterWidth);
    SplitterLR1->setChildrenCollapsible(false);

    PanelNavi = new QStackedWidget(SplitterLR1);
    TreeViewCatalog = new QTreeWidget(PanelNavi);
    TreeViewCatalog->setHeaderHidden(true);
    TreeViewCatalog->setIndentation(19);
    TreeViewCatalog->setRootIsDecorated(true);
    TreeViewCatalog->setIconSize(ImageList.imageSize());
    TreeViewCatalog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette treePalette = TreeViewCatalog->palette(); // the selection hides without the focus
    treePalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         treePalette.color(QPalette::Active, QPalette::Base));
    treePalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         treePalette.color(QPalette::Active, QPalette::Text));
    TreeViewCatalog->setPalette(treePalette);
    DBGridList = new qui::DBGrid(PanelNavi);
    DBGridList->SetFields({Column::ItemName});
    DBGridList->SetDataSource(DataSourceSearch);
    DBGridList->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    PanelNavi->addWidget(TreeViewCatalog);
    PanelNavi->addWidget(DBGridList);

    auto *panelClient = new QWidget(SplitterLR1);
    auto *clientLayout = new QVBoxLayout(panelClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    SplitterLR2 = new QSplitter(Qt::Horizontal, panelClient);
    SplitterLR2->setHandleWidth(SplitterWidth);
    SplitterLR2->setChildrenCollapsible(false);
    clientLayout->addWidget(SplitterLR2);
    DBGridWord = new qui::DBGrid(SplitterLR2);
    DBGridWord->SetFields({Column::ItemName});
    DBGridWord->SetDataSource(DataSourceWord);
    RichView = new qui::EntryViewer(SplitterLR2);
    RichView->setObjectName(QStringLiteral("RichView"));

    // The lists keep their widths when the window is resized; the viewer takes the rest.
    SplitterLR1->setStretchFactor(0, 0);
    SplitterLR1->setStretchFactor(1, 1);
    SplitterLR1->setSizes({NaviWidth, ClientSize.width() - NaviWidth - SplitterWidth});
    SplitterLR2->setStretchFactor(0, 0);
    SplitterLR2->setStretchFactor(1, 1);
    SplitterLR2->setSizes({WordListWidth, ClientSize.width()});
    connect(SplitterLR1, &QSplitter::splitterMoved, this, &TMainForm::SplitterLR1Moved);
    connect(SplitterLR2, &QSplitter::splitterMoved, this, &TMainForm::SplitterLR2Moved);
}

void TMainForm::createStatusBar()
{
    const auto addPanel = [this](const QString &text, int width) {
        auto *panel = new QLabel(text, statusBar());
        panel->setAlignment(Qt::AlignCenter);
        panel->setFixedWidth(width);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addWidget(panel);
        return panel;
    };
    statusBar()->setFixedHeight(22);
    statusBar()->setSizeGripEnabled(true);
    StatusPanel0 = addPanel(QStringLiteral("Dravenko"), 80);
    StatusPanel1 = addPanel(QString(), 50);
    StatusReadProblem = new QLabel(ReadProblemNotice, statusBar());
    StatusReadProblem->setVisible(false);
    statusBar()->addWidget(StatusReadProblem);
}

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
