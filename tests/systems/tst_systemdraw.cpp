// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator.h"
#include "systemtasks.h"

#include "systemstestdata.h"

#include <QtTest>

#include <optional>

using namespace quimbel::systems;

// Checks the task draw over thousands of seeds from two sides. One test records the raw numbers of
// a seed, works out the task from them and compares it with the drawn one; the other parses
// captions and expected answers and puts the solution into them. The mode comes from the data
// functions as a test column, which is why the enum is declared as a metatype. The shared
// generator is seeded anew for each seed, so a failure can be repeated from the seed number alone.
Q_DECLARE_METATYPE(quimbel::systems::SystemMode)

using namespace quimbel::test;

namespace {


// Linear terms as the window writes them: an optional coefficient before x ("" is 1,
// "-" is -1) and a signed constant.
qint64 coefficient(const QString& text)
{
    if (text.isEmpty())
        return 1;
    if (text == QLatin1String("-"))
        return -1;
    // Text that is no number would give 0 here, so callers pass only what a pattern has matched; a
    // leading plus is accepted.
    return text.toLongLong();
}

// One form for both ways of writing an equation: y = 2x+1 becomes a = -2, b = 1, c = 1, and
// 6x+4y=18 becomes 6, 4, 18.
struct Line {
    qint64 a = 0; // a*x + b*y = c
    qint64 b = 0;
    qint64 c = 0;
};

} // namespace

// Tasks straight from the shared generator, many seeds at a time.
class TestSystemDraw : public QObject {
    Q_OBJECT

private slots:
    void drawsComeInTheStatedOrder_data();
    void drawsComeInTheStatedOrder();
    void everyTaskHasExactlyOneSolutionAndTheAnswerSolvesIt_data();
    void everyTaskHasExactlyOneSolutionAndTheAnswerSolvesIt();
};

void TestSystemDraw::drawsComeInTheStatedOrder_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addRow("equalization") << SystemMode::Equalization;
    QTest::addRow("substitution") << SystemMode::Substitution;
    QTest::addRow("no mode") << SystemMode::None;
}

// Replays the raw draws of each seed: solutionX, solutionY, firstSlope until not 0, secondSlope until not firstSlope, and in the
// substitution mode yCoefficient until none of -1, 0, 1 and its line differs from the first.
void TestSystemDraw::drawsComeInTheStatedOrder()
{
    QFETCH(SystemMode, mode);
    // Fields that a mode does not set must keep these values: yCoefficient outside the
    // substitution mode, and secondConstant too when there is no mode.
    const SystemTask before{1, 2, 3, 4, 5, 12345, 777};
    int repeatsOfM1 = 0;
    int repeatsOfSameLine = 0;
    for (quint32 seed = 0; seed < 3000; ++seed) {
        quimbel::seedSharedGeneratorWith(seed);
        QList<qint32> raw;
        for (int i = 0; i < 64; ++i)
            raw << quimbel::randomBelow(20) - 10;
        // The same seed again, so the draw below meets exactly the numbers just recorded.
        quimbel::seedSharedGeneratorWith(seed);
        const SystemTask drawn = drawSystemTask(before, mode);
        // Taken directly after the task, this must be the first recorded number the replay has not
        // used; a draw too many or too few shifts it.
        const qint32 nextDraw = quimbel::randomBelow(20) - 10;

        qsizetype i = 0;
        SystemTask want = before;
        // With the raw numbers 3, -4, 0, 2, 2, 5 the solution is (3, -4), the 0 is refused,
        // firstSlope is 2, the second 2 is refused and secondSlope is 5. That gives firstConstant
        // -4 - 2*3 = -10 and, in the equalization mode, secondConstant -4 - 5*3 = -19.
        want.solutionX = raw[i++];
        want.solutionY = raw[i++];
        while ((want.firstSlope = raw[i++]) == 0)
            ++repeatsOfM1;
        while ((want.secondSlope = raw[i++]) == want.firstSlope) {}
        want.firstConstant = want.solutionY - want.firstSlope * want.solutionX;
        if (mode == SystemMode::Equalization)
            want.secondConstant = want.solutionY - want.secondSlope * want.solutionX;
        if (mode == SystemMode::Substitution) {
            for (;;) {
                want.yCoefficient = raw[i++];
                if (qAbs(want.yCoefficient) <= 1)
                    continue;
                // The second equation is yCoefficient*y = secondSlope*x + secondConstant, and both
                // lines pass through the solution, so equal slopes would make them one line. With
                // slopes 2 and -6, a yCoefficient of -3 is refused and 4 is taken; for the
                // solution (1, 3) secondConstant is then 4*3 + 6*1 = 18.
                if (want.secondSlope != want.yCoefficient * want.firstSlope)
                    break;
                ++repeatsOfSameLine;
            }
            want.secondConstant = want.yCoefficient * want.solutionY - want.secondSlope * want.solutionX;
        }
        const auto fields = [](const SystemTask& t) { return QList<qint32>{t.solutionX, t.solutionY, t.firstSlope, t.secondSlope, t.firstConstant, t.secondConstant, t.yCoefficient}; };
        QVERIFY2(fields(drawn) == fields(want), qPrintable(QStringLiteral("seed %1").arg(seed)));
        QVERIFY2(nextDraw == raw[i], "the task takes more draws than it needs");
    }
    // The seeds reach the repeats, so the replay above has checked them.
    QVERIFY(repeatsOfM1 > 0);
    // The other modes do not enter the yCoefficient loop, so their counter stays 0.
    if (mode == SystemMode::Substitution)
        QVERIFY(repeatsOfSameLine > 0);
}

