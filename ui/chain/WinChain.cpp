/*
 * Builds the chain window and runs its 接龙 tab. The constructor creates the lookup only when the
 * application's connection is open, loads the settings, restarts the game with the saved rule, and
 * puts both tabs beside the entry viewer. Every chain change (StartChain, follow, back) calls
 * ShowChain and then ListCandidates, which drops all state of the previous step and reads the
 * first packet of a new one. ShowStep and ShowGroup then bring the tree up to what the step has
 * read, and FetchMoreOf reads further packets when a group's "more" row is reached. m_candidates
 * holds every idiom listed, indexed by the CandidateRole value on its row.
 */
#include "ui/chain/WinChain.h"

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"
#include "data/IdiomChain.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/EntryViewer.h"
#include "resources/QuorvelImages.h"
#include "ui/dialogs/DialogLook.h"
#include "ui/main/EntryShow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Arrow = QStringLiteral(" → ");
const QString ReadFailedText = QStringLiteral("无法读取词库，请稍后再试");
const QString NoSuchIdiomText = QStringLiteral("词库中没有“%1”这个成语。");
const QString NothingFollowsText = QStringLiteral("没有可以接在“%1”后面的成语。");
const QString CountText = QStringLiteral("可接 %1 条");
const QString PartCountText = QStringLiteral("已列出 %1 条，滚动到组末或展开查看更多");
const QString MoreText = QStringLiteral("更多……");
// Idiom rows carry their index into m_candidates under this role; group headings and "more" rows
// carry none, which is how handlers tell them apart.
constexpr int CandidateRole = Qt::UserRole;
// The row at the end of a group not yet read to its end; its value is the group's link.
constexpr int MoreRole = Qt::UserRole + 1;

// Gives an empty string for a null field and the field's text otherwise.
QString textOrEmpty(const qdb::ResultSet &items, const QString &field)
{
    const QVariant value = items.FieldValue(field);
    return value.isNull() ? QString() : value.toString();
}

// The group's heading: how its idioms follow the last one, and how many there are, or at
// least are, while the group is not read to its end ("100+").
QString groupHeading(ChainLink link, const ChainIdiom &previous, qsizetype count, bool complete)
{
    // A complete group of 12 reads "…（12）"; a group with its first 100 read and more to come reads
    // "…（100+）".
    return QStringLiteral("%1：%2（%3%4）")
        .arg(ChainRules::LinkName(link), ChainRules::GroupDescription(link, previous))
        .arg(count)
        .arg(complete ? QString() : QStringLiteral("+"));
}

} // namespace

// The game starts with a random seed and the character rule; it is restarted below with the saved
// rule.
TChainForm::TChainForm(const qui::ImageList &images, QWidget *parent)
    : QWidget(parent, Qt::Window), m_images(images), m_sys(std::make_unique<TVestriSys>()),
      m_game(ChainFollowRule::Character, QRandomGenerator::global()->generate())
{
    setWindowTitle(QStringLiteral("成语接龙"));
    setWindowIcon(QuorvelImages::windowIcon());
    DialogLook::apply(this);
    // Without an open connection m_lookup stays null, and every later read in this window reports
    // ReadFailed.
    if (AppContext && AppContext->Connection && AppContext->Connection->ADOConnection)
        m_lookup = std::make_unique<TIdiomChain>(AppContext->Connection->ADOConnection);
    if (AppContext)
        m_settings.LoadFromFile(AppContext->AppPath);
    // Runs before the tabs are built, so the rule box, which takes its index from m_settings,
    // matches the game.
    m_game.Start(m_settings.FollowBy);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    Tabs = new QTabWidget(splitter);
    Tabs->addTab(createExploreTab(), QStringLiteral("接龙"));
    Tabs->addTab(createGameTab(), QStringLiteral("游戏"));
    RichView = new qui::EntryViewer(splitter);
    RichView->setObjectName(QStringLiteral("RichView"));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(860, 560);
    // Comes after both tabs exist because these fill the labels and buttons that the tabs create.
    ShowChain();
    ShowScore();
}

TChainForm::~TChainForm() = default;

