// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classsummary.h"

#include "grade.h"
#include "historychart.h"
#include "historytexts.h"

#include <algorithm>
#include <numeric>

namespace quimbel::classview {

using history::HistoryEntry;

QString trendText(Trend trend)
{
    switch (trend) {
    case Trend::Rising:
        return QStringLiteral("steigend");
    case Trend::Steady:
        return QStringLiteral("gleichbleibend");
    case Trend::Falling:
        return QStringLiteral("fallend");
    case Trend::None:
        break;
    }
    return QStringLiteral("–");
}

Trend trendOf(std::span<const double> percentages)
{
    const auto count = static_cast<double>(percentages.size());
    if (percentages.size() < static_cast<std::size_t>(fewestTrendEntries))
        return Trend::None;
    // x is the entry's place 0 .. n-1; its mean is (n-1)/2.
    const double meanX = (count - 1.0) / 2.0;
    const double meanY = std::accumulate(percentages.begin(), percentages.end(), 0.0) / count;
    double covariance = 0.0;
    double variance = 0.0;
    for (std::size_t index = 0; index < percentages.size(); ++index) {
        const double dx = static_cast<double>(index) - meanX;
        covariance += dx * (percentages[index] - meanY);
        variance += dx * dx;
    }
    const double rise = covariance / variance * (count - 1.0);
    if (rise >= trendThreshold)
        return Trend::Rising;
    if (rise <= -trendThreshold)
        return Trend::Falling;
    return Trend::Steady;
}

std::vector<HistoryEntry> recentEntries(std::span<const HistoryEntry> entries, const QDateTime& now)
{
    // Four weeks back on the local calendar; compared in UTC, since a comparison in local time asks
    // the system's time zone again for every entry.
    const QDateTime since = now.addDays(-recentDays).toUTC();
    std::vector<HistoryEntry> recent;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(recent),
                 [&](const HistoryEntry& entry) { return entry.savedAt >= since; });
    return recent;
}

PupilSummary summarizePupil(const PupilEntries& pupil, const QDateTime& now)
{
    PupilSummary summary;
    summary.login = pupil.login;
    summary.displayName = pupil.displayName;
    summary.entryCount = static_cast<int>(pupil.entries.size());
    if (pupil.entries.empty())
        return summary;
    summary.lastPractice = pupil.entries.back().savedAt;

    const std::size_t trendStart = pupil.entries.size() - std::min<std::size_t>(pupil.entries.size(), trendEntryCount);
    for (std::size_t index = trendStart; index < pupil.entries.size(); ++index)
        summary.trendPercentages.push_back(pupil.entries[index].result.percentage);
    summary.trend = trendOf(summary.trendPercentages);

    const std::vector<HistoryEntry> recent = recentEntries(pupil.entries, now);
    if (!recent.empty()) {
        double sum = 0.0;
        for (const HistoryEntry& entry : recent)
            sum += entry.result.percentage;
        summary.recentAverage = sum / static_cast<double>(recent.size());
        summary.recentGrade = scoreboard::gradeText(*summary.recentAverage);
    }
    if (const auto weakest = history::weakestKind(recent))
        summary.weakestKind = weakest->kind;
    return summary;
}

int gradeBand(const QString& grade)
{
    for (int band = 0; band < history::gradeBandCount(); ++band) {
        if (history::gradeBandText(band) == grade)
            return band;
    }
    return -1;
}

ClassSummary summarizeClass(const QString& className, std::span<const PupilEntries> pupils, const QDateTime& readAt)
{
    ClassSummary summary;
    summary.className = className;
    summary.readAt = readAt;
    summary.gradeCounts.assign(static_cast<std::size_t>(history::gradeBandCount()), 0);
    std::vector<HistoryEntry> classRecent;
    for (const PupilEntries& pupil : pupils) {
        PupilSummary pupilSummary = summarizePupil(pupil, readAt);
        const int band = gradeBand(pupilSummary.recentGrade);
        if (band >= 0)
            ++summary.gradeCounts[static_cast<std::size_t>(band)];
        else
            ++summary.withoutRecentEntries;
        const std::vector<HistoryEntry> recent = recentEntries(pupil.entries, readAt);
        classRecent.insert(classRecent.end(), recent.begin(), recent.end());
        summary.pupils.push_back(std::move(pupilSummary));
    }
    summary.weakestKindSentence = classRecent.empty()
        ? QStringLiteral("In den letzten vier Wochen hat niemand aus der Klasse geübt.")
        : history::weakestKindSentence(classRecent);
    return summary;
}

QString neverPractisedText()
{
    return QStringLiteral("nie geübt");
}

QString kindText(std::optional<int> kind)
{
    return kind ? scoreboard::exerciseKindNames()[static_cast<std::size_t>(*kind)] : QStringLiteral("–");
}

} // namespace quimbel::classview
