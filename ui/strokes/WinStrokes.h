#pragma once

#include "core/StrokePlayback.h"
#include "core/StrokePractice.h"
#include "ui/strokes/GlyphPainter.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

class PracticeBoard;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class StrokeBoard;

namespace qstrokes {
class StrokeFile;
} // namespace qstrokes

// The window 笔顺. The tab 演示 writes the idiom's characters stroke by stroke in 田字格, each
// stroke laid down along its median as a brush would; play and pause, a stroke back or forward,
// one character or the whole idiom, the speed, and which stroke of how many. The tab 写一写
// lets the learner write each character, checking every stroke against the stroke due.
// Characters without stroke data stand as text with 无笔顺数据; a missing or unreadable data
// file is said in the window.
class TStrokesForm : public QWidget
{
    Q_OBJECT
public:
    // The folders to look for the stroke data in, the first that holds it used.
    explicit TStrokesForm(const QStringList &dataFolders, QWidget *parent = nullptr);
    ~TStrokesForm() override;

    // Shows the idiom's characters, none written yet, and starts the demonstration.
    void ShowIdiom(const QString &name);
    void Play();
    void Stop();
    [[nodiscard]] bool IsPlaying() const { return m_timer.isActive(); }
    [[nodiscard]] const QString &Idiom() const { return m_idiom; }
    [[nodiscard]] const QList<CharacterCell> &Cells() const { return m_cells; }
    [[nodiscard]] const StrokePlayback &Playback() const { return m_playback; }

    // Event handlers of the tab 演示.
    void ButtonPlayClick();
    void ButtonBackClick();
    void ButtonForwardClick();
    void ComboScopeChange();
    void BoardDemoCharacterClick(int index);
    // Event handlers of the tab 写一写.
    void ButtonPriorCharacterClick();
    void ButtonNextCharacterClick();
    void ButtonRewriteClick();
    void BoardPracticeStrokeJudged(StrokeCheck::Verdict verdict);

    // Window parts.
    QTabWidget *Tabs = nullptr;
    QLabel *LabelProblem = nullptr; // the data file missing or unreadable
    StrokeBoard *BoardDemo = nullptr;
    QPushButton *ButtonPlay = nullptr;
    QPushButton *ButtonBack = nullptr;
    QPushButton *ButtonForward = nullptr;
    QComboBox *ComboScope = nullptr;
    QSlider *SliderSpeed = nullptr;
    QLabel *LabelCount = nullptr;
    PracticeBoard *BoardPractice = nullptr;
    QPushButton *ButtonPriorCharacter = nullptr;
    QPushButton *ButtonNextCharacter = nullptr;
    QPushButton *ButtonRewrite = nullptr;
    QLabel *LabelPractice = nullptr;
    QLabel *LabelResults = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *createDemoTab();
    QWidget *createPracticeTab();
    void LoadCells(const QString &name);
    void TimerTick();
    void ShowPosition();
    void ShowPracticeCharacter(int index);
    void ShowResults();
    [[nodiscard]] int NextPracticeCharacter(int from, int step) const;

    std::unique_ptr<qstrokes::StrokeFile> m_file;
    QString m_idiom;
    QList<CharacterCell> m_cells;
    StrokePlayback m_playback;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_restLeft = 0;             // milliseconds to wait before the next stroke
    QList<StrokePractice> m_practices; // one per cell
    int m_practiceCharacter = -1;
};