QWidget *TChainForm::createExploreTab()
{
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    auto *chainRow = new QHBoxLayout;
    LabelChain = new QLabel(tab);
    LabelChain->setWordWrap(true);
    LabelChain->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ButtonBack = new QPushButton(QStringLiteral("后退"), tab);
    ButtonCopy = new QPushButton(QStringLiteral("复制"), tab);
    chainRow->addWidget(LabelChain, 1);
    chainRow->addWidget(ButtonBack);
    chainRow->addWidget(ButtonCopy);
    column->addLayout(chainRow);

    TreeCandidates = new QTreeWidget(tab);
    TreeCandidates->setColumnCount(3);
    TreeCandidates->setHeaderLabels(
        {QStringLiteral("成语"), QStringLiteral("拼音"), QStringLiteral("接法")});
    // The names and the marks take what they need, the readings the rest.
    TreeCandidates->header()->setStretchLastSection(false);
    TreeCandidates->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TreeCandidates->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    TreeCandidates->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    TreeCandidates->setUniformRowHeights(true);
    column->addWidget(TreeCandidates, 1);

    auto *statusRow = new QHBoxLayout;
    LabelStatus = new QLabel(tab);
    ButtonFollow = new QPushButton(QStringLiteral("接上"), tab);
    statusRow->addWidget(LabelStatus, 1);
    statusRow->addWidget(ButtonFollow);
    column->addLayout(statusRow);

    connect(ButtonBack, &QPushButton::clicked, this, &TChainForm::ButtonBackClick);
    connect(ButtonCopy, &QPushButton::clicked, this, &TChainForm::ButtonCopyClick);
    connect(ButtonFollow, &QPushButton::clicked, this, &TChainForm::ButtonFollowClick);
    connect(TreeCandidates, &QTreeWidget::currentItemChanged, this,
            &TChainForm::TreeCandidatesCurrentChange);
    // Activating a row (Enter or double-click) does what the 接上 button does, including reading
    // more on a "more" row.
    connect(TreeCandidates, &QTreeWidget::itemActivated, this, &TChainForm::ButtonFollowClick);
    // Scrolling and expanding a group can each bring a "more" row into view, so both lead to the
    // same check.
    connect(TreeCandidates->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TChainForm::FetchVisibleMore);
    connect(TreeCandidates, &QTreeWidget::itemExpanded, this, &TChainForm::FetchVisibleMore);
    return tab;
}

// Joins the names with " → ", for example "A → B → C"; an empty chain gives an empty string.
QString TChainForm::ChainText(const QList<ChainIdiom> &chain)
{
    QStringList names;
    for (const ChainIdiom &idiom : chain)
        names.append(idiom.name);
    return names.join(Arrow);
}

// On any failure the chain and the listed candidates stay as they were, because m_chain is
// replaced only after the idiom is found.
bool TChainForm::StartChain(const QString &name)
{
    if (!m_lookup) {
        ReadFailed();
        return false;
    }
    std::optional<ChainIdiom> idiom;
    try {
        idiom = m_lookup->FindIdiom(name);
    } catch (const qdb::Error &) {
        ReadFailed();
        return false;
    }
    if (!idiom) {
        LabelStatus->setText(NoSuchIdiomText.arg(name));
        return false;
    }
    Tabs->setCurrentIndex(0);
    // The new idiom replaces the whole chain instead of being appended to it.
    m_chain = {*idiom};
    ShowChain();
    ListCandidates();
    ShowIdiom(*idiom);
    return true;
}

void TChainForm::ShowChain()
{
    LabelChain->setText(m_chain.isEmpty() ? QStringLiteral("（在主窗口选一个成语，按 Ctrl+J）")
                                          : ChainText(m_chain));
    // Back needs at least two idioms, because the first idiom of a chain is never removed.
    ButtonBack->setEnabled(m_chain.size() > 1);
    ButtonCopy->setEnabled(!m_chain.isEmpty());
}

void TChainForm::ReadFailed()
{
    LabelStatus->setText(ReadFailedText);
}

void TChainForm::ListCandidates()
{
    // Clearing the tree deletes its items, so the heading and "more" pointers are nulled and the
    // shown counts set to zero with it; otherwise ShowGroup would reuse deleted rows.
    TreeCandidates->clear();
    m_candidates.clear();
    m_step.reset();
    m_groupItems.fill(nullptr);
    m_moreItems.fill(nullptr);
    m_shown.fill(0);
    ButtonFollow->setEnabled(false);
    // With no chain or no lookup, m_step stays null and ShowStatus is not reached, since it reads
    // m_step.
    if (m_chain.isEmpty() || !m_lookup)
        return;
    try {
        // Only the first PacketRecords idioms of the step are read here; the rest come group by
        // group through FetchMoreOf.
        m_step = m_lookup->Step(m_chain.last(), PacketRecords);
    } catch (const qdb::Error &) {
        ReadFailed();
        return;
    }
    ShowStep();
}

