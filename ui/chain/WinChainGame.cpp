// The tab 游戏 of the chain window: a game of 成语接龙 against the program.
#include "ui/chain/WinChain.h"

#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "core/IniFileError.h"
#include "core/PinyinInput.h"
#include "core/TraditionalChinese.h"
#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"
#include "data/IdiomChain.h"
#include "data/SearchConditions.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// As many idioms as the list under the input shows: enough to pick from while typing.
constexpr int MatchesShown = 20;
// Move rows keep the idiom's id under this role.
constexpr int MoveRole = Qt::UserRole;

const QString UserName = QStringLiteral("你");
const QString ProgramName = QStringLiteral("电脑");
const QString ReadFailedText = QStringLiteral("无法读取词库，请稍后再试");
const QString StartText = QStringLiteral("输入一个成语开始，电脑来接。");
const QString NoSuchIdiomText = QStringLiteral("词库中没有“%1”这个成语。");
const QString UsedText = QStringLiteral("“%1”本局已经用过了。");
const QString OverText = QStringLiteral("本局已经结束，请按“新游戏”再来一局。");
const QString UserWinsText = QStringLiteral("电脑接不上“%1”了，你赢了！");
const QString UserStuckText = QStringLiteral("电脑接了“%1”，你已无成语可接，电脑赢了。");
const QString YourTurnText = QStringLiteral("电脑接了“%1”，轮到你了。");
const QString HintText = QStringLiteral("提示：可以接“%1”。");
const QString ScoreText = QStringLiteral("本局 %1 条，最长纪录 %2 条");
const QString RecordText = QStringLiteral("新纪录：%1 条！");
const QString RecordNotSavedText = QStringLiteral("（纪录无法写入 vestri.ini）");
const QString RuleNotSavedText = QStringLiteral("（规则无法写入 vestri.ini，只在本窗口有效）");

QString ruleName(ChainFollowRule rule)
{
    return ChainSettings::RuleName(rule);
}

// Which rule the typed idiom broke: what its first character had to be, and how it fell short.
QString doesNotFollowText(ChainFollowRule rule, const ChainIdiom &previous, const ChainIdiom &typed)
{
    // The message names the first character the rule needs, adding the syllable with its tone for
    // SameSound and only its letters for AnyTone.
    const char32_t last = ChainRules::LastCharacter(previous.name);
    const ChainSyllable syllable = ChainRules::LastSyllable(previous);
    QString required = QStringLiteral("首字应是“%1”").arg(QString::fromUcs4(&last, 1));
    if (rule == ChainFollowRule::SameSound)
        required += QStringLiteral("，或读 %1").arg(ChainRules::SyllableText(syllable));
    else if (rule == ChainFollowRule::AnyTone)
        required += QStringLiteral("，或读 %1（声调不限）").arg(syllable.letters);
    QString text = QStringLiteral("“%1”接不上“%2”：规则是%3，%4。")
                       .arg(typed.name, previous.name, ruleName(rule), required);
    // When the two idioms are still linked in some way that this rule does not accept (anything
    // but None), the message says which link it is and how the typed idiom begins.
    const ChainLink link = ChainRules::Link(previous, typed);
    if (link != ChainLink::None) {
        text += QStringLiteral("它与“%1”只是%2（首字读 %3），这条规则不接受。")
                    .arg(previous.name, ChainRules::LinkName(link),
                         ChainRules::SyllableText(ChainRules::FirstSyllable(typed)));
    }
    return text;
}

} // namespace

