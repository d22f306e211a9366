// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator.h"
#include "graphframe.h"
#include "graphmode.h"
#include "graphtasks.h"
#include "scorecalltext.h"

#include <QSet>
#include <QTest>

using quimbel::GraphFrame;
using quimbel::graphs::GraphMode;
using quimbel::scoreboard::ScoreCall;

// Checks the arithmetic behind the graph exercises without opening a window: unit-to-pixel
// mapping, captions, the judging of clicks and typed answers, and the drawing of random tasks.
// QTest runs the private slots in declared order; where a slot has a _data partner, that runs
// first and its rows feed the slot one at a time through QFETCH. The window frame has its origin
// at 300/270 and 50 pixels per unit, so expected pixels follow from column = 300 + 50x and row =
// 270 - 50y. The slots share no members; the state that outlasts a call is the shared random
// generator, which the drawing test seeds itself. The declaration here lets GraphMode serve as a
// data column.
Q_DECLARE_METATYPE(GraphMode)

class GraphTasksTest : public QObject {
    Q_OBJECT

private slots:
    void windowFrameMapsBothWays();
    void halfUnitsRoundToEvenPixels();
    void functionTermCaption_data();
    void functionTermCaption();
    void graphRowAtTheEdgesOfTheRange_data();
    void graphRowAtTheEdgesOfTheRange();
    void clickedPointsThatAreRight_data();
    void clickedPointsThatAreRight();
    void clickedPointsThatAreWrong_data();
    void clickedPointsThatAreWrong();
    void typedAnswersThatAreRight_data();
    void typedAnswersThatAreRight();
    void typedAnswersThatAreWrong_data();
    void typedAnswersThatAreWrong();
    void verdictTexts();
    void windowFrameKeepsItsRange();
    void tasksAreDrawnInTheirRanges();
    void windowCaptionOfEachMode_data();
    void windowCaptionOfEachMode();
    void clickedPointsAreJudgedAndCounted_data();
    void clickedPointsAreJudgedAndCounted();
    void typedEquationIsJudgedAndCounted_data();
    void typedEquationIsJudgedAndCounted();

private:
    // Kept out of the slots section because QTest would run a private slot without arguments as a
    // test of its own.
    static void addPointColumns();
};

void GraphTasksTest::windowFrameMapsBothWays()
{
    const GraphFrame frame = GraphFrame::graphWindow();
    QCOMPARE(frame.originColumn(), 300);
    QCOMPARE(frame.originRow(), 270);
    // Rows grow downwards while y grows upwards, so the two axes differ in sign: column(-5) = 300
    // - 250 = 50, but row(-5) = 270 + 250 = 520.
    QCOMPARE(frame.column(qint64{-5}), 50);
    QCOMPARE(frame.column(qint64{5}), 550);
    QCOMPARE(frame.row(qint64{5}), 20);
    QCOMPARE(frame.row(qint64{-5}), 520);
    QCOMPARE(frame.x(550), 5.0);
    QCOMPARE(frame.y(520), -5.0);
    QCOMPARE(frame.x(325), 0.5);
    // The stored points before any click.
    QCOMPARE(frame.x(0), -6.0);
    // The top edge lies 270 pixels above the origin, and 270 / 50 = 5.4, which is beyond the
    // highest labelled value of 5.
    QCOMPARE(frame.y(0), 5.4);
    // Going to pixels and back must lose nothing for whole units. QCOMPARE allows doubles a
    // tolerance relative to their size, so at 0 the result has to be exactly 0.
    for (qint64 value = -5; value <= 5; ++value) {
        QCOMPARE(frame.x(frame.column(value)), static_cast<double>(value));
        QCOMPARE(frame.y(frame.row(value)), static_cast<double>(value));
    }
}

