#include "core/StrokePlayback.h"
#include "platform/ui/EntryViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/support/TestCatalogue.h"
#include "tools/strokes/StrokeDataBuilder.h"
#include "ui/main/WinMain.h"
#include "ui/strokes/PracticeBoard.h"
#include "ui/strokes/StrokeBoard.h"
#include "ui/strokes/StrokesCommand.h"
#include "ui/strokes/WinStrokes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// The window 笔顺 as the user meets it: opened with Ctrl+B over the main window, played,
// stepped, stopped by a new entry, and written in 写一写; characters without data and a
// missing data file. The stroke data is made from the test's own fixture characters.
class StrokesWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm> m_window;

    TStrokesForm *openOn(const QString &name)
    {
        m_window->ShowEntry(name, QString(), QString(), QString(), QString());
        // The keys go to the main window, as the user presses them there.
        QApplication::setActiveWindow(m_window.get());
        QTest::keyClick(m_window.get(), Qt::Key_B, Qt::ControlModifier);
        return m_window->Strokes->Form();
    }

    void start(bool withData)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(m_dir->path());
        QVERIFY(!TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv")).isEmpty());
        if (withData) {
            const StrokeDataBuilder::Report report =
                StrokeDataBuilder::Build(qEnvironmentVariable("QUORVEL_FIXTURES") +
                                             QStringLiteral("/strokes/hanzi-writer-data"),
                                         m_dir->filePath(QStringLiteral("strokes")));
            QCOMPARE(report.error, QString());
        }
        m_window = std::make_unique<TMainForm>();
        QVERIFY(m_window->FormCreate());
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Quorvel"));
        qui::setAnswerSource([](const qui::MessageRequest &) { return QMessageBox::Ok; });
    }

    void cleanup()
    {
        m_window.reset();
        QDir::setCurrent(QDir::tempPath());
        m_dir.reset();
    }

    // 笔顺 is the menu's last item, after 成语接龙, enabled only with an entry shown.
    void contextMenu()
    {
        start(true);
        QMenu *menu = m_window->RichView->PopupMenuRC();
        QCOMPARE(menu->actions().last(), m_window->Strokes->miRCStrokes);
        QCOMPARE(m_window->Strokes->miRCStrokes->text(), QStringLiteral("笔顺"));
        m_window->RichView->Clear();
        Q_EMIT menu->aboutToShow();
        QVERIFY(!m_window->Strokes->miRCStrokes->isEnabled());
        QTest::keyClick(m_window.get(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!m_window->Strokes->Form()); // nothing shown, nothing to write
        m_window->ShowEntry(QStringLiteral("十口"), QString(), QString(), QString(), QString());
        Q_EMIT menu->aboutToShow();
        QVERIFY(m_window->Strokes->miRCStrokes->isEnabled());
        m_window->Strokes->miRCStrokes->trigger();
        QVERIFY(m_window->Strokes->Form());
        QVERIFY(m_window->Strokes->Form()->isVisible());
    }

    // Ctrl+B plays at once; the steps move a stroke at a time across characters, and the count
    // names the character's stroke; punctuation is passed over, a character without data shown.
    void playAndStep()
    {
        start(true);
        TStrokesForm *form = openOn(QStringLiteral("十，龘口"));
        QVERIFY(form);
        QVERIFY(form->IsPlaying());
        QVERIFY(form->Playback().Progress() > 0); // the first stroke began at once
        QCOMPARE(form->Cells().size(), 3);
        QVERIFY(!form->Cells().at(1).HasStrokes());
        QVERIFY(form->LabelProblem->isHidden());
        QCOMPARE(form->LabelCount->text(), QStringLiteral("十：第 1 笔，共 2 笔"));

        form->ButtonForward->click(); // completes the stroke begun
        QVERIFY(!form->IsPlaying());
        QCOMPARE(form->LabelCount->text(), QStringLiteral("十：第 1 笔，共 2 笔"));
        form->ButtonForward->click();
        form->ButtonForward->click();
        QCOMPARE(form->LabelCount->text(), QStringLiteral("口：第 1 笔，共 3 笔"));
        form->ButtonBack->click();
        QCOMPARE(form->LabelCount->text(), QStringLiteral("口：共 3 笔"));
        form->ButtonBack->click();
        QCOMPARE(form->LabelCount->text(), QStringLiteral("十：第 1 笔，共 2 笔"));

        // Played to the end, then the whole idiom is written.
        form->SliderSpeed->setValue(form->SliderSpeed->maximum());
        form->Play();
        QTRY_VERIFY_WITH_TIMEOUT(!form->IsPlaying(), 20000);
        QVERIFY(form->Playback().AtEnd());
        QCOMPARE(form->LabelCount->text(), QStringLiteral("口：第 3 笔，共 3 笔"));

        // One character at a time: a click on 口 plays 口 alone.
        form->ComboScope->setCurrentIndex(1);
        form->BoardDemoCharacterClick(2);
        QVERIFY(form->IsPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!form->IsPlaying(), 20000);
        QCOMPARE(form->Playback().Character(), 2);
    }

    // What a stroke written looks like: the text colour inside the stroke, the light outline
    // before, the paper outside it.
    void drawsStrokes()
    {
        start(true);
        TStrokesForm *form = openOn(QStringLiteral("一"));
        QVERIFY(form);
        form->Stop();
        form->resize(700, 500);
        QApplication::processEvents();
        const QRectF cell = form->BoardDemo->CellRects().first();
        // The middle of the stroke: em (500, 900 - 380), and a point far above it.
        const double scale = cell.width() / 1024;
        const QPoint inside = (cell.topLeft() + QPointF(500, 520) * scale).toPoint();
        const QPoint outside = (cell.topLeft() + QPointF(300, 150) * scale).toPoint();
        const QPalette palette = form->BoardDemo->palette();
        QImage before = form->BoardDemo->grab().toImage();
        const qreal ratio = before.devicePixelRatio();
        QVERIFY(before.pixelColor(inside * ratio) != palette.color(QPalette::Text));
        QVERIFY(before.pixelColor(inside * ratio) != palette.color(QPalette::Base));
        form->ButtonForward->click();
        const QImage after = form->BoardDemo->grab().toImage();
        QCOMPARE(after.pixelColor(inside * ratio), palette.color(QPalette::Text));
        QCOMPARE(after.pixelColor(outside * ratio), palette.color(QPalette::Base));
    }

    // A new entry stops the demonstration; closing stops it; Ctrl+B again shows the window with
    // the entry now shown.
    void stopsAndShowsAgain()
    {
        start(true);
        TStrokesForm *form = openOn(QStringLiteral("十"));
        QVERIFY(form->IsPlaying());
        m_window->ShowEntry(QStringLiteral("口"), QString(), QString(), QString(), QString());
        QVERIFY(!form->IsPlaying());
        QCOMPARE(form->Idiom(), QStringLiteral("十"));
        QTest::keyClick(m_window.get(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(m_window->Strokes->Form(), form);
        QCOMPARE(form->Idiom(), QStringLiteral("口"));
        QVERIFY(form->IsPlaying());
        form->close();
        QTRY_VERIFY(!m_window->Strokes->Form());
        form = openOn(QStringLiteral("口"));
        QVERIFY(form && form->isVisible());
    }

    // Without the data file the window says so and shows the characters as text.
    void missingDataFile()
    {
        start(false);
        TStrokesForm *form = openOn(QStringLiteral("十口"));
        QVERIFY(form);
        QVERIFY(!form->LabelProblem->isHidden());
        QVERIFY(form->LabelProblem->text().contains(QStringLiteral("找不到笔顺数据")));
        QVERIFY(!form->IsPlaying());
        QCOMPARE(form->Cells().size(), 2);
        QVERIFY(!form->Cells().at(0).HasStrokes());
        form->ButtonForward->click(); // nothing to step, nothing breaks
        form->ButtonPlay->click();
        QVERIFY(!form->IsPlaying());
    }

    // 写一写: a stroke drawn along the median is accepted, one drawn backwards is not; three
    // misses hint the stroke; the result per character counts the strokes right at first try.
    void practice()
    {
        start(true);
        TStrokesForm *form = openOn(QStringLiteral("十龘"));
        QVERIFY(form);
        form->Stop();
        form->Tabs->setCurrentIndex(1);
        form->resize(700, 500);
        QApplication::processEvents();
        PracticeBoard *board = form->BoardPractice;
        auto draw = [board](QPointF fromEm, QPointF toEm) {
            const QRectF cell = board->CellRect();
            const double scale = cell.width() / 1024;
            const QPoint from = (cell.topLeft() + fromEm * scale).toPoint();
            const QPoint to = (cell.topLeft() + toEm * scale).toPoint();
            QTest::mousePress(board, Qt::LeftButton, {}, from);
            for (int i = 1; i <= 10; ++i)
                QTest::mouseMove(board, from + (to - from) * i / 10);
            QTest::mouseRelease(board, Qt::LeftButton, {}, to);
        };
        // 十's first stroke runs left to right at y = 900 - 400.
        draw({110, 500}, {890, 500});
        QVERIFY(form->LabelPractice->text().startsWith(QStringLiteral("写“十”：第 2 笔，共 2 笔")));
        for (int miss = 0; miss < 3; ++miss)
            draw({500, 940}, {500, 110}); // the second stroke, from its end to its start
        QVERIFY(form->LabelPractice->text().contains(QStringLiteral("方向反了")));
        QVERIFY(form->LabelPractice->text().contains(QStringLiteral("已提示")));
        draw({500, 110}, {500, 940});
        QVERIFY(form->LabelPractice->text().startsWith(QStringLiteral("“十”写完了：2 笔中 1 笔")));
        QVERIFY(form->LabelResults->text().contains(QStringLiteral("十　1/2")));
        QVERIFY(form->LabelResults->text().contains(QStringLiteral("龘　无笔顺数据")));
        QVERIFY(!form->ButtonNextCharacter->isEnabled()); // 龘 has nothing to write
        form->ButtonRewrite->click();
        QVERIFY(form->LabelResults->text().contains(QStringLiteral("十　未写完")));
    }
};

QTEST_MAIN(StrokesWindowTest)
#include "tst_strokesWindow.moc"
