#pragma once

#include "data/CmnDBAccess.h"
#include "data/SearchConditions.h"
#include "platform/ui/ImageList.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TParameters;
class TVestriSys;

namespace qui {
class DataSource;
class DBGrid;
class EntryViewer;
} // namespace qui

// The main window: browse the category tree or search, and read the current idiom in the entry
// viewer. The handlers keep the names of the window parts and events they serve.
class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // The values of SearchKind, and the two view modes that SetViewMode switches between. Both
    // stay plain integers: SetViewMode ignores a value that is neither mode.
    enum SearchKinds {
        ByName = SearchConditions::ByName,
        ByPinyin = SearchConditions::ByPinyin,
        ByMeaning = SearchConditions::ByMeaning
    };
    enum ViewModes { CategoryView = 0, SearchView = 1 };

    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // Start-up: connects and sets up the view. False when the program must end.
    [[nodiscard]] bool FormCreate();
    bool InitSystem();
    bool InitMainView();

    void SetViewMode(int mode);
    void ShowEntry(const QString &name, const QString &pinyin, const QString &description,
                   const QString &category, const QString &example);
    void LoadCatalogNodes(class QTreeWidgetItem *node);
    void RunSearch();
    // The 模糊音 pairs of the settings changed: the pinyin search uses them from now on, the
    // list shown included.
    void FuzzyPinyinChanged();
    // Comes to the front and searches for text by kind, as if the user had chosen the kind and
    // typed the text.
    void SearchFromOutside(int kind, const QString &text);

    // Event handlers.
    void FormResize();
    void SplitterLR1Moved();
    void SplitterLR2Moved();
    void ToolButtonMainCatalogClick();
    void ToolButtonMainItemClick();
    void ToolButtonMainPYClick();
    void ToolButtonMainSemanticClick();
    void ToolButtonMainCustomClick();
    void miSysExitClick();
    void miSysAboutClick();
    void miSysHelpClick();
    void miSysClearHistoryClick();
    void TreeViewCatalogClick();
    void DataSourceWordDataChange();
    void DataSourceSearchDataChange();
    void ComboBoxInputChange();
    void SpeedButtonSearchClick();
    void SpeedButtonBackClick();
    void SpeedButtonPriorClick();
    void SpeedButtonNextClick();

    // Window parts, named as the window's design names them.
    QToolBar *ToolBarSys = nullptr;
    QAction *ToolButtonMainCatalog = nullptr;
    QAction *ToolButtonMainItem = nullptr;
    QAction *ToolButtonMainPY = nullptr;
    QAction *ToolButtonMainSemantic = nullptr;
    QAction *ToolButtonMainCustom = nullptr;
    QToolButton *ToolButtonMainSystem = nullptr;
    QFrame *PanelSearch = nullptr;
    QLabel *LabelInput = nullptr;
    QComboBox *ComboBoxInput = nullptr;
    QToolButton *SpeedButtonSearch = nullptr;
    QToolButton *SpeedButtonBack = nullptr;
    QToolButton *SpeedButtonPrior = nullptr;
    QToolButton *SpeedButtonNext = nullptr;
    QSplitter *SplitterLR1 = nullptr; // between the navigation area and PanelClient
    QStackedWidget *PanelNavi = nullptr;
    QTreeWidget *TreeViewCatalog = nullptr;
    qui::DBGrid *DBGridList = nullptr;
    QSplitter *SplitterLR2 = nullptr; // between the idiom list and the viewer, in PanelClient
    qui::DBGrid *DBGridWord = nullptr;
    qui::EntryViewer *RichView = nullptr;
    QLabel *StatusPanel0 = nullptr;
    QLabel *StatusPanel1 = nullptr;
    // Shown while the last list could not be read (the catalogue's server away, the file
    // unreadable): the list is empty for that reason, not for want of matches.
    QLabel *StatusReadProblem = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *miSysClearHistory = nullptr;
    QAction *miSysHelp = nullptr;
    QAction *miSysAbout = nullptr;
    QAction *miSysExit = nullptr;
    qui::DataSource *DataSourceWord = nullptr;
    qui::DataSource *DataSourceSearch = nullptr;
    qui::ImageList ImageList;
    class TEntrySpeech *Speech = nullptr;     // reads the entry shown aloud (Ctrl+S, 朗读)
    class TEntryWordList *WordList = nullptr; // the word list (Ctrl+D, Ctrl+L, 加入生词本)
    class TChainCommand *Chain = nullptr;     // opens the idiom chain (Ctrl+J, 成语接龙)
    QAction *ActionOptions = nullptr;         // opens the window 选项 (Ctrl+, only)
    class TOptionsForm *Options = nullptr;    // the window 选项 once opened
    class TStrokesCommand *Strokes = nullptr; // opens the stroke order (Ctrl+B, 笔顺)

    // The window's own fields.
    std::unique_ptr<TVestriSys> Sys;
    ResultSetPtr ItemTypesSet;
    ResultSetPtr CatalogItems;
    ResultSetPtr SearchItems;
    std::unique_ptr<TParameters> Conditions;
    int SearchKind = ByName;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createParts();
    void createToolBar();
    void createSystemMenu();
    void createSearchBar(QWidget *parent);
    void createClientArea(QWidget *parent);
    void createStatusBar();
    void createSpeech();
    void createWordList();
    void createChain();
    void createOptions();
    void ShowOptions();
    void createStrokes();
    bool FormClose();
    bool GridWndProc(qui::DBGrid *grid, QEvent *event);
    // A mouse button going down on the category tree where there is no node.
    bool PressOnEmptySpace(QEvent *event) const;
    void InstallGridWndProc(qui::DBGrid *grid);
    static void SetColumnWidth(qui::DBGrid *grid);
    // A column that may hold no value, as text: a null shows as the empty text.
    static QString TextOrEmpty(const qdb::ResultSet &items, const QString &field);
    // The current idiom's pinyin as the entry shows it: its tone-marked reading where the
    // catalogue keeps one, else ItemPY.
    QString PinyinToShow(const qdb::ResultSet &items);
    void ReplaceResultSet(ResultSetPtr &field, qui::DataSource *source, ResultSetPtr replacement);
    void ShowCurrentIdiom(qdb::ResultSet *items, bool withCategory);
    void SetInputText(const QString &text);
    void AddToHistory(const QString &text);

    // The full names of the categories whose idioms were shown, by TypeID: the search view's
    // entries name their category without a query for each entry.
    QString CategoryFullName(int typeId);
    QHash<int, QString> m_categoryFullNames;

    // What the pinyin search may use: the catalogue's readings for typed tones.
    SearchConditions::PinyinOptions m_pinyinOptions;

    bool m_started = false;
};