void TChainForm::ShowStep()
{
    // GroupCount is int(ChainLink::None), so the groups are the link values below None and None
    // itself never gets a group.
    for (int link = 0; link < GroupCount; ++link)
        ShowGroup(ChainLink(link));
    ShowStatus();
}

void TChainForm::ShowGroup(ChainLink link)
{
    const int at = int(link);
    const QList<ChainCandidate> &read = m_step->Group(link);
    // A group with nothing read gets no heading.
    if (read.isEmpty())
        return;
    QTreeWidgetItem *&group = m_groupItems[at];
    if (!group) {
        // Groups keep their order when one shows up only after a later one (a tone that the
        // first packet of the syllable did not hold).
        int index = 0;
        for (int before = 0; before < at; ++before)
            index += m_groupItems[before] ? 1 : 0;
        group = new QTreeWidgetItem;
        TreeCandidates->insertTopLevelItem(index, group);
        group->setFirstColumnSpanned(true);
        // Headings are enabled but not selectable.
        group->setFlags(Qt::ItemIsEnabled);
        group->setExpanded(true);
    }
    QTreeWidgetItem *&more = m_moreItems[at];
    // The old "more" row is removed each time, so new idioms are appended after the ones already
    // there and a new "more" row, if one is needed, goes last; deleting a null pointer does
    // nothing.
    delete more;
    more = nullptr;
    // Adds only the rows past m_shown: with 100 shown and 200 now read, rows 100 to 199 are added
    // and nothing is listed twice.
    for (qsizetype i = m_shown[at]; i < read.size(); ++i) {
        const ChainCandidate &candidate = read.at(i);
        auto *item = new QTreeWidgetItem(group, {candidate.idiom.name,
                                                 ChainRules::PinyinShown(candidate.idiom),
                                                 ChainRules::LinkName(candidate.link)});
        // The index is the candidate's position in m_candidates, which holds the candidates of all
        // groups, in the order they were listed.
        item->setData(0, CandidateRole, int(m_candidates.size()));
        m_candidates.append(candidate);
    }
    m_shown[at] = read.size();
    const bool complete = m_step->Complete(link);
    // The "more" row exists only while the group is incomplete; its MoreRole value is the group's
    // index.
    if (!complete) {
        more = new QTreeWidgetItem(group, {MoreText});
        more->setFirstColumnSpanned(true);
        more->setData(0, MoreRole, at);
    }
    group->setText(0, groupHeading(link, m_step->Previous(), read.size(), complete));
}

void TChainForm::ShowStatus()
{
    // Reads m_step, so it runs only after a step was read; no candidates means nothing follows,
    // otherwise the count says whether every group is read to its end.
    if (m_candidates.isEmpty())
        LabelStatus->setText(NothingFollowsText.arg(m_step->Previous().name));
    else if (m_step->Complete())
        LabelStatus->setText(CountText.arg(m_candidates.size()));
    else
        LabelStatus->setText(PartCountText.arg(m_candidates.size()));
}

void TChainForm::FetchMoreOf(ChainLink link)
{
    // m_fetching blocks re-entry from the signals the tree raises while it changes, such as the
    // current row moving off the deleted "more" row, or the scroll bar moving.
    if (!m_step || m_fetching || m_step->Complete(link))
        return;
    m_fetching = true;
    // Taken before ShowStep deletes the "more" row.
    const bool wasCurrent =
        m_moreItems[int(link)] && TreeCandidates->currentItem() == m_moreItems[int(link)];
    // The "more" row stood after shownBefore idioms, so the first new idiom takes child index
    // shownBefore.
    const qsizetype shownBefore = m_shown[int(link)];
    try {
        (void)m_step->FetchMore(link);
        ShowStep();
    } catch (const qdb::Error &) {
        ReadFailed();
    }
    // The keyboard goes on where the "more" row stood: at the first idiom that came.
    QTreeWidgetItem *group = m_groupItems[int(link)];
    // The row at that index must be an idiom; when nothing new came it is the new "more" row, and
    // the current row is left alone.
    if (wasCurrent && group && group->childCount() > shownBefore &&
        group->child(int(shownBefore))->data(0, CandidateRole).isValid())
        TreeCandidates->setCurrentItem(group->child(int(shownBefore)));
    m_fetching = false;
}

