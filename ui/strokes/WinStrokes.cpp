/*
 * Builds the 笔顺 window: a demonstration tab with playback controls around a StrokeBoard, a
 * practice tab around a PracticeBoard, and above them a problem label kept hidden until needed. A
 * timer firing every 16 ms, about 62 times a second, drives TimerTick. The demonstration board
 * reads the form's own cell list and playback by reference, so those members must outlive it.
 * Closing the window stops first.
 */
#include "ui/strokes/WinStrokes.h"

#include "platform/strokes/StrokeFile.h"
#include "resources/QuorvelImages.h"
#include "ui/dialogs/DialogLook.h"
#include "ui/strokes/PracticeBoard.h"
#include "ui/strokes/StrokeBoard.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString PauseCaption = QStringLiteral("暂停");
constexpr int FrameMs = 16;
constexpr int DefaultSpeed = 5;
constexpr int SideColumnWidth = 220;

} // namespace

TStrokesForm::TStrokesForm(const QStringList &dataFolders, QWidget *parent)
    : QWidget(parent, Qt::Window), m_file(std::make_unique<qstrokes::StrokeFile>(dataFolders))
{
    setWindowTitle(QStringLiteral("笔顺"));
    setWindowIcon(QuorvelImages::windowIcon());
    DialogLook::apply(this);
    Tabs = new QTabWidget(this);
    Tabs->addTab(createDemoTab(), QStringLiteral("演示"));
    Tabs->addTab(createPracticeTab(), QStringLiteral("写一写"));
    LabelProblem = new QLabel(this);
    LabelProblem->setWordWrap(true);
    LabelProblem->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelProblem);
    layout->addWidget(Tabs, 1);
    m_timer.setInterval(FrameMs);
    connect(&m_timer, &QTimer::timeout, this, &TStrokesForm::TimerTick);
    resize(760, 440);
}

// Defined here, where StrokeFile is a complete type, as the unique_ptr's deleter needs.
TStrokesForm::~TStrokesForm() = default;

QWidget *TStrokesForm::createDemoTab()
{
    auto *tab = new QWidget;
    // The board gets m_cells and m_playback before they hold anything; it sees their later
    // contents through the references.
    BoardDemo = new StrokeBoard(m_cells, m_playback, tab);
    ButtonPlay = new QPushButton(PauseCaption, tab);
    ButtonBack = new QPushButton(QStringLiteral("上一笔"), tab);
    ButtonForward = new QPushButton(QStringLiteral("下一笔"), tab);
    ComboScope = new QComboBox(tab);
    // Index 0 plays the whole idiom, index 1 one character at a time.
    ComboScope->addItems({QStringLiteral("整个成语"), QStringLiteral("逐字")});
    SliderSpeed = new QSlider(Qt::Horizontal, tab);
    // Speed runs from 1 to 10 and starts at 5.
    SliderSpeed->setRange(1, 10);
    SliderSpeed->setValue(DefaultSpeed);
    SliderSpeed->setMaximumWidth(120);
    LabelCount = new QLabel(tab);
    auto *controls = new QHBoxLayout;
    // The casts give the braced list a single element type so the loop can take it.
    for (QWidget *part :
         {static_cast<QWidget *>(ButtonPlay), static_cast<QWidget *>(ButtonBack),
          static_cast<QWidget *>(ButtonForward), static_cast<QWidget *>(ComboScope)})
        controls->addWidget(part);
    controls->addWidget(new QLabel(QStringLiteral("速度"), tab));
    controls->addWidget(SliderSpeed);
    // The stretch pushes the stroke count to the right end of the row.
    controls->addStretch(1);
    controls->addWidget(LabelCount);
    auto *column = new QVBoxLayout(tab);
    column->addWidget(BoardDemo, 1);
    column->addLayout(controls);
    connect(ButtonPlay, &QPushButton::clicked, this, &TStrokesForm::ButtonPlayClick);
    connect(ButtonBack, &QPushButton::clicked, this, &TStrokesForm::ButtonBackClick);
    connect(ButtonForward, &QPushButton::clicked, this, &TStrokesForm::ButtonForwardClick);
    connect(ComboScope, &QComboBox::currentIndexChanged, this, &TStrokesForm::ComboScopeChange);
    connect(BoardDemo, &StrokeBoard::characterClicked, this,
            &TStrokesForm::BoardDemoCharacterClick);
    return tab;
}

QWidget *TStrokesForm::createPracticeTab()
{
    auto *tab = new QWidget;
    BoardPractice = new PracticeBoard(tab);
    ButtonPriorCharacter = new QPushButton(QStringLiteral("上一字"), tab);
    ButtonNextCharacter = new QPushButton(QStringLiteral("下一字"), tab);
    ButtonRewrite = new QPushButton(QStringLiteral("重写"), tab);
    LabelPractice = new QLabel(tab);
    LabelPractice->setWordWrap(true);
    LabelResults = new QLabel(tab);
    LabelResults->setWordWrap(true);
    // A column of fixed width, so that a long message wraps instead of moving the square.
    auto *sideColumn = new QWidget(tab);
    sideColumn->setFixedWidth(SideColumnWidth);
    auto *side = new QVBoxLayout(sideColumn);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(ButtonPriorCharacter);
    side->addWidget(ButtonNextCharacter);
    side->addWidget(ButtonRewrite);
    side->addSpacing(12);
    side->addWidget(LabelPractice);
    side->addWidget(LabelResults);
    side->addStretch(1);
    auto *row = new QHBoxLayout(tab);
    // The square takes the spare width; the side column keeps its fixed width.
    row->addWidget(BoardPractice, 1);
    row->addWidget(sideColumn);
    connect(ButtonPriorCharacter, &QPushButton::clicked, this,
            &TStrokesForm::ButtonPriorCharacterClick);
    connect(ButtonNextCharacter, &QPushButton::clicked, this,
            &TStrokesForm::ButtonNextCharacterClick);
    connect(ButtonRewrite, &QPushButton::clicked, this, &TStrokesForm::ButtonRewriteClick);
    connect(BoardPractice, &PracticeBoard::strokeJudged, this,
            &TStrokesForm::BoardPracticeStrokeJudged);
    return tab;
}

void TStrokesForm::closeEvent(QCloseEvent *event)
{
    // Stops the playback before the base handler closes the window.
    Stop();
    QWidget::closeEvent(event);
}
