// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kindscore.h"
#include "savedresult.h"

#include <QDateTime>

namespace quimbel::history {

// One graded result with the moment it was saved.
struct HistoryEntry {
    QDateTime savedAt;
    scoreboard::SavedResult result;
};

// An empty grading is no result of practice; the rule lives with the kind scores.
using scoreboard::isEmptyGrading;

} // namespace quimbel::history
