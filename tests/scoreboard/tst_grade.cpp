// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "grade.h"

#include <QTest>

#include <array>
#include <limits>

using namespace quimbel::scoreboard;

// Checks how a percentage maps to a German grade text and a band number, how the percentage comes
// from the counts of correct and given answers, and how those answers are summed. The first two
// checks are driven by tables, the last by fixed values. Negative totals and sums beyond 32 bits
// are part of the expected behaviour, so a change to wider or unsigned arithmetic shows up here as
// a failure.
class GradeTest : public QObject {
    Q_OBJECT
private slots:
    void gradeAtAndBelowEachThreshold_data();
    void gradeAtAndBelowEachThreshold();
    void percentageFromCounts_data();
    void percentageFromCounts();
    void answersSumInThirtyTwoBits();
};

void GradeTest::gradeAtAndBelowEachThreshold_data()
{
    QTest::addColumn<double>("percentage");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<int>("band");
    // Each step's text below its threshold equals the previous step's text at its own. The steps
    // must stay complete and in ascending order, because the band number is counted along with
    // them: 20 opens band 1, 95 opens band 14.
    const struct {
        double threshold;
        const char* below;
        const char* at;
    } steps[] = {
        {20, "ungenügend", "mangelhaft-"},      {28, "mangelhaft-", "mangelhaft"},
        {36, "mangelhaft", "mangelhaft+"},      {45, "mangelhaft+", "ausreichend-"},
        {50, "ausreichend-", "ausreichend"},    {55, "ausreichend", "ausreichend+"},
        {60, "ausreichend+", "befriedigend-"},  {65, "befriedigend-", "befriedigend"},
        {70, "befriedigend", "befriedigend+"},  {75, "befriedigend+", "gut-"},
        {80, "gut-", "gut"},                    {85, "gut", "gut+"},
        {90, "gut+", "sehr gut-"},              {95, "sehr gut-", "sehr gut"},
    };
    int band = 0;
    for (const auto& step : steps) {
        ++band;
        QTest::addRow("at %g", step.threshold) << step.threshold << QString::fromUtf8(step.at) << band;
        // A threshold belongs to the higher grade: 75 is "gut-" in band 10, while 74.99 is still
        // "befriedigend+" in band 9.
        QTest::addRow("just below %g", step.threshold) << step.threshold - 0.01 << QString::fromUtf8(step.below)
                                                       << band - 1;
    }
    QTest::addRow("zero") << 0.0 << QStringLiteral("ungenügend") << 0;
    // Percentages outside 0 to 100 are valid input and land in the lowest or highest band.
    QTest::addRow("negative") << -250.0 << QStringLiteral("ungenügend") << 0;
    QTest::addRow("hundred") << 100.0 << QStringLiteral("sehr gut") << 14;
    QTest::addRow("above hundred") << 300.0 << QStringLiteral("sehr gut") << 14;
}

void GradeTest::gradeAtAndBelowEachThreshold()
{
    QFETCH(double, percentage);
    QFETCH(QString, grade);
    QFETCH(int, band);
    QCOMPARE(gradeText(percentage), grade);
    QCOMPARE(gradeBandOf(percentage), band);
}

void GradeTest::percentageFromCounts_data()
{
    QTest::addColumn<qint32>("correct");
    QTest::addColumn<qint32>("answers");
    QTest::addColumn<double>("percentage");
    QTest::addColumn<QString>("grade");
    QTest::addRow("3 right 1 wrong") << 3 << 4 << 75.0 << QStringLiteral("gut-");
    QTest::addRow("1 right 4 wrong") << 1 << 5 << 20.0 << QStringLiteral("mangelhaft-");
    QTest::addRow("2 right 1 wrong") << 2 << 3 << 200.0 / 3.0 << QStringLiteral("befriedigend");
    QTest::addRow("19 right 1 wrong") << 19 << 20 << 95.0 << QStringLiteral("sehr gut");
    QTest::addRow("no answers") << 0 << 0 << 0.0 << QStringLiteral("ungenügend");
    QTest::addRow("only wrong") << 0 << 7 << 0.0 << QStringLiteral("ungenügend");
    QTest::addRow("only right") << 9 << 9 << 100.0 << QStringLiteral("sehr gut");
    // Both numbers are negative and the signs cancel: -1 * 100 / -1 = 100.
    QTest::addRow("total -1, none wrong") << -1 << -1 << 100.0 << QStringLiteral("sehr gut");
    // One wrong answer brings the sum to -1 + 1 = 0, and zero answers give 0 percent instead of a
    // division by zero.
    QTest::addRow("total -1, one wrong") << -1 << 0 << 0.0 << QStringLiteral("ungenügend");
    // The sum is -2 + 1 = -1, so -200 / -1 gives 200 percent, which still gets the top grade.
    QTest::addRow("total -2, one wrong") << -2 << -1 << 200.0 << QStringLiteral("sehr gut");
    QTest::addRow("total -1, three wrong") << -1 << 2 << -50.0 << QStringLiteral("ungenügend");
    // 30000000 * 100 does not fit 32 bits and wraps to -1294967296.
    QTest::addRow("product wraps") << 30000000 << 30000000 << -1294967296.0 / 30000000.0
                                   << QStringLiteral("ungenügend");
}

void GradeTest::percentageFromCounts()
{
    QFETCH(qint32, correct);
    QFETCH(qint32, answers);
    QFETCH(double, percentage);
    QFETCH(QString, grade);
    // QCOMPARE allows doubles a tiny relative difference, which suits values such as 200 / 3; an
    // expected 0 has to be met exactly.
    QCOMPARE(scorePercentage(correct, answers), percentage);
    QCOMPARE(gradeText(scorePercentage(correct, answers)), grade);
}

void GradeTest::answersSumInThirtyTwoBits()
{
    const std::array<qint32, 4> wrong{1, 0, 2, 4};
    // The total of 3 and the wrong answers 1 + 0 + 2 + 4 make 10.
    QCOMPARE(answerCount(3, wrong), 10);
    QCOMPARE(answerCount(-1, std::array<qint32, 4>{1, 0, 0, 0}), 0);
    // One more than the largest 32-bit value is expected to wrap round to the smallest.
    const std::array<qint32, 4> huge{std::numeric_limits<qint32>::max(), 0, 0, 0};
    QCOMPARE(answerCount(1, huge), std::numeric_limits<qint32>::min());
}

QTEST_APPLESS_MAIN(GradeTest)
#include "tst_grade.moc"
