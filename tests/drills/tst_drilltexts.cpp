// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drilltexts.h"
#include "generator.h"

#include <QtTest>

#include <algorithm>
#include <limits>
#include <set>

using namespace quimbel;

namespace {

// The first seed whose first draw below `range` is `value`, so a test can start with a
// draw that has to be repeated.
quint32 seedStartingWith(qint32 range, qint32 value)
{
    // Tries seeds in turn and leaves the shared generator one draw past the seed it returns, so
    // callers must seed again before they draw. The search is bounded; running out of seeds ends
    // the whole test program.
    for (quint32 seed = 0; seed < 100000; ++seed) {
        seedSharedGeneratorWith(seed);
        if (randomBelow(range) == value)
            return seed;
    }
    qFatal("no seed found");
}

// Collects the smallest, the largest and the distinct values of a series of draws. The two limits
// mean nothing until add() has been called once.
struct Spread {
    qint32 low = 0;
    qint32 high = 0;
    std::set<qint32> seen;
    void add(qint32 value)
    {
        // The first value sets both limits. Starting from the initial zeros instead would put 0
        // into a range that never contained it: 3 and then 5 must give 3 to 5.
        if (seen.empty()) {
            low = high = value;
        } else {
            low = std::min(low, value);
            high = std::max(high, value);
        }
        seen.insert(value);
    }
};

} // namespace

class DrillTextsTest : public QObject {
    Q_OBJECT
private slots:
    void equationSide_data();
    void equationSide();
    void cubeTerm_data();
    void cubeTerm();
    void squareTerm_data();
    void squareTerm();
    void superscriptsAreTheDigitCharacters();
    void headings();
    void equationDrawsInOrder_data();
    void equationDrawsInOrder();
    void equationRanges();
    void substitutionDrawsInOrder_data();
    void substitutionDrawsInOrder();
    void substitutionRanges();
};

void DrillTextsTest::equationSide_data()
{
    QTest::addColumn<qint32>("coefficient");
    QTest::addColumn<qint32>("constant");
    QTest::addColumn<QString>("text");
    // Coefficients of 1, 0 and -1 are written out in full, unlike in usual algebra, and the
    // constant's sign becomes an operator with a space on either side.
    QTest::addRow("one is written") << 1 << -7 << "1x - 7";
    QTest::addRow("zero is written") << 0 << 12 << "0x + 12";
    QTest::addRow("minus one is written") << -1 << 3 << "-1x + 3";
    // A constant of 0 drops out together with its operator, whereas a coefficient of 0 stays.
    QTest::addRow("no constant, negative") << -3 << 0 << "-3x";
    QTest::addRow("no constant, positive") << 5 << 0 << "5x";
    QTest::addRow("lowest values") << -25 << -50 << "-25x - 50";
    QTest::addRow("highest values") << 24 << 49 << "24x + 49";
    QTest::addRow("negative both") << -15 << -15 << "-15x - 15";
    // The magnitude 2147483648 does not fit into a qint32, so the text cannot be made by negating
    // the constant in 32 bits.
    QTest::addRow("most negative integer") << 2 << std::numeric_limits<qint32>::min() << "2x - 2147483648";
}

void DrillTextsTest::equationSide()
{
    QFETCH(qint32, coefficient);
    QFETCH(qint32, constant);
    QFETCH(QString, text);
    QCOMPARE(equationSideText(coefficient, constant), text);
}

void DrillTextsTest::cubeTerm_data()
{
    QTest::addColumn<qint32>("coefficient");
    QTest::addColumn<qint32>("factor");
    QTest::addColumn<QString>("text");
    // Here the sign is joined to the factor, with a space only before it, and a positive factor
    // needs an explicit plus.
    QTest::addRow("positive factor") << -1 << 5 << QStringLiteral("-1x\u00B3 +5(y+2)");
    QTest::addRow("negative factor") << 1 << -3 << QStringLiteral("1x\u00B3 -3(y+2)");
    QTest::addRow("lowest values") << -2 << -10 << QStringLiteral("-2x\u00B3 -10(y+2)");
    QTest::addRow("highest values") << 1 << 9 << QStringLiteral("1x\u00B3 +9(y+2)");
    QTest::addRow("factor one") << -2 << 1 << QStringLiteral("-2x\u00B3 +1(y+2)");
    QTest::addRow("factor minus one") << -1 << -1 << QStringLiteral("-1x\u00B3 -1(y+2)");
}

