// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"
#include "historystore.h"

#include <QString>

#include <array>
#include <optional>
#include <span>

// The texts of the practice history: messages, the summary sentence and the number texts
// that the window, the sheet and the export share.
namespace quimbel::history {

enum class StoreAction { Save, Load };

// What the pupil is told when the history could not be used as asked; empty for Done.
QString storeProblemText(const StoreOutcome& outcome, StoreAction action, const QString& databasePath);

// Shown while this trainer replaces a damaged history, and while it waits for another trainer
// that does.
QString repairingHistoryText();
QString waitingForRepairText();

// Shown where the chart will be until the history is read.
QString readingHistoryText();

// Shown instead of the chart while there is no entry.
QString emptyHistoryText();

// Shown above the chart of a history that can be read but not written.
QString readOnlyHistoryText();
// Shown above the chart of a history read from a disk that has no room left.
QString fullDiskHistoryText();

// Right and wrong answers of one exercise kind, or of all kinds for `totalKind`.
constexpr int totalKind = scoreboard::exerciseKindCount;
struct KindScore {
    qint32 right = 0;
    qint32 wrong = 0;
    std::optional<double> percentage; // none while the kind has no answers
    QString grade; // empty while the kind has no answers; the total's is always the scoreboard's
};
KindScore kindScore(const scoreboard::SavedResult& result, int kind);

// Stands where the percentage of an empty grading would be.
QString noAnswersText(); // "keine Antworten"

// The percentage cell of a kind's score: "–" while the kind has no answers, and in the total
// of an empty grading noAnswersText().
QString percentageCellText(const KindScore& score, int kind);

// The exercise kind with the highest share of wrong answers over all entries, and that share
// (0 to 1); none while no answer was wrong.
struct WeakestKind {
    int kind = 0;
    double share = 0.0;
};
std::optional<WeakestKind> weakestKind(std::span<const HistoryEntry> entries);
// The same rule over counts already summed up per kind.
std::optional<WeakestKind> weakestKind(const std::array<qint64, scoreboard::exerciseKindCount>& right,
                                       const std::array<qint64, scoreboard::exerciseKindCount>& wrong);

// Names the exercise kind with the highest share of wrong answers over all entries.
QString weakestKindSentence(std::span<const HistoryEntry> entries);
QString weakestKindSentence(const std::optional<WeakestKind>& weakest);

QString percentageText(double percentage); // "66,7 %"
QString dateText(const QDateTime& moment); // local time, "16.12.2026 05:10"
QString entriesText(qint64 count);          // "1 Eintrag", "3 Einträge"

} // namespace quimbel::history
