// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "grade.h"
#include "savedresult.h"

#include <QString>

#include <array>
#include <optional>

// A saved result read per exercise kind: each kind's score, and the kind with the highest share of
// wrong answers, as the history, its printed sheet and the class view show them.
namespace quimbel::scoreboard {

// "Note berechnen" on a board without any answer (the answers the grade counts add up to 0): the
// scoreboard grades it 0 % "ungenügend" as designed, but it is no result of practice, so everything
// outside the scoreboard lists it as "keine Antworten" and leaves it out of charts, averages, trends
// and distributions.
inline bool isEmptyGrading(const SavedResult& result)
{
    return answerCount(result.total, result.wrong) == 0;
}

// Right and wrong answers of one exercise kind, or of all kinds for `totalKind`.
constexpr int totalKind = exerciseKindCount;
struct KindScore {
    qint32 right = 0;
    qint32 wrong = 0;
    std::optional<double> percentage; // none while the kind has no answers
    QString grade; // empty while the kind has no answers; the total's is always the scoreboard's
};
KindScore kindScore(const SavedResult& result, int kind);

// Stands where the percentage of an empty grading would be.
QString noAnswersText(); // "keine Antworten"

// The percentage cell of a kind's score: "–" while the kind has no answers, and in the total
// of an empty grading noAnswersText().
QString percentageCellText(const KindScore& score, int kind);

// The exercise kind with the highest share of wrong answers, and that share (0 to 1); none
// while no answer was wrong.
struct WeakestKind {
    int kind = 0;
    double share = 0.0;
};
// The rule over counts already summed up per kind.
std::optional<WeakestKind> weakestKind(const std::array<qint64, exerciseKindCount>& right,
                                       const std::array<qint64, exerciseKindCount>& wrong);

// Names the exercise kind with the highest share of wrong answers; without a wrong answer it says
// "Bisher gab es keine falschen Antworten.", true of a pupil's whole history (a class's figures,
// which cover four weeks only, say so in a sentence of their own).
QString weakestKindSentence(const std::optional<WeakestKind>& weakest);

} // namespace quimbel::scoreboard
