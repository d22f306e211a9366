// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kindscore.h"

#include "numtext.h"

namespace quimbel::scoreboard {

KindScore kindScore(const SavedResult& result, int kind)
{
    KindScore score;
    if (kind == totalKind) {
        score.right = result.total;
        score.wrong = answerCount(0, result.wrong);
        // An empty grading keeps the grade the scoreboard gave; only its 0 % is no result.
        score.grade = result.grade;
        if (!isEmptyGrading(result))
            score.percentage = result.percentage;
        return score;
    }
    score.right = result.right[kind];
    score.wrong = result.wrong[kind];
    const qint32 answers = answerCount(score.right, std::array{score.wrong});
    if (answers != 0) {
        score.percentage = scorePercentage(score.right, answers);
        score.grade = gradeText(*score.percentage);
    }
    return score;
}

QString noAnswersText()
{
    return QStringLiteral("keine Antworten");
}

QString percentageCellText(const KindScore& score, int kind)
{
    if (score.percentage)
        return percentageText(*score.percentage);
    return kind == totalKind ? noAnswersText() : QStringLiteral("–");
}

std::optional<WeakestKind> weakestKind(const std::array<qint64, exerciseKindCount>& right,
                                       const std::array<qint64, exerciseKindCount>& wrong)
{
    std::optional<WeakestKind> weakest;
    for (int kind = 0; kind < exerciseKindCount; ++kind) {
        if (wrong[kind] == 0)
            continue;
        const double share = static_cast<double>(wrong[kind]) / static_cast<double>(right[kind] + wrong[kind]);
        if (!weakest || share > weakest->share)
            weakest = WeakestKind{kind, share};
    }
    return weakest;
}

QString weakestKindSentence(const std::optional<WeakestKind>& weakest)
{
    if (!weakest)
        return QStringLiteral("Bisher gab es keine falschen Antworten.");
    return QStringLiteral("Den größten Anteil falscher Antworten gab es bei „%1“: %2 der Antworten waren falsch.")
        .arg(exerciseKindNames()[weakest->kind], percentageText(100.0 * weakest->share));
}

} // namespace quimbel::scoreboard