// Pins the rounding rule for ties: a value halfway between two pixels goes to the even one.
// Rounding halves up would turn 32.5 into 33 and shift drawn marks by a pixel.
void GraphTasksTest::halfUnitsRoundToEvenPixels()
{
    // 25 pixels per unit puts half units on x.5 pixels.
    const GraphFrame frame = GraphFrame::forBounds(-1, 1, 25);
    // The margins match those of the window frame, 50 pixels left of the lowest x and 20 above the
    // highest y: 50 + 25 = 75 and 20 + 25 = 45.
    QCOMPARE(frame.originColumn(), 75);
    QCOMPARE(frame.originRow(), 45);
    QCOMPARE(frame.nearestRow(0.5), 32);   // 32.5
    QCOMPARE(frame.nearestRow(-0.5), 58);  // 57.5
    QCOMPARE(frame.nearestColumn(-0.5), 62); // 62.5
    QCOMPARE(frame.nearestColumn(0.5), 88);  // 87.5
}

// Covers the special spellings: a slope of 1 or -1 drops its digit, an intercept of 0 is left out,
// and a negative intercept is written as a minus sign and its absolute value.
void GraphTasksTest::functionTermCaption_data()
{
    QTest::addColumn<qint32>("slope");
    QTest::addColumn<qint32>("intercept");
    QTest::addColumn<QString>("caption");
    QTest::addRow("-3x + 4") << -3 << 4 << "y(x) = -3x + 4";
    QTest::addRow("2x - 1") << 2 << -1 << "y(x) = 2x - 1";
    QTest::addRow("-5x - 5") << -5 << -5 << "y(x) = -5x - 5";
    QTest::addRow("4x") << 4 << 0 << "y(x) = 4x";
    QTest::addRow("x") << 1 << 0 << "y(x) = x";
    QTest::addRow("x + 4") << 1 << 4 << "y(x) = x + 4";
    QTest::addRow("-x") << -1 << 0 << "y(x) = -x";
    QTest::addRow("-x - 5") << -1 << -5 << "y(x) = -x - 5";
    // With slope 0 the x term vanishes but the intercept keeps its leading blank, so two blanks
    // follow the equals sign. The caption is expected in exactly this form, and the window tests
    // rely on it too.
    QTest::addRow("slope 0, + 3") << 0 << 3 << "y(x) =  + 3";
    QTest::addRow("slope 0, - 2") << 0 << -2 << "y(x) =  - 2";
    QTest::addRow("slope 0, 0") << 0 << 0 << "y(x) = ";
}

void GraphTasksTest::functionTermCaption()
{
    QFETCH(qint32, slope);
    QFETCH(qint32, intercept);
    QFETCH(QString, caption);
    QCOMPARE(quimbel::functionTermCaption(slope, intercept), caption);
}

// The expected rows may lie far outside the window, since the function is not meant to clamp them.
// The row columns are qint64 and the values are wrapped to match, because QTest insists that a
// streamed value has the column's type.
void GraphTasksTest::graphRowAtTheEdgesOfTheRange_data()
{
    QTest::addColumn<qint32>("slope");
    QTest::addColumn<qint32>("intercept");
    QTest::addColumn<qint64>("leftRow");
    QTest::addColumn<qint64>("rightRow");
    // At x = -5 the value is 15 + 4 = 19, so the row is 270 - 950 = -680; at x = 5 it is -11,
    // which gives 270 + 550 = 820.
    QTest::addRow("-3x + 4") << -3 << 4 << qint64{-680} << qint64{820};
    QTest::addRow("horizontal at 3") << 0 << 3 << qint64{120} << qint64{120};
    QTest::addRow("5x + 5 leaves the window") << 5 << 5 << qint64{1270} << qint64{-1230};
    QTest::addRow("-5x - 5") << -5 << -5 << qint64{-730} << qint64{1770};
}

