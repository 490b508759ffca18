#include "core/StrokeCheck.h"
#include "core/StrokePlayback.h"
#include "core/StrokePractice.h"

#include <QTest>

namespace {

using Verdict = StrokeCheck::Verdict;

// A long horizontal stroke, a short dot and a hook, as medians in em coordinates (y down).
const QList<QPointF> Long{{110, 520}, {500, 510}, {890, 520}};
const QList<QPointF> Dot{{480, 200}, {530, 260}};
const QList<QPointF> Hook{{500, 100}, {500, 800}, {440, 760}};

QList<QPointF> shifted(const QList<QPointF> &line, QPointF by)
{
    QList<QPointF> moved;
    for (const QPointF &point : line)
        moved << point + by;
    return moved;
}

QList<QPointF> reversed(QList<QPointF> line)
{
    std::reverse(line.begin(), line.end());
    return line;
}

// A line drawn by hand: many points, each a little off the way.
QList<QPointF> wobbly(const QList<QPointF> &line, double amplitude)
{
    QList<QPointF> drawn = StrokeCheck::resampled(line, 40);
    for (qsizetype i = 0; i < drawn.size(); ++i)
        drawn[i] += QPointF(0, (i % 2 ? amplitude : -amplitude));
    return drawn;
}

} // namespace

Q_DECLARE_METATYPE(QList<QPointF>)
Q_DECLARE_METATYPE(StrokeCheck::Verdict)

// The practice's check of a stroke drawn against the stroke due, the practice counting and
// hinting, and the demonstration's stepping.
class StrokeCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void check_data()
    {
        QTest::addColumn<QList<QPointF>>("median");
        QTest::addColumn<QList<QPointF>>("drawn");
        QTest::addColumn<Verdict>("verdict");
        QTest::newRow("right") << Long << Long << Verdict::Accepted;
        QTest::newRow("right by hand") << Long << wobbly(Long, 5) << Verdict::Accepted;
        QTest::newRow("right, a little low") << Long << shifted(Long, {0, 60}) << Verdict::Accepted;
        QTest::newRow("hook right") << Hook << wobbly(Hook, 5) << Verdict::Accepted;
        QTest::newRow("dot right")
            << Dot << QList<QPointF>{{485, 205}, {525, 250}} << Verdict::Accepted;
        QTest::newRow("reversed") << Long << reversed(Long) << Verdict::Reversed;
        QTest::newRow("hook reversed") << Hook << reversed(Hook) << Verdict::Reversed;
        QTest::newRow("dot reversed") << Dot << reversed(Dot) << Verdict::Reversed;
        QTest::newRow("too short: a third")
            << Long << QList<QPointF>{{110, 520}, {370, 515}} << Verdict::TooShort;
        QTest::newRow("too short: a click")
            << Long << QList<QPointF>{{110, 520}} << Verdict::TooShort;
        QTest::newRow("too long: scribbled along it")
            << Long << wobbly(Long, 60) << Verdict::TooLong;
        QTest::newRow("wrong direction: back and forth")
            << Long << QList<QPointF>{{110, 520}, {890, 520}, {300, 520}, {890, 520}}
            << Verdict::WrongDirection;
        QTest::newRow("elsewhere: far below")
            << Long << shifted(Long, {0, 300}) << Verdict::Elsewhere;
        QTest::newRow("elsewhere: across")
            << Long << QList<QPointF>{{500, 0}, {500, 1000}} << Verdict::Elsewhere;
        QTest::newRow("dot elsewhere") << Dot << shifted(Dot, {300, 300}) << Verdict::Elsewhere;
        // The same error is forgiven on a long stroke and not on a dot: the tolerance scales.
        QTest::newRow("long stroke, 100 off")
            << Long << shifted(Long, {0, 100}) << Verdict::Accepted;
        QTest::newRow("dot, 100 off") << Dot << shifted(Dot, {100, 0}) << Verdict::Elsewhere;
    }
    void check()
    {
        QFETCH(QList<QPointF>, median);
        QFETCH(QList<QPointF>, drawn);
        QFETCH(Verdict, verdict);
        QCOMPARE(StrokeCheck::check(drawn, median), verdict);
    }

    // Three misses hint the stroke due; only strokes right at the first try count.
    void practice()
    {
        StrokeGlyph glyph;
        glyph.strokes = {{{}, Long}, {{}, Hook}};
        StrokePractice practice(glyph);
        QCOMPARE(practice.Submit(Long), Verdict::Accepted);
        QCOMPARE(practice.Due(), 1);
        for (int miss = 1; miss <= StrokePractice::MissesBeforeHint; ++miss) {
            QVERIFY(!practice.HintDue());
            QCOMPARE(practice.Submit(Long), Verdict::Elsewhere); // the first stroke again
        }
        QVERIFY(practice.HintDue());
        QCOMPARE(practice.Submit(Hook), Verdict::Accepted);
        QVERIFY(practice.Complete());
        QVERIFY(!practice.HintDue());
        QCOMPARE(practice.RightFirstTime(), 1);
        practice.Restart();
        QCOMPARE(practice.Due(), 0);
        QCOMPARE(practice.RightFirstTime(), 0);
    }

    // The whole idiom runs on through its characters, passing one without data; one character
    // stops at its end; a step back crosses into the character before.
    void playback()
    {
        StrokePlayback playback({2, 0, 1});
        QCOMPARE(playback.Character(), 0);
        QVERIFY(playback.Advance(0.5));
        QCOMPARE(playback.Progress(), 0.5);
        QVERIFY(playback.StepForward());
        QCOMPARE(playback.StrokesDone(), 1);
        QCOMPARE(playback.Progress(), 0.0);
        QVERIFY(playback.StepForward());
        QVERIFY(!playback.AtEnd());
        QVERIFY(playback.StepForward());
        QCOMPARE(playback.Character(), 2);
        QCOMPARE(playback.StrokesDoneOf(0), 2);
        QCOMPARE(playback.StrokesDoneOf(1), 0);
        QVERIFY(playback.AtEnd());
        QVERIFY(!playback.StepForward());
        QVERIFY(playback.StepBack());
        QVERIFY(playback.StepBack());
        QCOMPARE(playback.Character(), 0);
        QCOMPARE(playback.StrokesDone(), 1);

        playback.SetScope(StrokePlayback::Scope::Character);
        playback.SelectCharacter(0);
        QVERIFY(playback.StepForward());
        QVERIFY(playback.StepForward());
        QVERIFY(playback.AtEnd());
        QCOMPARE(playback.Character(), 0);
        playback.SelectCharacter(1); // no data: the next character that has some
        QCOMPARE(playback.Character(), 2);

        StrokePlayback nothing({0, 0});
        QVERIFY(nothing.AtEnd());
        QVERIFY(!nothing.StepForward());
        QVERIFY(!nothing.StepBack());
    }
};

QTEST_GUILESS_MAIN(StrokeCheckTest)
#include "tst_StrokeCheck.moc"
