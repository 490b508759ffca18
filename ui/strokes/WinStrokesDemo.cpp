// The window 笔顺: the idiom's characters loaded, and the demonstration played.
#include "ui/strokes/WinStrokes.h"

#include "platform/strokes/StrokeFile.h"
#include "ui/strokes/PracticeBoard.h"
#include "ui/strokes/StrokeBoard.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

namespace {

// The play button shows what a click will do: Play sets PauseCaption, and Stop sets PlayCaption.
const QString PlayCaption = QStringLiteral("播放");
const QString PauseCaption = QStringLiteral("暂停");
// Arguments are the character, the stroke being shown and the total; ShowPosition uses TotalText
// when no stroke has begun.
const QString CountText = QStringLiteral("%1：第 %2 笔，共 %3 笔");
const QString TotalText = QStringLiteral("%1：共 %2 笔");
// LoadCells shows one of these two texts, and the file's own problem wins over a list of broken
// characters joined by 、.
const QString BrokenRowText = QStringLiteral("笔顺数据有误，无法显示：%1");
const QString NoFileText = QStringLiteral("%1。无法显示笔顺，其他功能不受影响。");

// Em units the brush travels per second at the middle speed, and the rest after a stroke.
constexpr double UnitsPerSecond = 900;
// TimerTick divides the rest by the speed factor; slider value 10 gives factor 2 and a 125 ms
// rest.
constexpr double RestMs = 250;
// The slider value that gives a speed factor of 1, since the factor is value / MiddleSpeed.
constexpr double MiddleSpeed = 5;
// A short stroke still takes a moment to draw.
constexpr double ShortestMedian = 250;

// Punctuation and blanks of an idiom (一不做，二不休) are passed over; every letter is drawn,
// or stands as text when the data lacks it.
bool isWritten(char32_t codePoint)
{
    // Han ideographs have the letter category and are kept; punctuation such as ， and blanks are
    // not.
    return QChar::isLetter(codePoint);
}

} // namespace

// Rebuilds m_cells with one cell per kept letter of name, in order; a cell gets a glyph only when
// the lookup is Found and fromData succeeds.
void TStrokesForm::LoadCells(const QString &name)
{
    m_cells.clear();
    QStringList broken; // characters whose row does not decode or cannot be drawn
    for (char32_t codePoint : name.toUcs4()) {
        if (!isWritten(codePoint))
            continue;
        // One code point, so a character beyond the BMP becomes its two-unit string as the lookup
        // key.
        const QString text = QString::fromUcs4(&codePoint, 1);
        const qstrokes::StrokeFile::Lookup lookup = m_file->Find(text);
        std::optional<StrokeGlyph> glyph;
        if (lookup.status == qstrokes::StrokeFile::Status::Found)
            glyph = StrokeGlyph::fromData(lookup.record.paths, lookup.record.medians);
        // A character counts as broken when any status other than NoData yields no glyph; it is
        // not listed while the file has a problem of its own, so a missing file does not name
        // every character.
        if (lookup.status != qstrokes::StrokeFile::Status::NoData && !glyph &&
            m_file->Problem().isEmpty())
            broken << text;
        // Every kept letter gets a cell, glyph or not, so cell indices follow the idiom's letters
        // and cells without data have no strokes.
        m_cells.append(CharacterCell::Make(text, std::move(glyph)));
    }
    // The file itself missing or unreadable says so once, whatever the characters.
    QString problem;
    if (!m_file->Problem().isEmpty())
        problem = NoFileText.arg(m_file->Problem());
    else if (!broken.isEmpty())
        problem = BrokenRowText.arg(broken.join(u'、'));
    LabelProblem->setText(problem);
    // The label takes no space when there is nothing to report.
    LabelProblem->setVisible(!problem.isEmpty());
}

void TStrokesForm::ShowIdiom(const QString &name)
{
    // The timer is stopped before m_cells is replaced, so no tick reads the old cells.
    Stop();
    m_idiom = name;
    LoadCells(name);
    QList<int> counts;
    for (const CharacterCell &cell : m_cells)
        counts << cell.StrokeCount();
    m_playback = StrokePlayback(counts);
    // Combo index 1 plays one character; any other index plays the whole idiom.
    m_playback.SetScope(ComboScope->currentIndex() == 1 ? StrokePlayback::Scope::Character
                                                        : StrokePlayback::Scope::Idiom);
    m_practices.clear();
    // An empty glyph for a cell without data keeps m_practices index for index with m_cells.
    for (const CharacterCell &cell : m_cells)
        m_practices.append(StrokePractice(cell.glyph.value_or(StrokeGlyph())));
    ShowPracticeCharacter(NextPracticeCharacter(0, 1));
    // Tells the layout that the board's size hint may have changed with the new cells.
    BoardDemo->updateGeometry();
    ShowPosition();
    Play();
}

