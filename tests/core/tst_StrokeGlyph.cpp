/*
 * Tests three things. SvgPathData::parse reads absolute M, L, Q, C and Z path text into
 * PathCommand lists, or refuses the whole text. StrokeGlyph::fromData pairs one parsed outline
 * with one median per stroke and flips y into the program's coordinates. The StrokeGeometry
 * helpers measure a polyline, cut its leading part and find a point's distance to it.
 */
#include "core/StrokeGlyph.h"
#include "core/SvgPathData.h"

#include <QLineF>
#include <QTest>

namespace {

// Fills points from index 0 in the order given. Unused slots keep their default values, so
// expected and parsed commands compare equal slot by slot.
PathCommand command(PathCommand::Kind kind, std::initializer_list<QPointF> points)
{
    PathCommand made;
    made.kind = kind;
    size_t i = 0;
    for (const QPointF &point : points)
        made.points[i++] = point;
    return made;
}

} // namespace

// Lets a command list serve as a data column type.
Q_DECLARE_METATYPE(QList<PathCommand>)

// The path data of the stroke outlines, read into plain commands, and the flip into the
// program's coordinates.
class StrokeGlyphTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<PathCommand>>("expected");
        const auto M = PathCommand::Move;
        const auto L = PathCommand::Line;
        const auto Q = PathCommand::Quad;
        const auto C = PathCommand::Cubic;
        const auto Z = PathCommand::Close;
        // A Quad carries its control point, then its end point. Close carries no point.
        QTest::newRow("as the data writes it")
            << "M 518 382 Q 572 385 623 389 L 480 434 Z"
            << QList<PathCommand>{command(M, {{518, 382}}), command(Q, {{572, 385}, {623, 389}}),
                                  command(L, {{480, 434}}), command(Z, {})};
        QTest::newRow("cubic, negative and decimal numbers")
            << "M 420.5 -5 C 1 2 3 4 5 6 Z"
            << QList<PathCommand>{command(M, {{420.5, -5}}), command(C, {{1, 2}, {3, 4}, {5, 6}}),
                                  command(Z, {})};
        // Numbers may touch the letters and be split by commas. The second pair after L repeats L,
        // and a lower-case z is taken as close.
        QTest::newRow("commas, no blanks, repeated command")
            << "M1,2L3,4 5,6Q7,8,9,10z"
            << QList<PathCommand>{command(M, {{1, 2}}), command(L, {{3, 4}}), command(L, {{5, 6}}),
                                  command(Q, {{7, 8}, {9, 10}}), command(Z, {})};
        // Extra pairs after M are read as lines, not further moves.
        QTest::newRow("pairs after a move are lines")
            << "M 1 2 3 4" << QList<PathCommand>{command(M, {{1, 2}}), command(L, {{3, 4}})};
        // Exponents work in either case: 1e2 gives 100 and -2.5E1 gives -25.
        QTest::newRow("exponent") << "M 1e2 -2.5E1" << QList<PathCommand>{command(M, {{100, -25}})};
        // A move after Z starts a second outline in the same list.
        QTest::newRow("two outlines")
            << "M 0 0 L 1 1 Z M 5 5 L 6 6 Z"
            << QList<PathCommand>{command(M, {{0, 0}}), command(L, {{1, 1}}), command(Z, {}),
                                  command(M, {{5, 5}}), command(L, {{6, 6}}), command(Z, {})};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QList<PathCommand>, expected);
        // A refused text gives an empty optional rather than a partial list.
        const std::optional<QList<PathCommand>> parsed = SvgPathData::parse(text);
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
    }

    // What is no path of the data's commands is refused whole, never drawn half.
    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("no move first") << "L 1 2";
        // The lower-case l is refused even though z is accepted as close.
        QTest::newRow("relative command") << "M 1 2 l 3 4";
        QTest::newRow("arc") << "M 1 2 A 1 1 0 0 1 3 4";
        // Q needs two pairs, so a third number alone fails.
        QTest::newRow("number missing") << "M 1 2 Q 3 4 5";
        QTest::newRow("odd number") << "M 1 2 L 3";
        QTest::newRow("number after close") << "M 1 2 Z 3 4";
        QTest::newRow("not a number") << "M 1 x";
        QTest::newRow("numbers first") << "1 2 M 3 4";
    }
    void refused()
    {
        QFETCH(QString, text);
        QVERIFY(!SvgPathData::parse(text));
    }

    // y' = 900 - y on every point of the outline and the median; x stays.
    void flip()
    {
        // With y' = 900 - y, a y of -124 gives 1024, so flipped values can exceed 900.
        QCOMPARE(StrokeGlyph::flipped({100, 900}), QPointF(100, 0));
        QCOMPARE(StrokeGlyph::flipped({0, 0}), QPointF(0, 900));
        QCOMPARE(StrokeGlyph::flipped({50, -124}), QPointF(50, 1024));
        // One path string and one median per stroke.
        const std::optional<StrokeGlyph> glyph = StrokeGlyph::fromData(
            {QStringLiteral("M 100 800 Q 200 700 300 600 Z")}, {{{110, 790}, {290, 610}}});
        QVERIFY(glyph);
        const StrokeGlyph::Stroke &stroke = glyph->strokes.first();
        // M 100 800 becomes (100, 100). The Q control at y 700 becomes 200, and its end at y 600
        // becomes 300.
        QCOMPARE(stroke.outline.at(0).points[0], QPointF(100, 100));
        QCOMPARE(stroke.outline.at(1).points[0], QPointF(200, 200));
        QCOMPARE(stroke.outline.at(1).points[1], QPointF(300, 300));
        QCOMPARE(stroke.median, QList<QPointF>({{110, 110}, {290, 290}}));
    }

    void fromDataRefusesWhatCannotBeDrawn()
    {
        const QString path = QStringLiteral("M 0 0 L 1 1 Z");
        // No strokes, two outlines with one median, a one-point median, and an outline that fails
        // to parse all refuse the whole glyph.
        QVERIFY(!StrokeGlyph::fromData({}, {}));
        QVERIFY(!StrokeGlyph::fromData({path, path}, {{{0, 0}, {1, 1}}}));
        QVERIFY(!StrokeGlyph::fromData({path}, {{{0, 0}}}));
        QVERIFY(!StrokeGlyph::fromData({QStringLiteral("M 0")}, {{{0, 0}, {1, 1}}}));
    }

    void leadingPart()
    {
        const QList<QPointF> line{{0, 0}, {100, 0}, {100, 100}};
        // The length is the sum of the segments: 100 + 100.
        QCOMPARE(StrokeGeometry::length(line), 200.0);
        // A quarter of 200 is 50, which ends partway along the first segment at the new point (50,
        // 0).
        QCOMPARE(StrokeGeometry::leadingPart(line, 0.25), QList<QPointF>({{0, 0}, {50, 0}}));
        // Three quarters is 150: the whole first segment, then 50 up the second, ending at (100,
        // 50).
        QCOMPARE(StrokeGeometry::leadingPart(line, 0.75),
                 QList<QPointF>({{0, 0}, {100, 0}, {100, 50}}));
        // A fraction above 1 gives the whole line, ending at its last point.
        QCOMPARE(StrokeGeometry::leadingPart(line, 2).last(), QPointF(100, 100));
        // (50, 30) lies 30 above the first segment, its nearest part.
        QCOMPARE(StrokeGeometry::distanceTo(line, {50, 30}), 30.0);
        // (130, 150) lies past the end, so the nearest point is the endpoint (100, 100).
        QCOMPARE(StrokeGeometry::distanceTo(line, {130, 150}), QLineF(130, 150, 100, 100).length());
    }
};

QTEST_GUILESS_MAIN(StrokeGlyphTest)
#include "tst_StrokeGlyph.moc"