void GraphTasksTest::graphRowAtTheEdgesOfTheRange()
{
    QFETCH(qint32, slope);
    QFETCH(qint32, intercept);
    QFETCH(qint64, leftRow);
    QFETCH(qint64, rightRow);
    const GraphFrame frame = GraphFrame::graphWindow();
    QCOMPARE(quimbel::graphRowAt(frame, slope, intercept, -5), leftRow);
    QCOMPARE(quimbel::graphRowAt(frame, slope, intercept, 5), rightRow);
}

// Shared by the tables of right and wrong clicks, so that both fetch the same names and types. The
// streaming order in their rows must follow this column order.
void GraphTasksTest::addPointColumns()
{
    QTest::addColumn<qint32>("slope");
    QTest::addColumn<qint32>("intercept");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<qint64>("distance");
}

// Clicks up to 9 pixels above or below the graph count as right. The distance is measured
// vertically in the clicked column, not at right angles to the line.
void GraphTasksTest::clickedPointsThatAreRight_data()
{
    addPointColumns();
    QTest::addRow("on the graph") << -3 << 4 << QPoint(350, 220) << qint64{0};
    QTest::addRow("9 px above") << -3 << 4 << QPoint(350, 211) << qint64{9};
    QTest::addRow("9 px below") << -3 << 4 << QPoint(350, 229) << qint64{9};
    // Column 325 is x = 0.5, where 2x - 1 is 0 and the row is 270. The clicked column need not
    // belong to a whole unit.
    QTest::addRow("between whole units") << 2 << -1 << QPoint(325, 270) << qint64{0};
    QTest::addRow("horizontal, far left") << 0 << 0 << QPoint(1, 265) << qint64{5};
    QTest::addRow("outside the drawing area") << 4 << 4 << QPoint(50, 1070) << qint64{0};
    // One pixel sideways is 0.02 units, which slope 5 turns into 0.1 units or 5 pixels of height.
    // A steep graph therefore forgives fewer pixels to the side than a flat one.
    QTest::addRow("steep, 1 px left") << 5 << 0 << QPoint(299, 270) << qint64{5};
    QTest::addRow("steep, 1 px right") << 5 << 0 << QPoint(301, 270) << qint64{5};
}

void GraphTasksTest::clickedPointsThatAreRight()
{
    QFETCH(qint32, slope);
    QFETCH(qint32, intercept);
    QFETCH(QPoint, pixel);
    QFETCH(qint64, distance);
    const GraphFrame frame = GraphFrame::graphWindow();
    QCOMPARE(quimbel::verticalDistanceInPixels(frame, slope, intercept, pixel), distance);
    QVERIFY(quimbel::pointLiesOnGraph(frame, slope, intercept, pixel));
}

// The limit itself is already wrong: a distance of 10 fails where 9 passes. The rows at exactly 10
// guard against a change from less-than to less-or-equal.
void GraphTasksTest::clickedPointsThatAreWrong_data()
{
    addPointColumns();
    QTest::addRow("exactly 10 px above") << -3 << 4 << QPoint(350, 210) << qint64{10};
    QTest::addRow("exactly 10 px below") << -3 << 4 << QPoint(350, 230) << qint64{10};
    QTest::addRow("10 px on a flat graph") << 0 << 0 << QPoint(300, 260) << qint64{10};
    QTest::addRow("11 px above") << -3 << 4 << QPoint(350, 209) << qint64{11};
    QTest::addRow("11 px below") << -3 << 4 << QPoint(350, 231) << qint64{11};
    // Three columns to the left is x = -0.06, so the graph is at y = -0.3 or row 285, 15 pixels
    // below the click.
    QTest::addRow("steep, 3 px left") << 5 << 0 << QPoint(297, 270) << qint64{15};
    QTest::addRow("steep, 3 px right") << 5 << 0 << QPoint(303, 270) << qint64{15};
    // The graph meets the y axis at -3, which is row 420, while the click at row 120 stands for
    // +3.
    QTest::addRow("intercept with wrong sign") << 2 << -3 << QPoint(300, 120) << qint64{300};
    // Pixel 0/0 stands for x = -6, y = 5.4. The graph -x - 1 has the value 5 there, which is row
    // 20, so even this close line misses the point by more than the limit.
    QTest::addRow("never clicked: pixel 0/0") << -1 << -1 << QPoint(0, 0) << qint64{20};
}

