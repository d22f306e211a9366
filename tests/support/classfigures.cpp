// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classfigures.h"

#include "historychart.h"

#include <algorithm>

namespace quimbel::classview {

using history::HistoryEntry;

namespace {

// Entries saved in the last four weeks up to `now`, in their order; one dated after `now` (a pupil's
// clock that ran ahead) is not recent, so it cannot stay recent for ever.
std::vector<HistoryEntry> recentEntries(std::span<const HistoryEntry> entries, const QDateTime& now)
{
    // Both bounds are inclusive: an entry saved exactly at `since` or exactly at `now` still
    // counts.
    const QDateTime since = recentSince(now);
    const QDateTime until = now.toUTC();
    std::vector<HistoryEntry> recent;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(recent),
                 [&](const HistoryEntry& entry) { return entry.savedAt >= since && entry.savedAt <= until; });
    return recent;
}

} // namespace

// Three figures have three different bases: `entryCount` takes in every entry, the trend takes the
// tail of the chart's percentages whatever their age, and the recent sums take only non-empty
// gradings inside the window.
PupilFigures figuresOf(const PupilEntries& pupil, const QDateTime& now)
{
    PupilFigures figures;
    figures.login = pupil.login;
    figures.displayName = pupil.displayName;
    figures.entryCount = static_cast<int>(pupil.entries.size());
    // Must come before `back()`, which is undefined on an empty vector; the remaining figures keep
    // their defaults.
    if (pupil.entries.empty())
        return figures;
    // Relies on the entries being in order of saving, oldest first; nothing here sorts them.
    figures.lastPractice = pupil.entries.back().savedAt;

    const std::vector<double> graded = history::chartPercentages(pupil.entries);
    // The min keeps the unsigned subtraction from wrapping: with 3 percentages and a larger
    // `trendEntryCount` it gives 3 - 3 = 0, so all 3 are taken.
    const std::size_t trendStart = graded.size() - std::min<std::size_t>(graded.size(), trendEntryCount);
    figures.trendPercentages.assign(graded.begin() + static_cast<std::ptrdiff_t>(trendStart), graded.end());

    for (const HistoryEntry& entry : recentEntries(pupil.entries, now)) {
        if (history::isEmptyGrading(entry.result))
            continue;
        ++figures.recentCount;
        figures.recentSum += entry.result.percentage;
        for (int kind = 0; kind < scoreboard::exerciseKindCount; ++kind) {
            // A negative count adds 0, so right counts of 4 and -2 sum to 4 and one entry cannot
            // cancel another's answers.
            figures.recentRight[kind] += std::max<qint32>(entry.result.right[kind], 0);
            figures.recentWrong[kind] += std::max<qint32>(entry.result.wrong[kind], 0);
        }
    }
    return figures;
}

PupilSummary summarizePupil(const PupilEntries& pupil, const QDateTime& now)
{
    return summarizePupil(figuresOf(pupil, now));
}

ClassSummary summarizeClass(const QString& className, std::span<const PupilEntries> pupils, const QDateTime& readAt)
{
    std::vector<PupilFigures> figures;
    for (const PupilEntries& pupil : pupils)
        figures.push_back(figuresOf(pupil, readAt));
    // Picks the overload that takes figures; all pupils were measured against the same `readAt`.
    return summarizeClass(className, figures, readAt);
}

} // namespace quimbel::classview
