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
#include "ui/main/EntryDisplay.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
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
constexpr int CandidateRole = Qt::UserRole;

QString textOrEmpty(const qdb::ResultSet &items, const QString &field)
{
    const QVariant value = items.FieldValue(field);
    return value.isNull() ? QString() : value.toString();
}

// The group's heading: how its idioms follow the last one, and how many there are.
QString groupHeading(ChainLink link, const ChainIdiom &previous, int count)
{
    return QStringLiteral("%1：%2（%3）")
        .arg(ChainRules::LinkName(link), ChainRules::GroupDescription(link, previous))
        .arg(count);
}

} // namespace

TChainForm::TChainForm(const qui::ImageList &images, QWidget *parent)
    : QWidget(parent, Qt::Window), m_images(images), m_sys(std::make_unique<TVestriSys>()),
      m_game(ChainFollowRule::Character, QRandomGenerator::global()->generate())
{
    setWindowTitle(QStringLiteral("成语接龙"));
    setWindowIcon(QuorvelImages::windowIcon());
    DialogLook::apply(this);
    if (AppContext && AppContext->Connection && AppContext->Connection->ADOConnection)
        m_lookup = std::make_unique<TIdiomChain>(AppContext->Connection->ADOConnection);
    if (AppContext)
        m_settings.LoadFromFile(AppContext->AppPath);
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
    connect(TreeCandidates, &QTreeWidget::itemActivated, this, &TChainForm::ButtonFollowClick);
    return tab;
}

QString TChainForm::ChainText(const QList<ChainIdiom> &chain)
{
    QStringList names;
    for (const ChainIdiom &idiom : chain)
        names.append(idiom.name);
    return names.join(Arrow);
}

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
    ButtonBack->setEnabled(m_chain.size() > 1);
    ButtonCopy->setEnabled(!m_chain.isEmpty());
}

void TChainForm::ReadFailed()
{
    LabelStatus->setText(ReadFailedText);
}

std::optional<QList<ChainCandidate>> TChainForm::Followers(const ChainIdiom &idiom)
{
    if (!m_lookup)
        return std::nullopt;
    try {
        return m_lookup->Candidates(idiom);
    } catch (const qdb::Error &) {
        return std::nullopt;
    }
}

void TChainForm::ListCandidates()
{
    TreeCandidates->clear();
    m_candidates.clear();
    ButtonFollow->setEnabled(false);
    if (m_chain.isEmpty())
        return;
    const ChainIdiom &last = m_chain.last();
    const std::optional<QList<ChainCandidate>> followers = Followers(last);
    if (!followers) {
        ReadFailed();
        return;
    }
    m_candidates = *followers;
    QTreeWidgetItem *group = nullptr;
    ChainLink groupLink = ChainLink::None;
    int groupCount = 0;
    const auto closeGroup = [&] {
        if (group)
            group->setText(0, groupHeading(groupLink, last, groupCount));
    };
    for (qsizetype i = 0; i < m_candidates.size(); ++i) {
        const ChainCandidate &candidate = m_candidates.at(i);
        if (!group || candidate.link != groupLink) {
            closeGroup();
            group = new QTreeWidgetItem(TreeCandidates);
            group->setFirstColumnSpanned(true);
            group->setFlags(Qt::ItemIsEnabled);
            group->setExpanded(true);
            groupLink = candidate.link;
            groupCount = 0;
        }
        auto *item = new QTreeWidgetItem(group, {candidate.idiom.name,
                                                 ChainRules::PinyinShown(candidate.idiom),
                                                 ChainRules::LinkName(candidate.link)});
        item->setData(0, CandidateRole, int(i));
        ++groupCount;
    }
    closeGroup();
    LabelStatus->setText(m_candidates.isEmpty() ? NothingFollowsText.arg(last.name)
                                                : CountText.arg(m_candidates.size()));
}

void TChainForm::TreeCandidatesCurrentChange()
{
    const QTreeWidgetItem *item = TreeCandidates->currentItem();
    const bool isIdiom = item && item->data(0, CandidateRole).isValid();
    ButtonFollow->setEnabled(isIdiom);
    if (isIdiom)
        ShowIdiom(m_candidates.at(item->data(0, CandidateRole).toInt()).idiom);
}

void TChainForm::ButtonFollowClick()
{
    const QTreeWidgetItem *item = TreeCandidates->currentItem();
    if (!item || !item->data(0, CandidateRole).isValid())
        return;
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
    conditions.AddParam(Column::ItemID, QStringLiteral("="), idiom.id);
    const ResultSetPtr items = m_sys->GetItems(&conditions);
    if (!items || items->IsEmpty()) {
        ClearIdiom();
        if (!items)
            ReadFailed();
        return;
    }
    const QString itemPY = items->FieldValue(Column::ItemPY).toString();
    const QString category = m_sys->GetTypeFullName(items->FieldValue(Column::TypeID).toInt());
    ShowEntryIn(RichView, m_images,
                {items->FieldValue(Column::ItemName).toString(),
                 m_sys->GetItemReading(idiom.id, itemPY), textOrEmpty(*items, Column::Description),
                 category, textOrEmpty(*items, Column::Example)});
}
