// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "slopemode.h"
#include "slopetask.h"

#include <QList>
#include <QTest>

using quimbel::PointPair;
using quimbel::TaskPoint;

// Test data columns and QFETCH hand values around through Qt's metatype system, so TaskPoint has
// to be declared to it before a column of that type is added.
Q_DECLARE_METATYPE(TaskPoint)

// Hands out prepared draws and records which bounds were asked for.
class ScriptedDraws {
public:
    explicit ScriptedDraws(QList<qint32> values) : values_(std::move(values)) {}

    // Callable in place of a random source: the argument is the exclusive upper bound a real draw
    // would get. The scripted value is returned as it stands, without a check against that bound.
    qint32 operator()(qint32 n)
    {
        // Recorded before the lookup because the length of the list doubles as the read position:
        // after the first append the size is 1, so index 0 is handed out.
        bounds << n;
        // Draws past the end of the script yield 0 instead of failing here; the surplus shows up
        // as extra entries in bounds.
        return values_.value(bounds.size() - 1, 0);
    }

    QList<qint32> bounds;

private:
    QList<qint32> values_;
};

// Tests the task's arithmetic and texts without a window. QTest runs a slot once per row of the
// function with the same name plus "_data".
class TestSlopeTask : public QObject {
    Q_OBJECT
private slots:
    void drawsPointsInOrderAndRange_data();
    void drawsPointsInOrderAndRange();
    void pointCaptionsFrameTheCoordinates();
    void slopeTextIsReduced_data();
    void slopeTextIsReduced();
    void interceptShowsThreeDecimals_data();
    void interceptShowsThreeDecimals();
    void windowCaptionOfEachMode_data();
    void windowCaptionOfEachMode();
};

void TestSlopeTask::drawsPointsInOrderAndRange_data()
{
    QTest::addColumn<QList<qint32>>("draws");
    QTest::addColumn<TaskPoint>("expectedP");
    QTest::addColumn<TaskPoint>("expectedQ");
    QTest::addColumn<QList<qint32>>("expectedBounds");

    // The order is P.x, P.y, Q.x, Q.y. A draw below 11 less 5 gives -5 to 5 for P, a draw below 9
    // less 4 gives -4 to 4 for Q.
    const QList<qint32> plainBounds{11, 11, 9, 9};
    QTest::addRow("lowest draws") << QList<qint32>{0, 0, 0, 0} << TaskPoint{-5, -5} << TaskPoint{-4, -4}
                                  << plainBounds;
    QTest::addRow("highest draws") << QList<qint32>{10, 10, 8, 8} << TaskPoint{5, 5} << TaskPoint{4, 4}
                                   << plainBounds;
    // Traced: 8-5=3 and 3-5=-2 give P, 2-4=-2 and 6-4=2 give Q.
    QTest::addRow("P inside Q's range") << QList<qint32>{8, 3, 2, 6} << TaskPoint{3, -2} << TaskPoint{-2, 2}
                                        << plainBounds;
    // Each repeat of Q.x uses up one draw before Q.y is drawn.
    QTest::addRow("Q.x repeated once") << QList<qint32>{7, 5, 6, 1, 4} << TaskPoint{2, 0} << TaskPoint{-3, 0}
                                       << QList<qint32>{11, 11, 9, 9, 9};
    // P.x is 4-5=-1. Both draws of 3 give Q.x = 3-4 = -1 and are rejected, 8 gives 4, and the last
    // 0 gives Q.y = -4.
    QTest::addRow("Q.x repeated twice") << QList<qint32>{4, 9, 3, 3, 8, 0} << TaskPoint{-1, 4}
                                        << TaskPoint{4, -4} << QList<qint32>{11, 11, 9, 9, 9, 9};
    // Only equal x values force a repeat, since they would make the slope's denominator zero.
    // Equal y values just mean slope 0.
    QTest::addRow("equal y allowed") << QList<qint32>{6, 6, 0, 5} << TaskPoint{1, 1} << TaskPoint{-4, 1}
                                     << plainBounds;
}

void TestSlopeTask::drawsPointsInOrderAndRange()
{
    QFETCH(QList<qint32>, draws);
    QFETCH(TaskPoint, expectedP);
    QFETCH(TaskPoint, expectedQ);
    QFETCH(QList<qint32>, expectedBounds);

    ScriptedDraws script(draws);
    // std::ref keeps the recording in this script even if the callable is copied on the way; with
    // a plain copy the bounds checked below could stay empty.
    const PointPair pair = quimbel::drawPointPair(std::ref(script));
    QCOMPARE(pair.P.x, expectedP.x);
    QCOMPARE(pair.P.y, expectedP.y);
    QCOMPARE(pair.Q.x, expectedQ.x);
    QCOMPARE(pair.Q.y, expectedQ.y);
    QCOMPARE(script.bounds, expectedBounds);
}

// The caller's prefix already holds the letter, bracket and blank; the function adds the
// coordinates, the separator and the closing bracket.
void TestSlopeTask::pointCaptionsFrameTheCoordinates()
{
    QCOMPARE(quimbel::pointCaption(QStringLiteral("P( "), TaskPoint{3, -2}), QStringLiteral("P( 3 | -2 )"));
    QCOMPARE(quimbel::pointCaption(QStringLiteral("Q( "), TaskPoint{-4, 0}), QStringLiteral("Q( -4 | 0 )"));
}

