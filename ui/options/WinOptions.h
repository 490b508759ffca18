#pragma once

#include "core/FuzzyPinyin.h"

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class TAppConfig;

// The window 选项 (Ctrl+, in the main window): one place for every setting beyond the main
// window's own. 模糊音 pairs of the pinyin search, the citation tones of read aloud and the
// idiom chain's rule, each written to vestri.ini the moment it changes, as the other keys are.
class TOptionsForm : public QDialog
{
    Q_OBJECT

public:
    // config: the program's settings, changed in place; folder: where vestri.ini lies.
    TOptionsForm(QWidget *parent, TAppConfig &config, const QString &folder);

    QList<QCheckBox *> CheckFuzzy; // one per pair, in FuzzyPinyin's order
    QCheckBox *CheckCitationTones = nullptr;
    QComboBox *ComboChainRule = nullptr;
    // Says which setting could not be written; hidden while every one was.
    QLabel *LabelNotSaved = nullptr;

Q_SIGNALS:
    // The 模糊音 pairs changed: a search shown should be run again.
    void FuzzyPinyinChanged();

private:
    QWidget *createFuzzyGroup();
    QWidget *createSpeechGroup();
    QWidget *createChainGroup();
    void CheckFuzzyClick();
    void CheckCitationTonesClick();
    void ComboChainRuleChange();
    // Runs a write of vestri.ini; on failure says so (the setting holds for this run only).
    template <typename Write> void Save(Write write);

    TAppConfig &m_config;
    QString m_folder;
};
