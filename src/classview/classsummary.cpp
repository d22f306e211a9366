// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classsummary.h"

#include "grade.h"
#include "kindscore.h"

#include <numeric>

namespace quimbel::classview {

// Condenses the figures summed up for a class's pupils into what the teacher reads: averages,
// grades, trends, counts per grade band and one closing sentence. summarizeClass runs
// summarizePupil for each pupil and, in the same pass, adds up the right and wrong answers of the
// whole class, from which classWeakestKindSentence words its result. Grade texts and band counts
// both go through shownPercentage, so the distribution cannot disagree with the table. The
// functions keep no state between calls; the moment they work against is handed in.
QString trendText(Trend trend)
{
    switch (trend) {
    case Trend::Rising:
        return QStringLiteral("steigend");
    case Trend::Steady:
        return QStringLiteral("gleichbleibend");
    case Trend::Falling:
        return QStringLiteral("fallend");
    // Leaves the switch for the dash below; without a default label, a compiler can still warn
    // when Trend gains a value that has no text.
    case Trend::None:
        break;
    }
    return QStringLiteral("–");
}

Trend trendOf(std::span<const double> percentages)
{
    const auto count = static_cast<double>(percentages.size());
    // The minimum also protects the divisions below: no entry would make the mean 0/0, and a
    // single one would leave the variance at 0.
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
    // The slope per entry times the n-1 steps between first and last. For 60, 70, 65 the
    // covariance is 5 and the variance 2, so the slope is 2.5 and the rise over two steps 5.0,
    // which just counts as rising.
    const double rise = covariance / variance * (count - 1.0);
    if (rise >= trendThreshold)
        return Trend::Rising;
    if (rise <= -trendThreshold)
        return Trend::Falling;
    return Trend::Steady;
}

QDateTime recentSince(const QDateTime& now)
{
    // Four weeks back on the local calendar; compared in UTC, since a comparison in local time asks
    // the system's time zone again for every entry.
    return now.addDays(-recentDays).toUTC();
}

// Goes through text and back without the system's locale, so a decimal comma does not disturb it:
// 74.96 becomes "75.0" and then 75.
double shownPercentage(double percentage)
{
    // The same rounding as the text the table shows, so "75,0 %" is graded as 75.
    return QString::number(percentage, 'f', 1).toDouble();
}

PupilSummary summarizePupil(const PupilFigures& pupil)
{
    PupilSummary summary;
    summary.login = pupil.login;
    summary.displayName = pupil.displayName;
    summary.entryCount = pupil.entryCount;
    summary.lastPractice = pupil.lastPractice;
    summary.trendPercentages = pupil.trendPercentages;
    // Follows the last graded entries whatever their age, so a pupil without a recent average can
    // still have a trend.
    summary.trend = trendOf(summary.trendPercentages);
    // With no recent graded entry there is nothing to divide by; average and grade stay empty
    // together, which the table's dashes rely on.
    if (pupil.recentCount > 0) {
        summary.recentAverage = pupil.recentSum / static_cast<double>(pupil.recentCount);
        summary.recentGrade = scoreboard::gradeText(shownPercentage(*summary.recentAverage));
    }
    if (const auto weakest = scoreboard::weakestKind(pupil.recentRight, pupil.recentWrong))
        summary.weakestKind = weakest->kind;
    return summary;
}

ClassSummary summarizeClass(const QString& className, std::span<const PupilFigures> pupils, const QDateTime& readAt)
{
    ClassSummary summary;
    summary.className = className;
    summary.readAt = readAt;
    // One zero per band, even for an empty class, so that the band number can index the list
    // directly.
    summary.gradeCounts.assign(static_cast<std::size_t>(scoreboard::gradeBandCount()), 0);
    std::array<qint64, scoreboard::exerciseKindCount> right{};
    std::array<qint64, scoreboard::exerciseKindCount> wrong{};
    bool anyRecent = false;
    for (const PupilFigures& pupil : pupils) {
        PupilSummary pupilSummary = summarizePupil(pupil);
        // Banded by the shown average, the one its grade text is made from.
        if (pupilSummary.recentAverage)
            ++summary.gradeCounts[static_cast<std::size_t>(
                scoreboard::gradeBandOf(shownPercentage(*pupilSummary.recentAverage)))];
        else
            ++summary.withoutRecentEntries;
        anyRecent = anyRecent || pupil.recentCount > 0;
        // Adds up answers, not the pupils' own shares, so a pupil who answered more weighs more in
        // the class's weakest kind.
        for (int kind = 0; kind < scoreboard::exerciseKindCount; ++kind) {
            right[kind] += pupil.recentRight[kind];
            wrong[kind] += pupil.recentWrong[kind];
        }
        summary.pupils.push_back(std::move(pupilSummary));
    }
    summary.weakestKindSentence = classWeakestKindSentence(anyRecent, scoreboard::weakestKind(right, wrong));
    return summary;
}

QString classWeakestKindSentence(bool anyRecent, const std::optional<scoreboard::WeakestKind>& weakest)
{
    // Asked before `weakest`, as an empty one would otherwise be told as four weeks without a
    // mistake when nobody practised.
    if (!anyRecent)
        return QStringLiteral("In den letzten vier Wochen hat niemand aus der Klasse geübt.");
    // The pupil's "Bisher …" would claim the whole history; the class's figures cover four weeks.
    if (!weakest)
        return QStringLiteral("In den letzten vier Wochen gab es keine falschen Antworten.");
    return scoreboard::weakestKindSentence(weakest);
}

QString noEntriesText()
{
    return QStringLiteral("keine Einträge");
}

QString noEntriesOfPupilText(const QString& displayName)
{
    return QStringLiteral("In Ihren Klassen gibt es von %1 noch keine Einträge.").arg(displayName);
}

QString kindText(std::optional<int> kind)
{
    // The kind is used as an index unchecked, so it must be one of the scoreboard's kinds.
    return kind ? scoreboard::exerciseKindNames()[static_cast<std::size_t>(*kind)] : QStringLiteral("–");
}

} // namespace quimbel::classview
