// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "scorecells.h"

#include <QString>
#include <QtGlobal>

#include <array>

// One graded result as the scoreboard saved it, handed on to whoever keeps results.
namespace quimbel::scoreboard {

// The headings of the score table's rows 1 to 4, one per exercise kind.
const std::array<QString, exerciseKindCount>& exerciseKindNames();

struct SavedResult {
    std::array<qint32, exerciseKindCount> right{}; // the "Richtig" cells of rows 1 to 4
    std::array<qint32, exerciseKindCount> wrong{}; // the "Falsch" cells of rows 1 to 4
    qint32 total = 0;                              // the total of points
    double percentage = 0.0;                       // as the grade was computed from
    QString grade;
};

} // namespace quimbel::scoreboard
