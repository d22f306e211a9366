// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"
#include "kindscore.h"
#include "scorecells.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

// What a teacher sees of a class: one summary per pupil and the class's figures, computed from
// the entries the school server gave, against the moment they were read.
namespace quimbel::classview {

// "The last four weeks": the average, its grade, the weakest kind and the class's distribution
// look only at entries saved within this many days before the reading.
constexpr int recentDays = 28;
// The trend and its small chart follow this many of a pupil's last entries.
constexpr int trendEntryCount = 8;
// The fitted line over those entries must rise or fall by at least this many percentage points
// from the first to the last of them to count as a trend.
constexpr double trendThreshold = 5.0;
// Fewer entries than this give no trend.
constexpr int fewestTrendEntries = 3;

enum class Trend { None, Rising, Steady, Falling };

// "steigend", "gleichbleibend", "fallend"; "–" without a trend.
QString trendText(Trend trend);
// The least-squares line through the percentages in their order: its rise from the first to the
// last point decides (at least trendThreshold up: rising, as much down: falling).
Trend trendOf(std::span<const double> percentages);

// One pupil of the class with every entry of theirs the reader may see, oldest first.
struct PupilEntries {
    QString login;
    QString displayName;
    std::vector<history::HistoryEntry> entries;
};

// What the class table needs of a pupil's entries, summed up where they are, by the school
// server's class statement. Empty gradings count as entries and as the last practice, but give no
// percentage to the average, the trend or the weakest kind.
struct PupilFigures {
    QString login;
    QString displayName;
    int entryCount = 0;
    std::optional<QDateTime> lastPractice;
    int recentCount = 0;     // graded entries of the last four weeks
    double recentSum = 0.0;  // their percentages, added up oldest first
    std::vector<double> trendPercentages; // the last graded entries' percentages, oldest first
    std::array<qint64, scoreboard::exerciseKindCount> recentRight{}; // answers of the last four weeks
    std::array<qint64, scoreboard::exerciseKindCount> recentWrong{};
};

struct PupilSummary {
    QString login;
    QString displayName;
    std::optional<QDateTime> lastPractice; // none for a pupil who never practised
    int entryCount = 0;
    std::optional<double> recentAverage; // none without a graded entry in the last four weeks
    QString recentGrade;                 // the grade of recentAverage as shown, by the scoreboard's scale
    Trend trend = Trend::None;
    std::vector<double> trendPercentages; // the last entries' percentages, oldest first
    std::optional<int> weakestKind;       // of the last four weeks; none without a wrong answer
};

// The moment four weeks before `now` on the local calendar, from which an entry is recent.
QDateTime recentSince(const QDateTime& now);

// A percentage as the teacher reads it, to one decimal: what is graded, sorted and counted.
double shownPercentage(double percentage);

PupilSummary summarizePupil(const PupilFigures& pupil);

struct ClassSummary {
    QString className;
    QDateTime readAt;
    std::vector<PupilSummary> pupils; // in the order read
    // Pupils by the grade of their four-week average, lowest band first.
    std::vector<int> gradeCounts;
    int withoutRecentEntries = 0; // pupils who did not practise in the last four weeks
    QString weakestKindSentence;  // over all entries of the last four weeks
};

ClassSummary summarizeClass(const QString& className, std::span<const PupilFigures> pupils, const QDateTime& readAt);

// The sentence under the class table: the kind with the highest share of wrong answers over the
// class's last four weeks, or why there is none.
QString classWeakestKindSentence(bool anyRecent, const std::optional<scoreboard::WeakestKind>& weakest);

// "keine Einträge" instead of the last practice's date. The teacher sees only the entries made in
// the teacher's classes, so a pupil who practised elsewhere may have none here: "nie geübt" would
// be false.
QString noEntriesText();
// The pupil's history without an entry: "In Ihren Klassen gibt es von … noch keine Einträge."
QString noEntriesOfPupilText(const QString& displayName);
// The exercise kind's name, or "–".
QString kindText(std::optional<int> kind);

} // namespace quimbel::classview