void TStrokesForm::Play()
{
    // At the end, playback rewinds to the current character in Character scope, or to the first
    // character otherwise.
    if (m_playback.AtEnd())
        m_playback.SelectCharacter(m_playback.CurrentScope() == StrokePlayback::Scope::Character
                                       ? m_playback.Character()
                                       : 0);
    if (m_playback.AtEnd())
        return; // nothing in the idiom has strokes
    // A rest left from before a pause does not carry into the new run, and the clock restarts so
    // the first tick measures from now.
    m_restLeft = 0;
    m_clock.start();
    m_timer.start();
    // The first piece of the first stroke at once, not a frame later.
    TimerTick();
    ButtonPlay->setText(PauseCaption);
}

void TStrokesForm::Stop()
{
    m_timer.stop();
    ButtonPlay->setText(PlayCaption);
}

void TStrokesForm::TimerTick()
{
    // Milliseconds since the previous tick, at least 1, so the tick right after m_clock.start()
    // still moves the brush.
    const double elapsed = std::max<double>(double(m_clock.restart()), 1.0);
    if (m_restLeft > 0) {
        m_restLeft -= elapsed;
        return;
    }
    const double speed = SliderSpeed->value() / MiddleSpeed;
    const CharacterCell &cell = m_cells.at(m_playback.Character());
    // Clamped to the last stroke, since StrokesDone can equal the count at a character's end.
    const int stroke = std::min(m_playback.StrokesDone(), cell.StrokeCount() - 1);
    const double length =
        std::max(ShortestMedian, StrokeGeometry::length(cell.glyph->strokes.at(stroke).median));
    const int doneBefore = m_playback.StrokesDone();
    const int characterBefore = m_playback.Character();
    // The step is the fraction of the stroke covered this tick: at factor 1, 16 ms on a median of
    // 900 gives 900×16/1000/900 = 0.016; a median of 100 is raised to 250, giving 0.0576. When a
    // stroke or character is finished, a rest follows.
    if (!m_playback.Advance(UnitsPerSecond * speed * elapsed / 1000.0 / length)) {
        Stop();
    } else if (m_playback.StrokesDone() != doneBefore ||
               m_playback.Character() != characterBefore) {
        m_restLeft = RestMs / speed;
    }
    if (m_playback.AtEnd())
        Stop();
    ShowPosition();
}

void TStrokesForm::ShowPosition()
{
    BoardDemo->update();
    if (m_cells.isEmpty() || m_playback.StrokeCount(m_playback.Character()) == 0) {
        LabelCount->clear();
        return;
    }
    const int character = m_playback.Character();
    // The stroke in progress counts as shown: 2 done with progress 0.4 reads 第 3 笔, and 0 done
    // with no progress uses TotalText.
    const int shown = m_playback.StrokesDone() + (m_playback.Progress() > 0 ? 1 : 0);
    const QString text = m_cells.at(character).text;
    const int total = m_playback.StrokeCount(character);
    LabelCount->setText(shown == 0 ? TotalText.arg(text).arg(total)
                                   : CountText.arg(text).arg(shown).arg(total));
}

void TStrokesForm::ButtonPlayClick()
{
    if (IsPlaying())
        Stop();
    else
        Play();
}

void TStrokesForm::ButtonBackClick()
{
    // Stopping first keeps the timer from moving on from the stepped position; the label is
    // refreshed whether or not the step moved.
    Stop();
    (void)m_playback.StepBack();
    ShowPosition();
}

void TStrokesForm::ButtonForwardClick()
{
    Stop();
    (void)m_playback.StepForward();
    ShowPosition();
}

void TStrokesForm::ComboScopeChange()
{
    // Only the scope changes; a running demonstration is not restarted.
    m_playback.SetScope(ComboScope->currentIndex() == 1 ? StrokePlayback::Scope::Character
                                                        : StrokePlayback::Scope::Idiom);
}

void TStrokesForm::BoardDemoCharacterClick(int index)
{
    // The clicked character is selected and played from there.
    m_playback.SelectCharacter(index);
    Play();
}