// A group's end scrolled into view reads its next packet, as the main window's lists do.
void TChainForm::FetchVisibleMore()
{
    // Both rects are in viewport coordinates, so they can be compared directly.
    const QRect shown = TreeCandidates->viewport()->rect();
    for (int link = 0; link < GroupCount; ++link) {
        QTreeWidgetItem *more = m_moreItems[link];
        if (more && m_groupItems[link]->isExpanded() &&
            TreeCandidates->visualItemRect(more).intersects(shown)) {
            FetchMoreOf(ChainLink(link));
            // Reads for one group per call; the rows this adds can move the scroll bar and call
            // this again for the next group.
            return;
        }
    }
}

void TChainForm::TreeCandidatesCurrentChange()
{
    const QTreeWidgetItem *item = TreeCandidates->currentItem();
    // Moving onto a "more" row by keyboard reads the next packet, and FetchMoreOf may move the
    // current row to the first new idiom, so the row is fetched again.
    if (item && item->data(0, MoreRole).isValid()) {
        FetchMoreOf(ChainLink(item->data(0, MoreRole).toInt()));
        item = TreeCandidates->currentItem();
    }
    // Headings and "more" rows leave 接上 disabled and the entry view unchanged.
    const bool isIdiom = item && item->data(0, CandidateRole).isValid();
    ButtonFollow->setEnabled(isIdiom);
    if (isIdiom)
        ShowIdiom(m_candidates.at(item->data(0, CandidateRole).toInt()).idiom);
}

void TChainForm::ButtonFollowClick()
{
    const QTreeWidgetItem *item = TreeCandidates->currentItem();
    // Enter or 接上 on a "more" row only reads more; it never lengthens the chain.
    if (item && item->data(0, MoreRole).isValid()) {
        FetchMoreOf(ChainLink(item->data(0, MoreRole).toInt()));
        return;
    }
    if (!item || !item->data(0, CandidateRole).isValid())
        return;
    // Copied, since ListCandidates below clears m_candidates.
    const ChainIdiom picked = m_candidates.at(item->data(0, CandidateRole).toInt()).idiom;
    m_chain.append(picked);
    ShowChain();
    ListCandidates();
    ShowIdiom(picked);
}

void TChainForm::ButtonBackClick()
{
    if (m_chain.size() <= 1)
        return;
    m_chain.removeLast();
    ShowChain();
    ListCandidates();
    // The chain now ends with the idiom before the removed one, and that is the entry shown.
    ShowIdiom(m_chain.last());
}

void TChainForm::ButtonCopyClick()
{
    if (!m_chain.isEmpty())
        QGuiApplication::clipboard()->setText(ChainText(m_chain));
}

void TChainForm::ClearIdiom()
{
    RichView->Clear();
    RichView->Refresh();
}

// The entry as the main window's search view shows it: its reading, explanation, category and
// example, read by the catalogue service.
void TChainForm::ShowIdiom(const ChainIdiom &idiom)
{
    TParameters conditions;
    // The catalogue is searched for the item whose ID equals the idiom's id.
    conditions.AddParam(Column::ItemID, QStringLiteral("="), idiom.id);
    const ResultSetPtr items = m_sys->GetItems(&conditions);
    // A null result means the read failed and is reported; an empty result only clears the view.
    if (!items || items->IsEmpty()) {
        ClearIdiom();
        if (!items)
            ReadFailed();
        return;
    }
    const QString itemPY = items->FieldValue(Column::ItemPY).toString();
    const QString category = m_sys->GetTypeFullName(items->FieldValue(Column::TypeID).toInt());
    ShowEntryIn(*RichView, m_images,
                {items->FieldValue(Column::ItemName).toString(),
                 m_sys->GetItemReading(idiom.id, itemPY), textOrEmpty(*items, Column::Description),
                 category, textOrEmpty(*items, Column::Example)});
}
