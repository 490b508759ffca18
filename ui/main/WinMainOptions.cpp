// The window 选项, opened by Ctrl+, (the desktop's key for preferences; no menu item).
#include "ui/main/WinMain.h"

#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "ui/options/WinOptions.h"

#include <QAction>
#include <QKeySequence>

void TMainForm::createOptions()
{
    ActionOptions = new QAction(this);
    ActionOptions->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addAction(ActionOptions);
    connect(ActionOptions, &QAction::triggered, this, &TMainForm::ShowOptions);
}

// One window, raised when asked again. A change of the 模糊音 pairs applies to the list shown
// at once.
void TMainForm::ShowOptions()
{
    if (!AppContext || !AppContext->Config)
        return;
    if (!Options) {
        Options = new TOptionsForm(this, *AppContext->Config, AppContext->AppPath);
        connect(Options, &TOptionsForm::FuzzyPinyinChanged, this, &TMainForm::FuzzyPinyinChanged);
    }
    Options->show();
    Options->raise();
    Options->activateWindow();
}

void TMainForm::FuzzyPinyinChanged()
{
    m_pinyinOptions.fuzzy = AppContext->Config->FuzzyPinyinPairs;
    if (m_started && SearchKind == ByPinyin)
        RunSearch();
}
