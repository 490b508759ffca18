// The main window's parts and where they stand; the handlers live beside it.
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
// The first window size, which also sets the splitters' first widths. SplitterLR1 gets 177 for the
// navigation area and 681 − 177 − 5 = 499 for PanelClient.
constexpr QSize ClientSize(681, 426);
constexpr QSize ToolButtonSize(55, 36);
constexpr QSize SpeedButtonSize(23, 22);
constexpr int NaviWidth = 177;
constexpr int WordListWidth = 171;
constexpr int SplitterWidth = 5;

// The text of StatusReadProblem, which starts hidden.
const QString ReadProblemNotice = QStringLiteral("无法读取词库，请稍后再试");

// "MS Sans Serif", 11 pixels, with fallbacks a Linux desktop has.
QFont windowFont()
{
    QFont font;
    // Families are tried in this order, so the first one installed on the machine is used.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    return font;
}

} // namespace

void TMainForm::createParts()
{
    setWindowTitle(QStringLiteral("Quorvel"));
    setWindowIcon(QuorvelImages::windowIcon());
    setFont(windowFont());
    // The window and button roles both take MoneyGreen. The tool bar's style sheet repeats the
    // same colour as rgb(192,220,192), so the two must be changed together.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, MoneyGreen);
    palette.setColor(QPalette::Button, MoneyGreen);
    setPalette(palette);

    // Both data sources are children of the window, and the window deletes them.
    DataSourceWord = new qui::DataSource(this);
    DataSourceSearch = new qui::DataSource(this);
    // The one route from a list's result set to the viewer: binding a new set, moving to another
    // row and a change of the row's values all raise data change.
    connect(DataSourceWord, &qui::DataSource::dataChange, this,
            &TMainForm::DataSourceWordDataChange);
    connect(DataSourceSearch, &qui::DataSource::dataChange, this,
            &TMainForm::DataSourceSearchDataChange);

    // The system menu must exist before the tool bar, because the 系统 button takes PopupMenu as its
    // drop-down. The search bar and the client area must be made before their parts are added to
    // the column. The stretch of 1 gives SplitterLR1 all the height left under the fixed 33-pixel
    // PanelSearch.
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
    // These come after the client area: Chain is given RichView, and ShowEntry later calls all
    // four objects.
    createSpeech();
    createWordList();
    createChain();
    createStrokes(); // its menu item goes after every other one
    createOptions();

    // Mouse presses on a tree land on its viewport, not on the tree itself. The filter goes there
    // so that eventFilter can see a press on empty space.
    TreeViewCatalog->viewport()->installEventFilter(this);
    // Tab goes from the input box to the tree, the word grid and then the viewer. The tool
    // buttons, speed buttons and DBGridList are left out by their focus policies.
    setTabOrder(ComboBoxInput, TreeViewCatalog);
    setTabOrder(TreeViewCatalog, DBGridWord);
    setTabOrder(DBGridWord, RichView);
    resize(ClientSize);
}

void TMainForm::createSystemMenu()
{
    PopupMenu = new QMenu(this);
    // Items are added top to bottom with separators. 关于Ombrelis is the only item without an icon.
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
    // Moving, floating and the context menu are all turned off, so the tool bar stays fixed at the
    // top and cannot be hidden.
    ToolBarSys->setMovable(false);
    ToolBarSys->setFloatable(false);
    ToolBarSys->setContextMenuPolicy(Qt::PreventContextMenu);
    ToolBarSys->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBarSys->setIconSize(ImageList.imageSize());
    // Fixed at 40 pixels, which leaves room for the 36-pixel buttons plus the 1-pixel padding.
    ToolBarSys->setFixedHeight(40);
    ToolBarSys->setStyleSheet(QStringLiteral(
        "QToolBar { border: 0px; padding: 1px; spacing: 0px; background: rgb(192,220,192); }"
        "QToolBar::separator { width: 8px; }"
        "QToolButton::menu-indicator { image: none; width: 0px; }"));
    addToolBar(Qt::TopToolBarArea, ToolBarSys);

    // widgetForAction returns the button that the tool bar made for the action. Each one is fixed
    // at 55 by 36 so that every caption gets the same size.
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
        // The catalogue button is alone in its group, and the three search buttons share the
        // other. So one search button and the catalogue button can be checked at once unless a
        // handler changes them.
        action->setCheckable(true);
        (action == ToolButtonMainCatalog ? catalogGroup : searchGroup)->addAction(action);
    }
    connect(ToolButtonMainCatalog, &QAction::triggered, this,
            &TMainForm::ToolButtonMainCatalogClick);
    connect(ToolButtonMainItem, &QAction::triggered, this, &TMainForm::ToolButtonMainItemClick);
    connect(ToolButtonMainPY, &QAction::triggered, this, &TMainForm::ToolButtonMainPYClick);
    connect(ToolButtonMainSemantic, &QAction::triggered, this,
            &TMainForm::ToolButtonMainSemanticClick);
    // 自定义 is never made checkable, so it acts as a plain button.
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
    // InstantPopup opens PopupMenu on the press itself. The button has no click action of its own.
    ToolButtonMainSystem->setPopupMode(QToolButton::InstantPopup);
    ToolButtonMainSystem->setFocusPolicy(Qt::NoFocus); // not in the tab order
    ToolBarSys->addWidget(ToolButtonMainSystem);
}

