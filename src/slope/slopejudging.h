// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "scorecells.h"
#include "slopetask.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// Judging the slope mode: the difference quotient typed as numerator and denominator,
// and the slope typed as a decimal number or a fraction.
namespace quimbel {

// The value of a slope entry: a decimal number (0.25, -.5, 1e-1) or a fraction of
// single digits whose middle character is not looked at (1/4, -3/2, 1:4); failing
// that, a fraction of whole numbers (10/4). No value when the entry is none of these
// or its denominator is 0.
std::optional<double> slopeEntryValue(const QString& entry);

// Numerator and denominator are judged by absolute value and counted on row 3; a
// fraction that is exactly the negative of the slope replaces both verdicts and takes
// one right answer away; the slope value is judged by exact equality and not counted.
scoreboard::Judgment judgeSlopeAnswer(TaskPoint P, TaskPoint Q, const QString& slopeEntry,
                               const QString& numeratorEntry, const QString& denominatorEntry);

} // namespace quimbel
