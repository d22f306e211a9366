// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "grade.h"

#include "scorecells.h"

#include <array>

namespace quimbel::scoreboard {
namespace {

// Grades a result in three steps: answerCount adds up the answers, scorePercentage gives the share
// of right ones, and gradeText looks up the band that gradeBandOf finds. Band 0 is this text; band
// n is entry n - 1 of the table.
const char* const lowestGrade = "ungenügend";

// Ascending; the steps are deliberately uneven below 45 per cent.
constexpr std::array<GradeStep, 14> steps{{
    {20.0, "mangelhaft-"},
    {28.0, "mangelhaft"},
    {36.0, "mangelhaft+"},
    {45.0, "ausreichend-"},
    {50.0, "ausreichend"},
    {55.0, "ausreichend+"},
    {60.0, "befriedigend-"},
    {65.0, "befriedigend"},
    {70.0, "befriedigend+"},
    {75.0, "gut-"},
    {80.0, "gut"},
    {85.0, "gut+"},
    {90.0, "sehr gut-"},
    {95.0, "sehr gut"},
}};

} // namespace

const char* lowestGradeText()
{
    return lowestGrade;
}

std::span<const GradeStep> gradeSteps()
{
    return steps;
}

qint32 answerCount(qint32 correct, std::span<const qint32> wrongCounts)
{
    qint32 sum = correct;
    for (const qint32 wrong : wrongCounts)
        sum = wrappingSum(sum, wrong);
    return sum;
}

double scorePercentage(qint32 correct, qint32 answers)
{
    if (answers == 0)
        return 0.0;
    // Wraps once correct exceeds 21474836, before the division sees it.
    const qint32 hundredfold = wrappingProduct(correct, 100);
    return static_cast<double>(hundredfold) / static_cast<double>(answers);
}

int gradeBandOf(double percentage)
{
    int band = 0;
    // Runs through the whole table and lets the last threshold reached win, which is right only
    // while the steps ascend. 84.9 passes 80 but not 85, giving band 11, "gut".
    for (std::size_t step = 0; step < steps.size(); ++step) {
        if (percentage >= steps[step].threshold)
            band = static_cast<int>(step) + 1;
    }
    return band;
}

int gradeBandCount()
{
    return static_cast<int>(gradeSteps().size()) + 1;
}

QString gradeBandText(int step)
{
    return QString::fromUtf8(step == 0 ? lowestGradeText() : gradeSteps()[step - 1].text);
}

QString gradeText(double percentage)
{
    const int band = gradeBandOf(percentage);
    return QString::fromUtf8(band == 0 ? lowestGrade : steps[static_cast<std::size_t>(band) - 1].text);
}

} // namespace quimbel::scoreboard