void GraphTasksTest::clickedPointsThatAreWrong()
{
    QFETCH(qint32, slope);
    QFETCH(qint32, intercept);
    QFETCH(QPoint, pixel);
    QFETCH(qint64, distance);
    const GraphFrame frame = GraphFrame::graphWindow();
    // The distance is compared before the verdict, so a failure shows whether the measuring or the
    // limit has changed.
    QCOMPARE(quimbel::verticalDistanceInPixels(frame, slope, intercept, pixel), distance);
    QVERIFY(!quimbel::pointLiesOnGraph(frame, slope, intercept, pixel));
}

// The accepted spelling is the plain decimal one: a minus sign where needed, then the digits. Both
// ends of the range of tasks are included.
void GraphTasksTest::typedAnswersThatAreRight_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint32>("expected");
    QTest::addRow("-3") << "-3" << -3;
    QTest::addRow("3") << "3" << 3;
    QTest::addRow("0") << "0" << 0;
    QTest::addRow("-5") << "-5" << -5;
    QTest::addRow("5") << "5" << 5;
}

void GraphTasksTest::typedAnswersThatAreRight()
{
    QFETCH(QString, typed);
    QFETCH(qint32, expected);
    QVERIFY(quimbel::typedIntegerMatches(typed, expected));
}

// The answer is compared as text, not as a number. Several of these entries would parse to the
// expected value and must still be refused, such as \"03\", \"+3\" and \" -3\".
void GraphTasksTest::typedAnswersThatAreWrong_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint32>("expected");
    QTest::addRow("blank before") << " -3" << -3;
    QTest::addRow("blank after") << "-3 " << -3;
    QTest::addRow("plus sign") << "+3" << 3;
    QTest::addRow("leading zero") << "03" << 3;
    // An empty field must not pass for 0, as it could if a failed conversion to a number yielded
    // 0.
    QTest::addRow("empty for 0") << "" << 0;
    QTest::addRow("empty for 3") << "" << 3;
    QTest::addRow("minus zero") << "-0" << 0;
    QTest::addRow("sign missing") << "3" << -3;
    // This is the character U+2212, which looks like a minus but is not the ASCII hyphen that the
    // comparison expects.
    QTest::addRow("typographic minus") << QString::fromUtf8("\u22123") << -3;
    QTest::addRow("decimal") << "3.0" << 3;
}

void GraphTasksTest::typedAnswersThatAreWrong()
{
    QFETCH(QString, typed);
    QFETCH(qint32, expected);
    QVERIFY(!quimbel::typedIntegerMatches(typed, expected));
}

// The second half of each verdict starts with a blank, because it is appended directly to the
// first half to make one sentence.
void GraphTasksTest::verdictTexts()
{
    QCOMPARE(quimbel::firstPointVerdict(true), QStringLiteral("Der 1. Punkt ist richtig"));
    QCOMPARE(quimbel::firstPointVerdict(false), QStringLiteral("Der 1. Punkt ist falsch"));
    // The right form has no \"der\" before \"2. Punkt\", unlike the wrong form below. The texts
    // are compared character for character, so the difference counts.
    QCOMPARE(quimbel::secondPointVerdict(true), QStringLiteral(" und 2. Punkt ist richtig"));
    QCOMPARE(quimbel::secondPointVerdict(false), QStringLiteral(" und der 2. Punkt ist falsch"));
    QCOMPARE(quimbel::slopeVerdict(true), QStringLiteral("Die Steigung ist richtig"));
    QCOMPARE(quimbel::slopeVerdict(false), QStringLiteral("Die Steigung ist falsch"));
    QCOMPARE(quimbel::interceptAnswerVerdict(true), QStringLiteral(" und der y-Achsenabschnitt ist richtig"));
    QCOMPARE(quimbel::interceptAnswerVerdict(false), QStringLiteral(" und der y-Achsenabschnitt ist falsch"));
}

