// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "slopejudging.h"
#include "scorecalltext.h"

#include <QList>
#include <QTest>

#include <cmath>

using quimbel::scoreboard::ScoreCall;
using quimbel::TaskPoint;

// Lets TaskPoint be a column type of the test data tables. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(TaskPoint)

namespace {

// The middle number picks the count, 1 for right and 2 for wrong, and the last one the scoreboard
// row. A penalty takes one back from the right answers; it does not add a wrong one.
const ScoreCall right{ScoreCall::Change::Increase, 1, 3};
const ScoreCall wrong{ScoreCall::Change::Increase, 2, 3};
const ScoreCall penalty{ScoreCall::Change::Decrease, 1, 3};

// The task of the worked example: dy = 2, dx = 4, slope 0.5.
const TaskPoint exampleP{-2, 1};
const TaskPoint exampleQ{2, 3};

const QString bothRight = QStringLiteral("Der Zaehler ist richtig. Der Nenner ist richtig.");
const QString bothWrong = QStringLiteral("Der Zaehler ist falsch. Der Nenner ist falsch.");
// Expected in place of the two sentences on numerator and denominator, not in addition to them.
const QString signWrong = QStringLiteral("Das Vorzeichen des Differenzenquotienten ist falsch.");
const QString slopeRight = QStringLiteral(" Die Steigung (m) ist richtig.");
// Both slope sentences start with a blank because they are appended to a first sentence. This one
// ends in "m=", and the rows add the true slope with two decimals.
const QString slopeWrong = QStringLiteral(" Die Steigung ist falsch. m=");

} // namespace

class TestSlopeJudging : public QObject {
    Q_OBJECT
private slots:
    void readsSlopeEntries_data();
    void readsSlopeEntries();
    void entriesWithoutValue_data();
    void entriesWithoutValue();
    void judgesAnswers_data();
    void judgesAnswers();
};

void TestSlopeJudging::readsSlopeEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<double>("expected");

    QTest::addRow("decimal") << QStringLiteral("0.5") << 0.5;
    QTest::addRow("decimal without zero") << QStringLiteral("-.5") << -0.5;
    QTest::addRow("exponent") << QStringLiteral("1e2") << 100.0;
    QTest::addRow("leading blank") << QStringLiteral(" 3") << 3.0;
    QTest::addRow("fraction") << QStringLiteral("1/4") << 0.25;
    QTest::addRow("negative fraction") << QStringLiteral("-3/2") << -1.5;
    QTest::addRow("unreduced fraction") << QStringLiteral("2/8") << 0.25;
    // The character between two single digits need not be a slash: a colon or a blank divides as
    // well.
    QTest::addRow("colon as bar") << QStringLiteral("1:4") << 0.25;
    QTest::addRow("blank as bar") << QStringLiteral("1 4") << 0.25;
    QTest::addRow("trailing blank") << QStringLiteral("1/4 ") << 0.25;
    // Behind a single-digit numerator only one denominator digit counts, so this is 1/2 and not
    // 1/23.
    QTest::addRow("second denominator digit unread") << QStringLiteral("1/23") << 0.5;
    // The comma acts as the fraction bar here, giving 0/5 = 0 rather than one half.
    QTest::addRow("comma gives zero fifths") << QStringLiteral("0,5") << 0.0;
    QTest::addRow("letter numerator gives zero") << QStringLiteral("a/5") << 0.0;
    // With a two-digit numerator the denominator is read in full: 10/20 gives 0.5, where a single
    // digit would give 10/2 = 5.
    QTest::addRow("two-digit numerator") << QStringLiteral("10/4") << 2.5;
    QTest::addRow("two-digit negative numerator") << QStringLiteral("-12/8") << -1.5;
    QTest::addRow("two-digit both") << QStringLiteral("10/20") << 0.5;
}

void TestSlopeJudging::readsSlopeEntries()
{
    QFETCH(QString, entry);
    QFETCH(double, expected);
    const std::optional<double> value = quimbel::slopeEntryValue(entry);
    // A failed QVERIFY returns at once, so the dereference below is not reached without a value.
    QVERIFY(value.has_value());
    // QCOMPARE allows doubles a small relative error, which shrinks to nothing at zero: an
    // expected 0.0 is met only by zero.
    QCOMPARE(*value, expected);
}