void DrillTextsTest::cubeTerm()
{
    QFETCH(qint32, coefficient);
    QFETCH(qint32, factor);
    QFETCH(QString, text);
    QCOMPARE(cubeTermText(coefficient, factor), text);
}

void DrillTextsTest::squareTerm_data()
{
    QTest::addColumn<qint32>("coefficient");
    QTest::addColumn<qint32>("constant");
    QTest::addColumn<QString>("text");
    // The arguments come in the opposite order to the text: coefficient 1 and constant -4 give
    // "-4", then the fixed "-x", then "+1y²".
    QTest::addRow("positive coefficient, negative constant") << 1 << -4 << QStringLiteral("-4-x+1y\u00B2");
    QTest::addRow("negative coefficient") << -2 << 7 << QStringLiteral("7-x-2y\u00B2");
    QTest::addRow("both negative") << -1 << -4 << QStringLiteral("-4-x-1y\u00B2");
    QTest::addRow("both positive") << 1 << 3 << QStringLiteral("3-x+1y\u00B2");
    QTest::addRow("lowest values") << -2 << -10 << QStringLiteral("-10-x-2y\u00B2");
    QTest::addRow("highest values") << 1 << 9 << QStringLiteral("9-x+1y\u00B2");
}

void DrillTextsTest::squareTerm()
{
    QFETCH(qint32, coefficient);
    QFETCH(qint32, constant);
    QFETCH(QString, text);
    QCOMPARE(squareTermText(coefficient, constant), text);
}

void DrillTextsTest::superscriptsAreTheDigitCharacters()
{
    // Independent of how any source file was decoded: code points and UTF-8 bytes.
    const QString cube = cubeTermText(-1, 5);
    // Counted in UTF-16 units: "-1x" is three, the superscript one at index 3, and " +5(y+2)"
    // eight more. A wrongly decoded superscript would take two units and shift this.
    QCOMPARE(cube.length(), 12);
    QCOMPARE(cube.at(3).unicode(), char16_t(0x00B3));
    QCOMPARE(cube.toUtf8(), QByteArray("-1x\xC2\xB3 +5(y+2)"));
    const QString square = squareTermText(-2, 7);
    QCOMPARE(square.length(), 7);
    QCOMPARE(square.at(6).unicode(), char16_t(0x00B2));
    QCOMPARE(square.toUtf8(), QByteArray("7-x-2y\xC2\xB2"));
}

void DrillTextsTest::headings()
{
    QCOMPARE(substitutionXHeading(), QStringLiteral("x"));
    QCOMPARE(substitutionYHeading(), QStringLiteral("y"));
}

void DrillTextsTest::equationDrawsInOrder_data()
{
    QTest::addColumn<quint32>("seed");
    // The first coefficient is the draw below 50 less 25. A draw of 0 gives -25 and is accepted at
    // once; a draw of 25 gives 0 and forces a second draw.
    QTest::addRow("A drawn once") << seedStartingWith(50, 0);
    QTest::addRow("A drawn again after 0") << seedStartingWith(50, 25);
}

void DrillTextsTest::equationDrawsInOrder()
{
    QFETCH(quint32, seed);
    seedSharedGeneratorWith(seed);
    const EquationTask task = drawEquationTask();
    // One draw after the task records where the generator stands. If the replay below reaches the
    // same value, the task used as many draws as expected, not just the right results.
    const qint32 following = randomBelow(1000);

    seedSharedGeneratorWith(seed);
    // Replays the draws by hand from the same seed. Each comparison draws its own expected value,
    // so the order of these statements is the order under test.
    qint32 a = 0;
    while (a == 0)
        a = randomBelow(50) - 25;
    QCOMPARE(task.a, a);
    QCOMPARE(task.b, randomBelow(30) - 15);
    QCOMPARE(task.c, randomBelow(30) - 15);
    QCOMPARE(task.d, randomBelow(100) - 50);
    QCOMPARE(randomBelow(1000), following);
}