void TestSystemDraw::everyTaskHasExactlyOneSolutionAndTheAnswerSolvesIt_data()
{
    // There is no row without a mode, because such a draw sets no constant for the second
    // equation.
    QTest::addColumn<SystemMode>("mode");
    QTest::addRow("equalization") << SystemMode::Equalization;
    QTest::addRow("substitution") << SystemMode::Substitution;
}

// Reads each task back from the texts the pupil sees, so the captions, the expected
// answers and the draw are checked against each other and not against the formulas.
void TestSystemDraw::everyTaskHasExactlyOneSolutionAndTheAnswerSolvesIt()
{
    QFETCH(SystemMode, mode);
    // The constant needs its sign, even when it is 0: "-3x+4" gives "-3" and "+4", "x+0" gives ""
    // and "+0".
    const QRegularExpression functionTerm(QStringLiteral("^(-?\\d*)x([+-]\\d+)$"));
    // The y coefficient must have digits, which fits a draw that leaves out -1, 0 and 1.
    const QRegularExpression coefficientEquation(QStringLiteral("^(-?\\d*)x([+-]\\d+)y=(-?\\d+)$"));
    // "6x+4(2x+1)" gives "6", "+4", "2" and "+1".
    const QRegularExpression substitutedTerm(QStringLiteral("^(-?\\d*)x([+-]\\d+)\\((-?\\d*)x([+-]\\d+)\\)$"));
    // Unlike the patterns above, this one wants the factor written out: "1x" matches, "x" does
    // not.
    const QRegularExpression gatheredX(QStringLiteral("^(-?\\d+)x$"));
    const QString prefix = mode == SystemMode::Equalization ? QStringLiteral("y(x) = ") : QStringLiteral("y = ");
    // Turning the value back into text admits only the plain spelling: "-3" passes, while "+3",
    // "03" and empty text give no number.
    const auto number = [](const QString& text) {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        return ok && QString::number(value) == text ? std::optional<qint64>(value) : std::nullopt;
    };
    const auto functionLine = [&](const QString& caption) -> std::optional<Line> {
        if (!caption.startsWith(prefix))
            return std::nullopt;
        const QRegularExpressionMatch m = functionTerm.match(caption.mid(prefix.size()));
        if (!m.hasMatch())
            return std::nullopt;
        return Line{-coefficient(m.captured(1)), 1, m.captured(2).toLongLong()};
    };

    for (quint32 seed = 0; seed < 5000; ++seed) {
        const QByteArray where = QByteArray("seed ") + QByteArray::number(seed);
        quimbel::seedSharedGeneratorWith(seed);
        const SystemTask t = drawSystemTask({}, mode);
        QVERIFY2(t.solutionX >= -10 && t.solutionX <= 9 && t.solutionY >= -10 && t.solutionY <= 9, where);
        QVERIFY2(t.firstSlope >= -10 && t.firstSlope <= 9 && t.firstSlope != 0, where);
        QVERIFY2(t.secondSlope >= -10 && t.secondSlope <= 9 && t.secondSlope != t.firstSlope, where);
        if (mode == SystemMode::Substitution)
            QVERIFY2(t.yCoefficient >= -10 && t.yCoefficient <= 9 && qAbs(t.yCoefficient) >= 2, where);

        const EquationCaptions captions = equationCaptions(t, mode);
        const SystemAnswer answer = expectedAnswer(mode, t, captions.first, captions.second);
        const std::optional<Line> first = functionLine(captions.first);
        std::optional<Line> second;
        if (mode == SystemMode::Equalization) {
            second = functionLine(captions.second);
        } else {
            const QRegularExpressionMatch m = coefficientEquation.match(captions.second);
            if (m.hasMatch())
                second = Line{coefficient(m.captured(1)), m.captured(2).toLongLong(), m.captured(3).toLongLong()};
        }
        QVERIFY2(first && second, where + " " + captions.first.toUtf8() + " / " + captions.second.toUtf8());
        // The determinant is 0 for parallel or equal lines. For y = 2x+1 and 6x+4y=18 it is -2*4 -
        // 6*1 = -14.
        QVERIFY2(first->a * second->b - second->a * first->b != 0, where + " two equations of one line");

        const std::optional<qint64> x = number(answer.xValue);
        const std::optional<qint64> y = number(answer.yValue);
        // Both values are checked before they are dereferenced below; a failed check leaves the
        // test function.
        QVERIFY2(x && y && answer.pointX == answer.xValue && answer.pointY == answer.yValue, where);
        QVERIFY2(first->a * *x + first->b * *y == first->c, where + " first equation not solved");
        QVERIFY2(second->a * *x + second->b * *y == second->c, where + " second equation not solved");

        if (mode == SystemMode::Equalization) {
            const QRegularExpressionMatch left = functionTerm.match(answer.setupLeft);
            const QRegularExpressionMatch right = functionTerm.match(answer.setupRight);
            QVERIFY2(left.hasMatch() && right.hasMatch(), where);
            // Both sides must agree at the solution, whichever line stands on the left: 2x+1 =
            // 5x-2 gives 3 on either side at x = 1.
            QCOMPARE(coefficient(left.captured(1)) * *x + left.captured(2).toLongLong(),
                     coefficient(right.captured(1)) * *x + right.captured(2).toLongLong());
            const QRegularExpressionMatch gathered = gatheredX.match(answer.transformedXSide);
            const std::optional<qint64> constant = number(answer.transformedConstantSide);
            QVERIFY2(gathered.hasMatch() && constant, where);
            const qint64 factor = gathered.captured(1).toLongLong();
            // A factor of 0 would no longer fix x. For 2x+1 = 5x-2, "-3x" with "-3" fits x = 1.
            QVERIFY2(factor != 0 && factor * *x == *constant, where + " transformed equation");
        } else {
            const QRegularExpressionMatch left = substitutedTerm.match(answer.setupLeft);
            const std::optional<qint64> right = number(answer.setupRight);
            QVERIFY2(left.hasMatch() && right, where + " " + answer.setupLeft.toUtf8());
            const qint64 outer = coefficient(left.captured(1));
            const qint64 factor = left.captured(2).toLongLong();
            const qint64 inner = coefficient(left.captured(3));
            const qint64 innerConstant = left.captured(4).toLongLong();
            // This sum is the factor of x once the bracket is multiplied out: 6x+4(2x+1) = 18 has
            // 6 + 4*2 = 14, and at x = 1 the left side is 6 + 4*3 = 18.
            QVERIFY2(outer + factor * inner != 0, where + " set-up without a single solution");
            QVERIFY2(outer * *x + factor * (inner * *x + innerConstant) == *right, where + " set-up");
        }
        const QString full = mode == SystemMode::Equalization ? allRight : allRightWithoutTransformation;
        // The expected answer is judged against itself, so the judge has to accept each spelling
        // the program itself produces.
        QCOMPARE(judgeSystemAnswer(mode, answer, answer), full);
    }
}

QTEST_MAIN(TestSystemDraw)
#include "tst_systemdraw.moc"