void GraphTasksTest::windowFrameKeepsItsRange()
{
    const GraphFrame::Range range = GraphFrame::graphWindow().range();
    QCOMPARE(range.lowestX, -5);
    QCOMPARE(range.highestX, 5);
    QCOMPARE(range.lowestY, -5);
    QCOMPARE(range.highestY, 5);
    QCOMPARE(GraphFrame::graphWindow().pixelsPerUnit(), 50);
}

// Collects 2000 draws of each kind and compares the sets of values seen. This catches values
// outside a range as well as values that never turn up, and the fixed seed makes the outcome
// repeatable.
void GraphTasksTest::tasksAreDrawnInTheirRanges()
{
    QSet<qint32> graphSlopes, graphIntercepts, equationSlopes, equationIntercepts, entryNumbers;
    quimbel::seedSharedGeneratorWith(2024);
    for (int i = 0; i < 2000; ++i) {
        const quimbel::LineTask graph = quimbel::drawGraphTask();
        graphSlopes << graph.slope;
        graphIntercepts << graph.intercept;
        const quimbel::LineTask equation = quimbel::drawFunctionEquationTask();
        equationSlopes << equation.slope;
        equationIntercepts << equation.intercept;
        entryNumbers << quimbel::drawEntryNumber();
    }
    const auto range = [](qint32 low, qint32 high) {
        QSet<qint32> values;
        for (qint32 value = low; value <= high; ++value)
            values << value;
        return values;
    };
    // The ranges differ on purpose in this check: a graph task stops at 4, while an equation task
    // reaches 5. The window tests depend on this when they search for a seed that gives a certain
    // task.
    QCOMPARE(graphSlopes, range(-5, 4));
    QCOMPARE(graphIntercepts, range(-5, 4));
    QCOMPARE(equationSlopes, range(-5, 5));
    QCOMPARE(equationIntercepts, range(-5, 5));
    QCOMPARE(entryNumbers, range(1, 9));

    // The slope is drawn first: its value comes from the first draw after a seeding.
    quimbel::seedSharedGeneratorWith(7);
    const qint32 first = quimbel::randomBelow(10);
    quimbel::seedSharedGeneratorWith(7);
    // randomBelow(10) gives 0 to 9, and subtracting 5 gives -5 to 4. Seeding again with 7 replays
    // the same first draw, so the comparison fails if the intercept were drawn before the slope.
    QCOMPARE(quimbel::drawGraphTask().slope, first - 5);
}

void GraphTasksTest::windowCaptionOfEachMode_data()
{
    QTest::addColumn<GraphMode>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addRow("graph drawing") << GraphMode::GraphDrawing << "Graph einer lineare Funktion zeichnen";
    QTest::addRow("equation") << GraphMode::Equation << "Funktionsgleichung linearer Funktionen";
    QTest::addRow("two points") << GraphMode::TwoPoints << "Von zwei Punkten zu linearen Funktionen";
}

void GraphTasksTest::windowCaptionOfEachMode()
{
    QFETCH(GraphMode, mode);
    // QTEST fetches the column by name and compares it with the value, which saves a QFETCH for
    // the caption.
    QTEST(quimbel::graphs::windowCaption(mode), "caption");
}