QWidget *TChainForm::createGameTab()
{
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    auto *ruleRow = new QHBoxLayout;
    ComboRule = new QComboBox(tab);
    // The items are added with the rule as their data.
    for (const ChainFollowRule rule :
         {ChainFollowRule::Character, ChainFollowRule::SameSound, ChainFollowRule::AnyTone})
        ComboRule->addItem(ruleName(rule), int(rule));
    // The index is the rule's int value, so the items must stay in the order of those values. This
    // is set before the connect below, so building the tab does not restart the game or save the
    // rule.
    ComboRule->setCurrentIndex(int(m_settings.FollowBy));
    ButtonHint = new QPushButton(QStringLiteral("提示"), tab);
    ButtonNewGame = new QPushButton(QStringLiteral("新游戏"), tab);
    ruleRow->addWidget(new QLabel(QStringLiteral("规则："), tab));
    ruleRow->addWidget(ComboRule);
    ruleRow->addStretch(1);
    ruleRow->addWidget(ButtonHint);
    ruleRow->addWidget(ButtonNewGame);
    column->addLayout(ruleRow);

    ListMoves = new QListWidget(tab);
    column->addWidget(ListMoves, 1);

    auto *inputRow = new QHBoxLayout;
    EditAnswer = new QLineEdit(tab);
    EditAnswer->setPlaceholderText(QStringLiteral("输入成语（简体或繁体），按回车"));
    EditAnswer->setMaxLength(32767);
    inputRow->addWidget(new QLabel(QStringLiteral("你接："), tab));
    inputRow->addWidget(EditAnswer, 1);
    column->addLayout(inputRow);
    ListMatches = new QListWidget(tab);
    ListMatches->setMaximumHeight(110);
    column->addWidget(ListMatches);
    LabelVerdict = new QLabel(StartText, tab);
    LabelVerdict->setWordWrap(true);
    column->addWidget(LabelVerdict);
    LabelScore = new QLabel(tab);
    column->addWidget(LabelScore);

    connect(ComboRule, &QComboBox::currentIndexChanged, this, &TChainForm::ComboRuleChange);
    connect(ButtonHint, &QPushButton::clicked, this, &TChainForm::ButtonHintClick);
    connect(ButtonNewGame, &QPushButton::clicked, this, &TChainForm::ButtonNewGameClick);
    connect(EditAnswer, &QLineEdit::textEdited, this, &TChainForm::EditAnswerChange);
    connect(EditAnswer, &QLineEdit::returnPressed, this, &TChainForm::EditAnswerReturn);
    // A click only fills the input; activating a match also submits it.
    connect(ListMatches, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { EditAnswer->setText(item->text()); });
    connect(ListMatches, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        EditAnswer->setText(item->text());
        EditAnswerReturn();
    });
    // Rows are looked up by position in the game's chain; rows outside it show nothing.
    connect(ListMoves, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_game.Chain().size())
            ShowIdiom(m_game.Chain().at(row));
    });
    return tab;
}

void TChainForm::Tell(const QString &text)
{
    LabelVerdict->setText(text);
}

void TChainForm::ShowScore()
{
    // For example "本局 3 条，最长纪录 7 条": moves in this game and the kept record.
    LabelScore->setText(ScoreText.arg(m_game.Chain().size()).arg(m_settings.LongestChain));
}

void TChainForm::ButtonNewGameClick()
{
    // The rule comes from the box; after ComboRuleChange this equals m_settings.FollowBy.
    m_game.Start(ChainFollowRule(ComboRule->currentData().toInt()));
    ListMoves->clear();
    EditAnswer->clear();
    ListMatches->clear();
    Tell(StartText);
    ShowScore();
    EditAnswer->setFocus();
}

void TChainForm::ComboRuleChange()
{
    // Set in memory first, so the window uses the new rule even when saving it fails.
    m_settings.FollowBy = ChainFollowRule(ComboRule->currentData().toInt());
    // A rule changed in the middle of a game would change what the moves so far meant.
    ButtonNewGameClick();
    if (!AppContext)
        return;
    try {
        // Saved after the restart, so a failed save replaces the start text with the start text
        // plus the note.
        m_settings.SaveFollowBy(AppContext->AppPath);
    } catch (const IniFileError &) {
        // The rule still holds for this window; only its keeping failed.
        Tell(StartText + RuleNotSavedText);
    }
}

