// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <span>

// Turning the counts of the score table into a school grade.
namespace quimbel::scoreboard {

struct GradeStep {
    double threshold; // the lowest percentage that earns the grade
    const char* text; // UTF-8
};

// The grade below the lowest threshold.
const char* lowestGradeText();

// The fourteen steps above the lowest grade, ascending; the history draws its bands from them.
std::span<const GradeStep> gradeSteps();

// The right answers (the total of points) plus every wrong count, summed in 32 bits
// with wrap-around like every other count of the table.
qint32 answerCount(qint32 correct, std::span<const qint32> wrongCounts);

// 100 * correct / answers, the product taken in 32 bits (wrapping) and the division in
// reals; 0 when there are no answers.
double scorePercentage(qint32 correct, qint32 answers);

// The grade of the fifteen-step scale: a percentage equal to a threshold gets that
// threshold's grade, anything below the lowest threshold the lowest grade.
QString gradeText(double percentage);

// The band of that grade on the scale: 0 for the lowest grade, the number of steps for the highest.
int gradeBandOf(double percentage);

// The grade bands of the scale: step 0 is the lowest grade, the last the highest.
int gradeBandCount();
QString gradeBandText(int step);

} // namespace quimbel::scoreboard