void DrillTextsTest::equationRanges()
{
    // A fixed seed makes the sample repeatable. With 20000 tasks, each of the 100 possible values
    // of d is expected about 200 times, so finding every one of them is no matter of luck.
    seedSharedGeneratorWith(20240607);
    Spread a, b, c, d;
    bool sameCoefficients = false;
    for (int i = 0; i < 20000; ++i) {
        const EquationTask task = drawEquationTask();
        a.add(task.a);
        b.add(task.b);
        c.add(task.c);
        d.add(task.d);
        // Equal a and c are allowed; this stays false if the drawing ever starts to exclude them.
        sameCoefficients = sameCoefficients || task.a == task.c;
    }
    QCOMPARE(a.low, -25);
    QCOMPARE(a.high, 24);
    QVERIFY(!a.seen.count(0));
    // From -25 to 24 there are 50 integers, and without 0 there remain 49. The other three numbers
    // may be 0 and reach their full count.
    QCOMPARE(a.seen.size(), std::size_t(49));
    QCOMPARE(b.low, -15);
    QCOMPARE(b.high, 14);
    QCOMPARE(b.seen.size(), std::size_t(30));
    QCOMPARE(c.low, -15);
    QCOMPARE(c.high, 14);
    QCOMPARE(c.seen.size(), std::size_t(30));
    QCOMPARE(d.low, -50);
    QCOMPARE(d.high, 49);
    QCOMPARE(d.seen.size(), std::size_t(100));
    QVERIFY(sameCoefficients);
}

void DrillTextsTest::substitutionDrawsInOrder_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addRow("seed 1") << quint32(1);
    // The six values leave the generator where the coefficients start; find seeds whose
    // first coefficient draw is 0 and has to be repeated.
    for (quint32 seed = 0, found = 0; found < 2; ++seed) {
        // Replays what precedes the coefficients, six draws below 8, and then looks at the next
        // draw below 4. A 2 means 2 - 2 = 0, which the task must reject. The loop runs until two
        // such seeds are found.
        seedSharedGeneratorWith(seed);
        for (int i = 0; i < 6; ++i)
            randomBelow(8);
        if (randomBelow(4) == 2) {
            QTest::addRow("A drawn again, seed %u", seed) << seed;
            ++found;
        }
    }
}

void DrillTextsTest::substitutionDrawsInOrder()
{
    QFETCH(quint32, seed);
    seedSharedGeneratorWith(seed);
    const SubstitutionTask task = drawSubstitutionTask();
    const qint32 following = randomBelow(1000);

    seedSharedGeneratorWith(seed);
    // All three x values are drawn before the first y value; drawing them in pairs would give
    // other numbers from the same seed.
    for (qint32 x : task.xValues)
        QCOMPARE(x, randomBelow(8) - 4);
    for (qint32 y : task.yValues)
        QCOMPARE(y, randomBelow(8) - 4);
    // Draws until the shifted value is not 0. A range of 4 with offset 2 can give -2, -1 or 1; a
    // range of 20 with offset 10 gives -10 to 9 without 0.
    const auto nonZero = [](qint32 range, qint32 offset) {
        qint32 value = 0;
        while (value == 0)
            value = randomBelow(range) - offset;
        return value;
    };
    QCOMPARE(task.a, nonZero(4, 2));
    QCOMPARE(task.b, nonZero(20, 10));
    QCOMPARE(task.c, nonZero(4, 2));
    QCOMPARE(task.d, nonZero(20, 10));
    QCOMPARE(randomBelow(1000), following);
}

void DrillTextsTest::substitutionRanges()
{
    seedSharedGeneratorWith(777);
    // The x and y values share one spread because both are draws below 8 less 4, so 5000 tasks
    // contribute 30000 values to it.
    Spread values, a, b, c, d;
    for (int i = 0; i < 5000; ++i) {
        const SubstitutionTask task = drawSubstitutionTask();
        for (qint32 x : task.xValues)
            values.add(x);
        for (qint32 y : task.yValues)
            values.add(y);
        a.add(task.a);
        b.add(task.b);
        c.add(task.c);
        d.add(task.d);
    }
    QCOMPARE(values.low, -4);
    QCOMPARE(values.high, 3);
    // Compares the whole set, so a stray 0 or 2 fails just as a missing value does.
    QVERIFY(a.seen == (std::set<qint32>{-2, -1, 1}));
    QVERIFY(c.seen == (std::set<qint32>{-2, -1, 1}));
    for (const Spread* factor : {&b, &d}) {
        QCOMPARE(factor->low, -10);
        QCOMPARE(factor->high, 9);
        QVERIFY(!factor->seen.count(0));
        // Twenty integers from -10 to 9, less the excluded 0.
        QCOMPARE(factor->seen.size(), std::size_t(19));
    }
}

QTEST_MAIN(DrillTextsTest)
#include "tst_drilltexts.moc"
