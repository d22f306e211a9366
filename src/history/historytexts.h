// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"
#include "kindscore.h"
#include "numtext.h"

#include <QString>

#include <optional>
#include <span>

// The texts of the practice history: its messages and the summary sentence over its entries.
namespace quimbel::history {

struct StoreOutcome;

enum class StoreAction { Save, Load };

// What the pupil is told when the history could not be used as asked; empty for Done.
QString storeProblemText(const StoreOutcome& outcome, StoreAction action, const QString& databasePath);

// The next step of a pupil where only the school can mend a problem: "Sag deiner Lehrkraft Bescheid."
QString tellYourTeacherText();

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

// The exercise kind with the highest share of wrong answers over all entries.
std::optional<scoreboard::WeakestKind> weakestKind(std::span<const HistoryEntry> entries);

// Names the exercise kind with the highest share of wrong answers over all entries.
QString weakestKindSentence(std::span<const HistoryEntry> entries);

} // namespace quimbel::history