// The slope is (Q.y - P.y) / (Q.x - P.x). Half: (3-1)/(2+2) = 2/4, shown as 1/2. A denominator of
// 1 is dropped, and a minus sign stands in front of the fraction.
void TestSlopeTask::slopeTextIsReduced_data()
{
    QTest::addColumn<TaskPoint>("P");
    QTest::addColumn<TaskPoint>("Q");
    QTest::addColumn<QString>("expected");

    QTest::addRow("half") << TaskPoint{-2, 1} << TaskPoint{2, 3} << QStringLiteral("1/2");
    QTest::addRow("whole") << TaskPoint{0, 0} << TaskPoint{4, 8} << QStringLiteral("2");
    QTest::addRow("whole negative") << TaskPoint{3, -5} << TaskPoint{2, 4} << QStringLiteral("-9");
    QTest::addRow("six over minus three") << TaskPoint{4, -2} << TaskPoint{1, 4} << QStringLiteral("-2");
    // 4 over -6: the sign moves from the denominator to the front, and dividing by 2 leaves -2/3.
    QTest::addRow("four over minus six") << TaskPoint{5, -4} << TaskPoint{-1, 0} << QStringLiteral("-2/3");
    QTest::addRow("six over nine reduced") << TaskPoint{-5, -2} << TaskPoint{4, 4} << QStringLiteral("2/3");
    QTest::addRow("two over eight reduced") << TaskPoint{-4, 1} << TaskPoint{4, 3} << QStringLiteral("1/4");
    QTest::addRow("ninths") << TaskPoint{-5, -3} << TaskPoint{4, 2} << QStringLiteral("5/9");
    QTest::addRow("sevenths negative") << TaskPoint{-3, 4} << TaskPoint{4, 1} << QStringLiteral("-3/7");
    QTest::addRow("eight over minus nine") << TaskPoint{5, -4} << TaskPoint{-4, 4} << QStringLiteral("-8/9");
    QTest::addRow("zero from the left") << TaskPoint{-2, 3} << TaskPoint{1, 3} << QStringLiteral("0");
    // The rise is 0 and the run is -3, and the negative run still puts its sign before the zero.
    // The interface shows this text, so "-0" is expected here and not normalised.
    QTest::addRow("zero from the right") << TaskPoint{2, 3} << TaskPoint{-1, 3} << QStringLiteral("-0");
}

void TestSlopeTask::slopeTextIsReduced()
{
    QFETCH(TaskPoint, P);
    QFETCH(TaskPoint, Q);
    QFETCH(QString, expected);
    QCOMPARE(quimbel::slopeText(P, Q), expected);
}

// The intercept is P.y - m * P.x. For the thirds row m = 2/3, so c = -1 - 2/3, rounded to -1.667;
// in the ninths row c = 5 - 40/9 = 0.556.
void TestSlopeTask::interceptShowsThreeDecimals_data()
{
    QTest::addColumn<TaskPoint>("P");
    QTest::addColumn<TaskPoint>("Q");
    QTest::addColumn<QString>("expected");

    // The leading blanks belong to the returned text, so they are compared too.
    const QString blanks(17, QLatin1Char(' '));
    QTest::addRow("whole") << TaskPoint{-2, 1} << TaskPoint{2, 3} << blanks + QStringLiteral("c = 2.000");
    QTest::addRow("thirds") << TaskPoint{1, -1} << TaskPoint{4, 1} << blanks + QStringLiteral("c = -1.667");
    QTest::addRow("P on the y axis") << TaskPoint{0, -5} << TaskPoint{3, 4} << blanks + QStringLiteral("c = -5.000");
    QTest::addRow("ninths") << TaskPoint{5, 5} << TaskPoint{-4, -3} << blanks + QStringLiteral("c = 0.556");
}

void TestSlopeTask::interceptShowsThreeDecimals()
{
    QFETCH(TaskPoint, P);
    QFETCH(TaskPoint, Q);
    QFETCH(QString, expected);
    QCOMPARE(quimbel::interceptComparisonText(P, Q), expected);
}

void TestSlopeTask::windowCaptionOfEachMode_data()
{
    using quimbel::slope::SlopeMode;
    // The mode travels as an int, which spares the enum a metatype declaration; the test casts it
    // back.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addRow("slope") << int(SlopeMode::Slope) << "Steigung berechnen";
    QTest::addRow("intercept") << int(SlopeMode::Intercept) << "y-Achsenabschnitt berechnen";
    QTest::addRow("none") << int(SlopeMode::None) << "";
}

void TestSlopeTask::windowCaptionOfEachMode()
{
    QFETCH(int, mode);
    // QTEST compares with the named column of the current row, so no QFETCH for the caption is
    // needed.
    QTEST(quimbel::slope::windowCaption(quimbel::slope::SlopeMode(mode)), "caption");
}

QTEST_MAIN(TestSlopeTask)
#include "tst_slopetask.moc"
