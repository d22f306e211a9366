// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "grade.h"
#include "savedresult.h"

#include <QDateTime>

namespace quimbel::history {

// One graded result with the moment it was saved.
struct HistoryEntry {
    QDateTime savedAt;
    scoreboard::SavedResult result;
};

// "Note berechnen" on a board without any answer (the answers the grade counts add up to 0): the
// scoreboard grades it 0 % "ungenügend" as designed, but it is no result of practice, so everything
// outside the scoreboard lists it as "keine Antworten" and leaves it out of charts, averages, trends
// and distributions.
inline bool isEmptyGrading(const scoreboard::SavedResult& result)
{
    return scoreboard::answerCount(result.total, result.wrong) == 0;
}

} // namespace quimbel::history
