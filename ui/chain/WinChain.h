#pragma once

#include "core/ChainGame.h"
#include "core/ChainSettings.h"

#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TChainStep;
class TIdiomChain;
class TVestriSys;

namespace qui {
class EntryViewer;
class ImageList;
} // namespace qui

// The window 成语接龙. The tab 接龙 explores: the chain so far, the idioms that can follow its
// last one in groups (接字, 同音, 近音), one picked to lengthen the chain, a step back, the chain
// copied as text. The tab 游戏 plays against the program. The entry of the idiom selected in
// either tab is shown as the main window shows it.
class TChainForm : public QWidget
{
    Q_OBJECT
public:
    explicit TChainForm(const qui::ImageList &images, QWidget *parent = nullptr);
    ~TChainForm() override;

    // A new chain that begins with the idiom of that name; false (said in the window) when the
    // catalogue holds none or cannot be read.
    bool StartChain(const QString &name);
    [[nodiscard]] const QList<ChainIdiom> &ChainIdioms() const { return m_chain; }
    [[nodiscard]] static QString ChainText(const QList<ChainIdiom> &chain);

    // Event handlers of the tab 接龙.
    void ButtonBackClick();
    void ButtonCopyClick();
    void ButtonFollowClick();
    void TreeCandidatesCurrentChange();

    // Event handlers of the tab 游戏.
    void ButtonNewGameClick();
    void ButtonHintClick();
    void EditAnswerChange();
    void EditAnswerReturn();
    void ComboRuleChange();

    // Window parts.
    QTabWidget *Tabs = nullptr;
    QLabel *LabelChain = nullptr;
    QPushButton *ButtonBack = nullptr;
    QPushButton *ButtonCopy = nullptr;
    QPushButton *ButtonFollow = nullptr;
    QTreeWidget *TreeCandidates = nullptr;
    QLabel *LabelStatus = nullptr;
    QComboBox *ComboRule = nullptr;
    QPushButton *ButtonNewGame = nullptr;
    QPushButton *ButtonHint = nullptr;
    QListWidget *ListMoves = nullptr;
    QLineEdit *EditAnswer = nullptr;
    QListWidget *ListMatches = nullptr;
    QLabel *LabelVerdict = nullptr;
    QLabel *LabelScore = nullptr;
    qui::EntryViewer *RichView = nullptr;

    // How many idioms a step reads at a time (a small number shows the paging on a small
    // catalogue).
    int PacketRecords = 100;

    // The game, for tests and the window's handlers.
    [[nodiscard]] const ChainGame &Game() const { return m_game; }
    [[nodiscard]] const ChainSettings &Settings() const { return m_settings; }

private:
    QWidget *createExploreTab();
    QWidget *createGameTab();
    void ShowChain();
    void ListCandidates();
    // Brings the tree up to what the step has read: new idioms under their groups, groups in
    // their order, headings with what is known of their size, a row to ask for more.
    void ShowStep();
    void ShowGroup(ChainLink link);
    // Reads more of the group whose end the user has scrolled to, or asked for.
    void FetchMoreOf(ChainLink link);
    void FetchVisibleMore();
    void ShowStatus();
    void ShowIdiom(const ChainIdiom &idiom);
    void ClearIdiom();
    void ReadFailed();

    // Up to wanted idioms the game's rule accepts after the idiom and not used yet, read no
    // further than needed (except, when given, one more idiom); nullopt after a failed read.
    std::optional<QList<ChainCandidate>> Usable(const ChainIdiom &idiom, qsizetype wanted,
                                                int except = -1);
    // The idiom the user typed: as typed, else in simplified characters. Sets failed when the
    // catalogue could not be read.
    std::optional<ChainIdiom> FindTyped(const QString &typed, bool &failed);
    // The steps of the user's answer: the typed idiom and the program's possible answers read
    // (false, and said, when the catalogue cannot be read); the game's verdict said (true when
    // the move counts); the program's answer, or the user's win.
    bool ReadUserMove(const QString &typed, std::optional<ChainIdiom> &idiom,
                      std::optional<QList<ChainCandidate>> &followers);
    bool CountsAsMove(ChainGame::Verdict verdict, const QString &typed,
                      const std::optional<ChainIdiom> &previous,
                      const std::optional<ChainIdiom> &idiom);
    void AnswerUser(const ChainIdiom &idiom, const QList<ChainCandidate> &followers);
    void AddMove(const QString &who, const ChainIdiom &idiom);
    void ShowScore();
    void SaveRecord();
    void Tell(const QString &text);

    const qui::ImageList &m_images;
    std::unique_ptr<TIdiomChain> m_lookup;
    std::unique_ptr<TVestriSys> m_sys;
    // Whether the catalogue keeps tone-marked readings, once asked (typed tones narrow by them).
    std::optional<bool> m_hasReadings;
    QList<ChainIdiom> m_chain;
    QList<ChainCandidate> m_candidates;
    std::unique_ptr<TChainStep> m_step;
    static constexpr int GroupCount = int(ChainLink::None);
    std::array<QTreeWidgetItem *, GroupCount> m_groupItems{};
    std::array<QTreeWidgetItem *, GroupCount> m_moreItems{};
    std::array<qsizetype, GroupCount> m_shown{};
    bool m_fetching = false;
    ChainGame m_game;
    ChainSettings m_settings;
};