void TMainForm::createSearchBar(QWidget *parent)
{
    PanelSearch = new QFrame(parent);
    PanelSearch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The search bar has no layout: its parts are placed at fixed pixel positions inside this
    // 33-pixel frame.
    PanelSearch->setFixedHeight(33);
    PanelSearch->setAutoFillBackground(true);

    LabelInput = new QLabel(QStringLiteral("输入："), PanelSearch);
    LabelInput->move(6, 10);
    ComboBoxInput = new QComboBox(PanelSearch);
    ComboBoxInput->setEditable(true);
    // NoInsert keeps Enter from adding the text to the list, so AddToHistory is the only way an
    // entry gets in. Duplicates are allowed because AddToHistory checks for them itself.
    ComboBoxInput->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxInput->setDuplicatesEnabled(true);
    ComboBoxInput->setCompleter(nullptr); // completing would change the text, and search, by itself
    ComboBoxInput->setGeometry(45, 6, 134, 21);
    // Keys reach the combo box, which hands them on to its line edit (tests send them there).
    ComboBoxInput->installEventFilter(this);
    ComboBoxInput->lineEdit()->installEventFilter(this);
    // Every edit of the text reaches ComboBoxInputChange, which searches only once m_started is
    // set. SetInputText blocks this signal for text set by the program.
    connect(ComboBoxInput, &QComboBox::editTextChanged, this, &TMainForm::ComboBoxInputChange);

    // Buttons stand 26 pixels apart with a width of 23. For example, Search spans 184 to 206,
    // leaving a 3-pixel gap before Back at 210.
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
    // Neither side can be dragged down to nothing.
    SplitterLR1->setChildrenCollapsible(false);

    PanelNavi = new QStackedWidget(SplitterLR1);
    TreeViewCatalog = new QTreeWidget(PanelNavi);
    TreeViewCatalog->setHeaderHidden(true);
    TreeViewCatalog->setIndentation(19);
    TreeViewCatalog->setRootIsDecorated(true);
    TreeViewCatalog->setIconSize(ImageList.imageSize());
    TreeViewCatalog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette treePalette = TreeViewCatalog->palette(); // the selection hides without the focus
    // Without the focus, the highlight takes the active base colour and the text the active text
    // colour, so an unfocused selection looks like any other row.
    treePalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         treePalette.color(QPalette::Active, QPalette::Base));
    treePalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         treePalette.color(QPalette::Active, QPalette::Text));
    TreeViewCatalog->setPalette(treePalette);
    // The search results show only ItemName and follow DataSourceSearch. PanelNavi stacks the tree
    // at index 0 and this grid at index 1, in the order they are added.
    DBGridList = new qui::DBGrid(PanelNavi);
    DBGridList->SetFields({Column::ItemName});
    DBGridList->SetDataSource(DataSourceSearch);
    DBGridList->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    // The stack shows one page at a time, so only the tree or the search list is visible.
    PanelNavi->addWidget(TreeViewCatalog);
    PanelNavi->addWidget(DBGridList);

    auto *panelClient = new QWidget(SplitterLR1);
    auto *clientLayout = new QVBoxLayout(panelClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    SplitterLR2 = new QSplitter(Qt::Horizontal, panelClient);
    SplitterLR2->setHandleWidth(SplitterWidth);
    SplitterLR2->setChildrenCollapsible(false);
    clientLayout->addWidget(SplitterLR2);
    // The category view's idiom list, bound to DataSourceWord, which TreeViewCatalogClick fills.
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
    // Only the 171-pixel list width matters here; the viewer's stretch gives it the rest of
    // PanelClient.
    SplitterLR2->setSizes({WordListWidth, ClientSize.width()});
    // Both splitters report their moves to handlers named after them.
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
    // The size grip sits at the right end of the 22-pixel bar.
    statusBar()->setSizeGripEnabled(true);
    // Two sunken, centred panels of fixed width, 80 and 50 pixels. StatusPanel1 starts empty.
    StatusPanel0 = addPanel(QStringLiteral("Dravenko"), 80);
    StatusPanel1 = addPanel(QString(), 50);
    // The notice has no fixed width and comes after both panels, so it sits to their right. It
    // stays hidden until a list cannot be read.
    StatusReadProblem = new QLabel(ReadProblemNotice, statusBar());
    StatusReadProblem->setVisible(false);
    statusBar()->addWidget(StatusReadProblem);
}
