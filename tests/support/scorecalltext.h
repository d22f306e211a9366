// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "scorecells.h"

#include <QTest>

namespace quimbel::scoreboard {

// Readable failures when two lists of score calls differ: "increment(1, 3)".
inline char* toString(const ScoreCall& call)
{
    const char* change = call.change == ScoreCall::Change::Increase ? "increment" : "decrement";
    return QTest::toString(QStringLiteral("%1(%2, %3)").arg(QLatin1String(change)).arg(call.column).arg(call.row));
}

} // namespace quimbel::scoreboard