// The idioms the text finds, to pick the answer from: pinyin as the main window's pinyin search
// reads it (tones, erhua, 模糊音), other text as the idiom search (traditional characters too).
void TChainForm::EditAnswerChange()
{
    ListMatches->clear();
    const QString typed = EditAnswer->text().trimmed();
    if (typed.isEmpty())
        return;
    TParameters conditions;
    // Text that normalises to pinyin is searched as pinyin; any other text is searched by name,
    // both as typed and in simplified characters.
    if (!PinyinInput::normalise(typed).isEmpty()) {
        // Asked once per window and then kept.
        if (!m_hasReadings)
            m_hasReadings = m_sys->HasReadings();
        SearchConditions::PinyinOptions options{*m_hasReadings};
        if (AppContext && AppContext->Config)
            options.fuzzy = AppContext->Config->FuzzyPinyinPairs;
        SearchConditions::AddPinyin(conditions, typed, options);
    } else {
        SearchConditions::AddIdiomName(conditions, typed,
                                       TTraditionalChinese::Default().ToSimplified(typed));
    }
    const ResultSetPtr items = m_sys->GetItems(&conditions);
    if (!items) {
        Tell(ReadFailedText);
        return;
    }
    // Lists at most MatchesShown (20) names, stopping early at the end of the results.
    for (int shown = 0; !items->IsEmpty() && !items->Eof() && shown < MatchesShown;
         items->Next(), ++shown)
        ListMatches->addItem(items->FieldValue(Column::ItemName).toString());
}

// The program's answers and the ways on are read only as far as the game needs them: a
// crowded step (tens of thousands after 一 at 500,000 idioms) costs its first packet.
std::optional<QList<ChainCandidate>> TChainForm::Usable(const ChainIdiom &idiom, qsizetype wanted,
                                                        int except)
{
    // A missing lookup is treated like a failed read.
    if (!m_lookup)
        return std::nullopt;
    try {
        const std::unique_ptr<TChainStep> step = m_lookup->Step(idiom);
        return step->Collect(
            m_game.Rule(),
            [&](const ChainCandidate &candidate) {
                // except leaves one more id out as if it were used; AnswerUser passes the
                // program's possible answer, which is not yet marked used while it is judged.
                return !m_game.IsUsed(candidate.idiom) && candidate.idiom.id != except;
            },
            wanted);
    } catch (const qdb::Error &) {
        return std::nullopt;
    }
}

std::optional<ChainIdiom> TChainForm::FindTyped(const QString &typed, bool &failed)
{
    // failed is reset on each call, so a caller sees only this search's outcome.
    failed = false;
    if (!m_lookup) {
        failed = true;
        return std::nullopt;
    }
    try {
        // The typed form is tried first; the simplified form is tried only when conversion changes
        // the text, which saves an identical second query.
        if (std::optional<ChainIdiom> idiom = m_lookup->FindIdiom(typed))
            return idiom;
        const QString simplified = TTraditionalChinese::Default().ToSimplified(typed);
        if (simplified != typed)
            return m_lookup->FindIdiom(simplified);
    } catch (const qdb::Error &) {
        failed = true;
    }
    // Reached when neither form was found or when a read failed; failed tells the two apart.
    return std::nullopt;
}

void TChainForm::AddMove(const QString &who, const ChainIdiom &idiom)
{
    auto *item = new QListWidgetItem(QStringLiteral("%1：%2").arg(who, idiom.name), ListMoves);
    item->setData(MoveRole, idiom.id);
    // Making the new row current triggers the row handler, which shows that move's entry.
    ListMoves->setCurrentItem(item);
    ShowScore();
}

void TChainForm::EditAnswerReturn()
{
    const QString typed = EditAnswer->text().trimmed();
    if (typed.isEmpty())
        return;
    // A finished game rejects input before anything is read.
    if (m_game.IsOver()) {
        Tell(OverText);
        return;
    }
    std::optional<ChainIdiom> idiom;
    std::optional<QList<ChainCandidate>> followers;
    if (!ReadUserMove(typed, idiom, followers))
        return;
    // Taken before PlayUser, since an accepted move extends the chain; nullopt on the game's first
    // move.
    const std::optional<ChainIdiom> previous =
        m_game.Chain().isEmpty() ? std::nullopt : std::optional(m_game.Chain().last());
    // An idiom that was not found is passed on as nullopt; for NotAnIdiom the message uses the
    // text as typed.
    if (!CountsAsMove(m_game.PlayUser(idiom), typed, previous, idiom))
        return;
    EditAnswer->clear();
    ListMatches->clear();
    AddMove(UserName, *idiom);
    // The program answers from the followers read before the move counted.
    AnswerUser(*idiom, *followers);
}

