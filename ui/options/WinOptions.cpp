/*
 * Builds the options dialog from three groups, each control set from the current settings and
 * writing its setting back as soon as it changes. Fuzzy pinyin and citation tones live in the
 * shared TAppConfig, changed in place; the chain rule is read from the folder and written through
 * a fresh ChainSettings each time. Every write goes through Save, which catches IniFileError and
 * shows LabelNotSaved; nothing hides that label again while the dialog lives. Only a change of the
 * fuzzy pairs emits FuzzyPinyinChanged.
 */
#include "ui/options/WinOptions.h"

#include "core/ChainSettings.h"
#include "core/CmnAppConfig.h"
#include "core/IniFileError.h"
#include "ui/dialogs/DialogLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("选项");
const QString FuzzyTitle = QStringLiteral("模糊音");
const QString FuzzyHint = QStringLiteral("拼音查询时，每组的两个音互相通用（默认全部不选）。");
const QString SpeechTitle = QStringLiteral("朗读");
const QString CitationText = QStringLiteral("按词条标注的声调朗读（不变调）");
const QString ChainTitle = QStringLiteral("成语接龙");
const QString ChainRuleText = QStringLiteral("规则：");
const QString NotSavedText = QStringLiteral("设置无法写入 vestri.ini，只在本次运行有效。");
const QString CloseText = QStringLiteral("关闭");
constexpr int FuzzyColumns = 3;

} // namespace

TOptionsForm::TOptionsForm(QWidget *parent, TAppConfig &config, const QString &folder)
    : QDialog(parent), m_config(config), m_folder(folder)
{
    setWindowTitle(Caption);
    DialogLook::apply(this);
    auto *column = new QVBoxLayout(this);
    column->addWidget(createFuzzyGroup());
    column->addWidget(createSpeechGroup());
    column->addWidget(createChainGroup());
    LabelNotSaved = new QLabel(NotSavedText, this);
    LabelNotSaved->setVisible(false);
    column->addWidget(LabelNotSaved);
    auto *buttons = new QDialogButtonBox(this);
    // The one button has the reject role: there is nothing to confirm, since every change was
    // written when it was made.
    buttons->addButton(CloseText, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

QWidget *TOptionsForm::createFuzzyGroup()
{
    auto *group = new QGroupBox(FuzzyTitle, this);
    auto *grid = new QGridLayout(group);
    auto *hint = new QLabel(FuzzyHint, group);
    hint->setWordWrap(true);
    // The hint spans every column of row 0; the check boxes start at row 1.
    grid->addWidget(hint, 0, 0, 1, FuzzyColumns);
    for (int i = 0; i < FuzzyPinyin::PairCount; ++i) {
        const FuzzyPinyin::Pair pair = FuzzyPinyin::pairAt(i);
        auto *check = new QCheckBox(FuzzyPinyin::labelOf(pair), group);
        // Each pair is a bit; its box is checked when that bit is set in the stored pairs.
        check->setChecked(m_config.FuzzyPinyinPairs & pair);
        // Connected after setChecked, so setting the initial state writes nothing.
        connect(check, &QCheckBox::toggled, this, &TOptionsForm::CheckFuzzyClick);
        // Rows fill left to right: with three columns, pair 4 goes to row 2, column 1.
        grid->addWidget(check, 1 + i / FuzzyColumns, i % FuzzyColumns);
        // The list keeps pairAt's order, which CheckFuzzyClick relies on to map box i back to pair
        // i.
        CheckFuzzy.append(check);
    }
    return group;
}

QWidget *TOptionsForm::createSpeechGroup()
{
    auto *group = new QGroupBox(SpeechTitle, this);
    auto *column = new QVBoxLayout(group);
    CheckCitationTones = new QCheckBox(CitationText, group);
    CheckCitationTones->setChecked(m_config.SpeakCitationTones);
    connect(CheckCitationTones, &QCheckBox::toggled, this, &TOptionsForm::CheckCitationTonesClick);
    column->addWidget(CheckCitationTones);
    return group;
}

QWidget *TOptionsForm::createChainGroup()
{
    auto *group = new QGroupBox(ChainTitle, this);
    auto *row = new QHBoxLayout(group);
    ComboChainRule = new QComboBox(group);
    for (const ChainFollowRule rule :
         {ChainFollowRule::Character, ChainFollowRule::SameSound, ChainFollowRule::AnyTone})
        ComboChainRule->addItem(ChainSettings::RuleName(rule), int(rule));
    ChainSettings settings;
    settings.LoadFromFile(m_folder);
    // A stored rule not among the three gives findData -1, leaving no item selected.
    ComboChainRule->setCurrentIndex(ComboChainRule->findData(int(settings.FollowBy)));
    // Connected after the initial selection, so opening the dialog does not write the file.
    connect(ComboChainRule, &QComboBox::currentIndexChanged, this,
            &TOptionsForm::ComboChainRuleChange);
    row->addWidget(new QLabel(ChainRuleText, group));
    row->addWidget(ComboChainRule, 1);
    return group;
}

template <typename Write> void TOptionsForm::Save(Write write)
{
    try {
        write();
    } catch (const IniFileError &) {
        LabelNotSaved->setVisible(true);
    }
}

void TOptionsForm::CheckFuzzyClick()
{
    // The pairs are rebuilt from every box instead of flipping the one bit that changed.
    FuzzyPinyin::Pairs pairs = 0;
    for (int i = 0; i < CheckFuzzy.size(); ++i) {
        if (CheckFuzzy.at(i)->isChecked())
            pairs |= FuzzyPinyin::pairAt(i);
    }
    // Set before the write, so the new pairs hold for this run even when the write fails.
    m_config.FuzzyPinyinPairs = pairs;
    Save([this] { m_config.SaveFuzzyPinyin(m_folder); });
    // Emitted whether or not the write succeeded, since the setting is in effect either way.
    Q_EMIT FuzzyPinyinChanged();
}

void TOptionsForm::CheckCitationTonesClick()
{
    m_config.SpeakCitationTones = CheckCitationTones->isChecked();
    Save([this] { m_config.SaveCitationTones(m_folder); });
}

void TOptionsForm::ComboChainRuleChange()
{
    ChainSettings settings;
    // Only FollowBy is set on this fresh object before SaveFollowBy writes it.
    settings.FollowBy = ChainFollowRule(ComboChainRule->currentData().toInt());
    // Capturing the local by reference holds because Save runs the write at once.
    Save([&] { settings.SaveFollowBy(m_folder); });
}