void TestSlopeJudging::entriesWithoutValue_data()
{
    QTest::addColumn<QString>("entry");

    QTest::addRow("empty") << QString();
    // A division by zero has to end as "no value", not as infinity or NaN.
    QTest::addRow("zero denominator") << QStringLiteral("1/0");
    QTest::addRow("zero over zero") << QStringLiteral("0/0");
    QTest::addRow("two-digit numerator over zero") << QStringLiteral("10/0");
    QTest::addRow("lone minus") << QStringLiteral("-");
    QTest::addRow("double minus") << QStringLiteral("--1/4");
    QTest::addRow("missing denominator") << QStringLiteral("1/");
    QTest::addRow("missing numerator") << QStringLiteral("/4");
    QTest::addRow("letters") << QStringLiteral("abc");
    QTest::addRow("blank inside long fraction") << QStringLiteral("10 / 4");
    // 99999999999 is above 2147483647, the largest 32-bit int, and must be refused rather than
    // wrapped round.
    QTest::addRow("denominator beyond 32 bits") << QStringLiteral("10/99999999999");
}

void TestSlopeJudging::entriesWithoutValue()
{
    QFETCH(QString, entry);
    QVERIFY(!quimbel::slopeEntryValue(entry).has_value());
}

void TestSlopeJudging::judgesAnswers_data()
{
    QTest::addColumn<TaskPoint>("P");
    QTest::addColumn<TaskPoint>("Q");
    QTest::addColumn<QString>("numerator");
    QTest::addColumn<QString>("denominator");
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QList<ScoreCall>>("calls");

    // Adds a row for the fixed points exampleP and exampleQ. The calls are listed in the order
    // they are expected: numerator, denominator, then the penalty if there is one.
    const auto example = [](const char* name, const char* numerator, const char* denominator, const char* slope,
                            const QString& verdict, const QList<ScoreCall>& calls) {
        // The name goes in as an argument, so a percent sign in it would not be read as a format.
        QTest::addRow("%s", name) << exampleP << exampleQ << QString::fromUtf8(numerator)
                                  << QString::fromUtf8(denominator) << QString::fromUtf8(slope) << verdict << calls;
    };

    // The worked examples.
    example("all right", "2", "4", "0.5", bothRight + slopeRight, {right, right});
    // Numerator and denominator are compared by magnitude, and -2/-4 has the same sign as 2/4, so
    // nothing is penalised.
    example("both negated, fraction", "-2", "-4", "1/2", bothRight + slopeRight, {right, right});
    // 1/2 equals the slope, but the parts must be the differences 2 and 4 themselves, so both
    // count as wrong while the slope is right.
    example("reduced fraction is not the differences", "1", "2", "1/2", bothWrong + slopeRight, {wrong, wrong});
    // -2/4 is negative where the slope is 0.5. The parts still score as right by magnitude, and
    // the penalty follows as a third call.
    example("sign wrong", "-2", "4", "-0.5", signWrong + slopeWrong + QStringLiteral("0.50"),
            {right, right, penalty});
    example("slope wrong", "2", "4", "2", bothRight + slopeWrong + QStringLiteral("0.50"), {right, right});

    // Sign penalty and the readings of numerator and denominator.
    example("sign penalty after wrong parts", "-1", "2", "0.5", signWrong + slopeRight, {wrong, wrong, penalty});
    example("sign of denominator", "2", "-4", "0.5", signWrong + slopeRight, {right, right, penalty});
    example("plus sign and blank in front", "+2", " 4", "0.5", bothRight + slopeRight, {right, right});
    // An entry that is no integer reads as 0. That differs from 2 and has no sign, so the
    // numerator is wrong without a penalty.
    example("blank behind is no integer", "2 ", "4", "0.5",
            QStringLiteral("Der Zaehler ist falsch. Der Nenner ist richtig.") + slopeRight, {wrong, right});
    // The magnitude of this value, 2147483648, does not fit a 32-bit int, which makes it the edge
    // case for a comparison by magnitude.
    example("most negative integer", "-2147483648", "4", "0.5",
            QStringLiteral("Der Zaehler ist falsch. Der Nenner ist richtig.") + slopeRight, {wrong, right});

    // A zero denominator forms no quotient: no sign test, the slope is still judged.
    const QString numeratorOnly = QStringLiteral("Der Zaehler ist richtig. Der Nenner ist falsch.");
    example("empty denominator", "2", "", "0.5", numeratorOnly + slopeRight, {right, wrong});
    // The minus of the numerator goes unpunished, because without a quotient there is no sign to
    // compare.
    example("zero denominator", "-2", "0", "0.5", numeratorOnly + slopeRight, {right, wrong});
    example("denominator not an integer", "2", "4.0", "1", numeratorOnly + slopeWrong + QStringLiteral("0.50"),
            {right, wrong});
    example("nothing typed", "", "", "", bothWrong + slopeWrong + QStringLiteral("0.50"), {wrong, wrong});

    // Slope entries whose single-digit fraction has no denominator.
    example("slope over zero", "2", "4", "1/0", bothRight + slopeWrong + QStringLiteral("0.50"), {right, right});
    example("slope two-digit fraction", "2", "4", "10/20", bothRight + slopeRight, {right, right});
    // Read as 0/5 = 0, hence wrong although one half was meant.
    example("slope comma", "2", "4", "0,5", bothRight + slopeWrong + QStringLiteral("0.50"), {right, right});

    // Like example, but with points of its own for each row.
    const auto task = [](const char* name, TaskPoint P, TaskPoint Q, const char* numerator, const char* denominator,
                         const char* slope, const QString& verdict, const QList<ScoreCall>& calls) {
        QTest::addRow("%s", name) << P << Q << QString::fromUtf8(numerator) << QString::fromUtf8(denominator)
                                  << QString::fromUtf8(slope) << verdict << calls;
    };
    // One quarter and one third: exact equality of doubles decides.
    const TaskPoint quarterP{-4, 1};
    // dy = 3 - 1 = 2 and dx = 4 - (-4) = 8, so the slope is 0.25.
    const TaskPoint quarterQ{4, 3};
    task("quarter decimal", quarterP, quarterQ, "2", "8", "0.25", bothRight + slopeRight, {right, right});
    task("quarter fraction", quarterP, quarterQ, "2", "8", "1/4", bothRight + slopeRight, {right, right});
    task("quarter unreduced", quarterP, quarterQ, "2", "8", "2/8", bothRight + slopeRight, {right, right});
    task("quarter rounded", quarterP, quarterQ, "2", "8", "0.3", bothRight + slopeWrong + QStringLiteral("0.25"),
         {right, right});
    const TaskPoint thirdP{0, 0};
    const TaskPoint thirdQ{3, 1};
    // The typed 0.33 is not the double 1/3, so it is wrong even though the verdict prints the same
    // two digits.
    task("third as 0.33", thirdP, thirdQ, "1", "3", "0.33", bothRight + slopeWrong + QStringLiteral("0.33"),
         {right, right});
    task("third as fraction", thirdP, thirdQ, "1", "3", "1/3", bothRight + slopeRight, {right, right});
    // 2/6 and 1/3 round to the same double, so exact comparison accepts the unreduced fraction.
    task("third as 2/6", thirdP, thirdQ, "1", "3", "2/6", bothRight + slopeRight, {right, right});
    // dy = 4 - 2 = 2 and dx = 0 - 3 = -3, so the slope is -2/3 and the missing minus makes 0.67
    // wrong.
    task("two thirds negative", TaskPoint{3, 2}, TaskPoint{0, 4}, "2", "-3", "0.67",
         bothRight + slopeWrong + QStringLiteral("-0.67"), {right, right});

    // Zero slopes: every zero numerator reads as right, and no sign test fires.
    const TaskPoint flatP{2, 3};
    const TaskPoint flatLeftQ{-1, 3};
    task("flat, empty numerator", TaskPoint{-2, 3}, TaskPoint{1, 3}, "", "3", "0", bothRight + slopeRight,
         {right, right});
    // The letters read as 0, which equals dy = 0. The typed "-0" passes as well, since negative
    // and positive zero compare equal.
    task("flat, letters as numerator", flatP, flatLeftQ, "abc", "-3", "-0", bothRight + slopeRight, {right, right});
    task("flat from the right, fraction zero", flatP, flatLeftQ, "0", "3", "0/5", bothRight + slopeRight,
         {right, right});
    // dy = 0 and dx = -1 - 2 = -3 give the double -0.0, which is why the printed slope carries a
    // minus sign.
    task("flat from the right, wrong slope", flatP, flatLeftQ, "0", "3", "5",
         bothRight + slopeWrong + QStringLiteral("-0.00"), {right, right});
    // dy = 4 - (-5) = 9 and dx = 4 - 5 = -1, so the slope is -9.
    task("steepest", TaskPoint{5, -5}, TaskPoint{4, 4}, "9", "-1", "-9", bothRight + slopeRight, {right, right});
    task("steepest negated", TaskPoint{5, -5}, TaskPoint{4, 4}, "9", "1", "9",
         signWrong + slopeWrong + QStringLiteral("-9.00"), {right, right, penalty});
}

void TestSlopeJudging::judgesAnswers()
{
    QFETCH(TaskPoint, P);
    QFETCH(TaskPoint, Q);
    QFETCH(QString, numerator);
    QFETCH(QString, denominator);
    QFETCH(QString, slope);
    QFETCH(QString, verdict);
    QFETCH(QList<ScoreCall>, calls);

    // The slope entry comes before numerator and denominator here, unlike the order of the table
    // columns. All three are strings, so the compiler would not notice a swap.
    const quimbel::scoreboard::Judgment judgment = quimbel::judgeSlopeAnswer(P, Q, slope, numerator, denominator);
    QCOMPARE(judgment.verdict, verdict);
    // Comparing the lists checks the number and the order of the calls as well as their contents.
    QCOMPARE(judgment.scoreCalls, calls);
}

QTEST_MAIN(TestSlopeJudging)
#include "tst_slopejudging.moc"
