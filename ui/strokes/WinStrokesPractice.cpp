// The window 笔顺: the tab 写一写, where the learner writes the characters.
#include "ui/strokes/WinStrokes.h"

#include "ui/strokes/PracticeBoard.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Arguments of DueText are the character, the due stroke counted from 1 and the total; DoneText
// takes the character, the stroke count and the strokes right first time.
const QString DueText = QStringLiteral("写“%1”：第 %2 笔，共 %3 笔");
const QString DoneText = QStringLiteral("“%1”写完了：%2 笔中 %3 笔一次写对");
// Appended after a miss when the practice reports a hint for the due stroke.
const QString HintText = QStringLiteral("（已提示这一笔）");
const QString NothingText = QStringLiteral("这个成语没有可练习的笔顺数据。");
const QString ResultsTitle = QStringLiteral("成绩（一次写对的笔数）：");

// Accepted has a text too, though only misses are appended; a value outside the switch gives an
// empty string.
QString missText(StrokeCheck::Verdict verdict)
{
    switch (verdict) {
    case StrokeCheck::Verdict::Accepted:
        return QStringLiteral("写对了。");
    case StrokeCheck::Verdict::TooShort:
        return QStringLiteral("这一笔太短了。");
    case StrokeCheck::Verdict::TooLong:
        return QStringLiteral("这一笔太长了。");
    case StrokeCheck::Verdict::Elsewhere:
        return QStringLiteral("位置不对，不是这一笔。");
    case StrokeCheck::Verdict::Reversed:
        return QStringLiteral("方向反了。");
    case StrokeCheck::Verdict::WrongDirection:
        return QStringLiteral("走向不对。");
    case StrokeCheck::Verdict::EndsOff:
        return QStringLiteral("起笔或收笔的位置不对。");
    }
    return {};
}

} // namespace

// Walks from `from` by step while inside m_cells and returns the first index with strokes, or -1;
// a start of -1 or size() returns -1 at once.
int TStrokesForm::NextPracticeCharacter(int from, int step) const
{
    for (int i = from; i >= 0 && i < m_cells.size(); i += step) {
        if (m_cells.at(i).HasStrokes())
            return i;
    }
    return -1;
}

void TStrokesForm::ShowPracticeCharacter(int index)
{
    // An index of -1 means nothing to practise: the board gets null pointers, and every button is
    // disabled.
    m_practiceCharacter = index;
    const bool any = index >= 0;
    // The board gets pointers into m_cells and m_practices, so after those lists are rebuilt this
    // must be called again, as ShowIdiom does.
    BoardPractice->SetCharacter(any ? &m_cells.at(index) : nullptr,
                                any ? &m_practices[index] : nullptr);
    // Prior and next are enabled only when another character with strokes lies in that direction.
    ButtonPriorCharacter->setEnabled(any && NextPracticeCharacter(index - 1, -1) >= 0);
    ButtonNextCharacter->setEnabled(any && NextPracticeCharacter(index + 1, 1) >= 0);
    ButtonRewrite->setEnabled(any);
    if (!any) {
        LabelPractice->setText(NothingText);
    } else {
        const StrokePractice &practice = m_practices.at(index);
        LabelPractice->setText(practice.Complete() ? DoneText.arg(m_cells.at(index).text)
                                                         .arg(practice.StrokeCount())
                                                         .arg(practice.RightFirstTime())
                                                   : DueText.arg(m_cells.at(index).text)
                                                         .arg(practice.Due() + 1)
                                                         .arg(practice.StrokeCount()));
    }
    ShowResults();
}

// One line per cell, in the same order: no data, right/total once complete, or 未写完.
void TStrokesForm::ShowResults()
{
    QStringList lines{ResultsTitle};
    for (int i = 0; i < m_cells.size(); ++i) {
        const CharacterCell &cell = m_cells.at(i);
        const StrokePractice &practice = m_practices.at(i);
        if (!cell.HasStrokes())
            lines << cell.text + QStringLiteral("　") + GlyphPainter::NoDataText;
        else if (practice.Complete())
            lines << QStringLiteral("%1　%2/%3")
                         .arg(cell.text)
                         .arg(practice.RightFirstTime())
                         .arg(practice.StrokeCount());
        else
            lines << cell.text + QStringLiteral("　未写完");
    }
    LabelResults->setText(lines.join(u'\n'));
}

void TStrokesForm::ButtonPriorCharacterClick()
{
    // Nothing happens when no earlier character has strokes.
    const int prior = NextPracticeCharacter(m_practiceCharacter - 1, -1);
    if (prior >= 0)
        ShowPracticeCharacter(prior);
}

void TStrokesForm::ButtonNextCharacterClick()
{
    // Nothing happens when no later character has strokes.
    const int next = NextPracticeCharacter(m_practiceCharacter + 1, 1);
    if (next >= 0)
        ShowPracticeCharacter(next);
}

void TStrokesForm::ButtonRewriteClick()
{
    if (m_practiceCharacter < 0)
        return;
    // The board and label are shown again so they reflect the fresh start.
    m_practices[m_practiceCharacter].Restart();
    ShowPracticeCharacter(m_practiceCharacter);
}

void TStrokesForm::BoardPracticeStrokeJudged(StrokeCheck::Verdict verdict)
{
    if (m_practiceCharacter < 0)
        return;
    // Re-showing first replaces the label with the new due stroke or done text; a miss then
    // appends its reason, and the hint note, on a new line.
    ShowPracticeCharacter(m_practiceCharacter);
    const StrokePractice &practice = m_practices.at(m_practiceCharacter);
    if (verdict != StrokeCheck::Verdict::Accepted)
        LabelPractice->setText(LabelPractice->text() + u'\n' + missText(verdict) +
                               (practice.HintDue() ? HintText : QString()));
}