void GraphTasksTest::clickedPointsAreJudgedAndCounted_data()
{
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QList<ScoreCall>>("calls");
    // The two numbers address a cell of the score table: 1 is the row for right answers and 2 the
    // row for wrong ones, while the second number is the column of the exercise.
    const ScoreCall right{ScoreCall::Change::Increase, 1, 1};
    const ScoreCall wrong{ScoreCall::Change::Increase, 2, 1};
    // y = 2x + 1: (0|1) lies at 300/220, (1|3) at 350/120.
    QTest::addRow("both right") << QPoint(300, 220) << QPoint(350, 129) << "Der 1. Punkt ist richtig und 2. Punkt ist richtig"
                                << QList<ScoreCall>{right, right};
    QTest::addRow("first wrong") << QPoint(300, 230) << QPoint(350, 120)
                                 << "Der 1. Punkt ist falsch und 2. Punkt ist richtig" << QList<ScoreCall>{wrong, right};
    // The first click is 9 pixels above row 220 and still counts. The second is the unset point
    // 0/0, where x = -6 gives y = -11 and row 820, far from row 0.
    QTest::addRow("second wrong") << QPoint(300, 211) << QPoint(0, 0)
                                  << "Der 1. Punkt ist richtig und der 2. Punkt ist falsch"
                                  << QList<ScoreCall>{right, wrong};
    QTest::addRow("both wrong") << QPoint(0, 0) << QPoint(0, 0) << "Der 1. Punkt ist falsch und der 2. Punkt ist falsch"
                                << QList<ScoreCall>{wrong, wrong};
}

void GraphTasksTest::clickedPointsAreJudgedAndCounted()
{
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    QFETCH(QString, verdict);
    QFETCH(QList<ScoreCall>, calls);
    // Each point yields a score call of its own, in the order of the points, so one check can
    // raise both the right and the wrong count.
    const quimbel::scoreboard::Judgment judgment =
        quimbel::judgeClickedPoints(GraphFrame::graphWindow(), 2, 1, {first, second});
    QCOMPARE(judgment.verdict, verdict);
    QCOMPARE(judgment.scoreCalls, calls);
}

void GraphTasksTest::typedEquationIsJudgedAndCounted_data()
{
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("intercept");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QList<ScoreCall>>("calls");
    // The equation exercise counts in column 2, apart from the clicked points in column 1.
    const ScoreCall right{ScoreCall::Change::Increase, 1, 2};
    const ScoreCall wrong{ScoreCall::Change::Increase, 2, 2};
    // The task y = -3x + 4.
    QTest::addRow("both right") << "-3" << "4"
                                << "Die Steigung ist richtig und der y-Achsenabschnitt ist richtig"
                                << QList<ScoreCall>{right, right};
    QTest::addRow("slope wrong") << "3" << "4" << "Die Steigung ist falsch und der y-Achsenabschnitt ist richtig"
                                 << QList<ScoreCall>{wrong, right};
    // \"+4\" has the right value but not the exact spelling, so the intercept counts as wrong
    // while the slope keeps its point.
    QTest::addRow("intercept with plus") << "-3" << "+4"
                                         << "Die Steigung ist richtig und der y-Achsenabschnitt ist falsch"
                                         << QList<ScoreCall>{right, wrong};
    QTest::addRow("both empty") << "" << "" << "Die Steigung ist falsch und der y-Achsenabschnitt ist falsch"
                                << QList<ScoreCall>{wrong, wrong};
}

void GraphTasksTest::typedEquationIsJudgedAndCounted()
{
    QFETCH(QString, slope);
    QFETCH(QString, intercept);
    QFETCH(QString, verdict);
    QFETCH(QList<ScoreCall>, calls);
    const quimbel::scoreboard::Judgment judgment = quimbel::judgeFunctionEquation(slope, intercept, -3, 4);
    QCOMPARE(judgment.verdict, verdict);
    QCOMPARE(judgment.scoreCalls, calls);
}

// Supplies main() and runs the class. The moc include below has to stay, because a class with
// Q_OBJECT defined in a source file needs its generated code in the same file.
QTEST_MAIN(GraphTasksTest)
#include "tst_graphtasks.moc"