bool TChainForm::ReadUserMove(const QString &typed, std::optional<ChainIdiom> &idiom,
                              std::optional<QList<ChainCandidate>> &followers)
{
    bool failed = false;
    idiom = FindTyped(typed, failed);
    if (failed) {
        Tell(ReadFailedText);
        return false;
    }
    // The program's possible answers are read before the move counts, so that a catalogue
    // that cannot be read leaves the game as it was.
    if (idiom && !(followers = Usable(*idiom, TChainStep::DefaultPacketRecords))) {
        Tell(ReadFailedText);
        return false;
    }
    return true;
}

bool TChainForm::CountsAsMove(ChainGame::Verdict verdict, const QString &typed,
                              const std::optional<ChainIdiom> &previous,
                              const std::optional<ChainIdiom> &idiom)
{
    switch (verdict) {
    case ChainGame::Verdict::NotAnIdiom:
        Tell(NoSuchIdiomText.arg(typed));
        return false;
    case ChainGame::Verdict::AlreadyUsed:
        Tell(UsedText.arg(idiom->name));
        return false;
    case ChainGame::Verdict::DoesNotFollow:
        Tell(doesNotFollowText(m_game.Rule(), *previous, *idiom));
        return false;
    case ChainGame::Verdict::Over:
        Tell(OverText);
        return false;
    case ChainGame::Verdict::Accepted:
        break;
    }
    return true;
}

void TChainForm::AnswerUser(const ChainIdiom &idiom, const QList<ChainCandidate> &followers)
{
    // PlayProgram gets the user idiom's followers and a function that gives, for each possible
    // answer, the replies it would leave the user.
    const std::optional<ChainIdiom> answer =
        m_game.PlayProgram(followers, [this](const ChainIdiom &next) {
            // One idiom that leaves the user a way on is all the answer needs to know.
            return Usable(next, 1, next.id).value_or(QList<ChainCandidate>());
        });
    if (!answer) {
        Tell(UserWinsText.arg(idiom.name));
        SaveRecord();
        return;
    }
    AddMove(ProgramName, *answer);
    // Checks whether the user still has a way on; a failed read (nullopt) keeps the game going
    // instead of ending it.
    const std::optional<QList<ChainCandidate>> next = Usable(*answer, 1);
    if (next && m_game.Usable(*next).isEmpty()) {
        m_game.End();
        Tell(UserStuckText.arg(answer->name));
    } else {
        Tell(YourTurnText.arg(answer->name));
    }
    // The chain grew by two moves, so the record is checked again.
    SaveRecord();
}

void TChainForm::ButtonHintClick()
{
    // A hint needs a game that has begun and is not over.
    if (m_game.Chain().isEmpty() || m_game.IsOver()) {
        Tell(m_game.IsOver() ? OverText : StartText);
        return;
    }
    // One usable follower is enough for a hint.
    const std::optional<QList<ChainCandidate>> followers = Usable(m_game.Chain().last(), 1);
    if (!followers) {
        Tell(ReadFailedText);
        return;
    }
    const QList<ChainCandidate> usable = m_game.Usable(*followers);
    if (usable.isEmpty()) {
        // No usable follower ends the game: the user is stuck and the program wins.
        m_game.End();
        Tell(UserStuckText.arg(m_game.Chain().last().name));
        return;
    }
    Tell(HintText.arg(usable.first().idiom.name));
    ShowIdiom(usable.first().idiom);
}

// The longest chain is kept as soon as a game passes it, so that closing the window or the
// program loses nothing; a record another copy of the program kept meanwhile stays.
void TChainForm::SaveRecord()
{
    const int length = int(m_game.Chain().size());
    if (!AppContext || length <= m_settings.LongestChain)
        return;
    // The file is read again so a record kept meanwhile by another copy of the program is not
    // lowered.
    ChainSettings kept;
    kept.LoadFromFile(AppContext->AppPath);
    // With a game of 8, a kept 7 in memory and 10 in the file, the record becomes 10 and nothing
    // is written; with a game of 12 it becomes 12 and is saved.
    m_settings.LongestChain = std::max(length, kept.LongestChain);
    ShowScore();
    if (length <= kept.LongestChain)
        return;
    try {
        m_settings.SaveLongestChain(AppContext->AppPath);
        // Appends to the verdict just set by the caller instead of replacing it.
        LabelVerdict->setText(LabelVerdict->text() + QLatin1Char(' ') + RecordText.arg(length));
    } catch (const IniFileError &) {
        LabelVerdict->setText(LabelVerdict->text() + RecordNotSavedText);
    }
}
