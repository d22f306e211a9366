// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historysample.h"

#include "grade.h"

namespace quimbel::history {

std::vector<HistoryEntry> sampleHistory(int count, const QDateTime& firstDay)
{
    std::vector<HistoryEntry> entries;
    entries.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int day = 0; day < count; ++day) {
        HistoryEntry entry;
        entry.savedAt = firstDay.addDays(day);
        scoreboard::SavedResult& result = entry.result;
        // Counts that vary from day to day without a random engine, so runs compare.
        for (int kind = 0; kind < 3; ++kind) {
            result.right[kind] = (day * (kind + 3)) % 11;
            result.wrong[kind] = (day * (kind + 5) + 2) % 5;
        }
        result.total = result.right[0] + result.right[1] + result.right[2];
        result.percentage = scoreboard::scorePercentage(result.total, scoreboard::answerCount(result.total, result.wrong));
        result.grade = scoreboard::gradeText(result.percentage);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace quimbel::history
