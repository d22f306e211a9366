// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "savedresult.h"

namespace quimbel::scoreboard {

// Index 0 belongs to table row 1, so the heading of a row is exerciseKindNames()[row - 1].
const std::array<QString, exerciseKindCount>& exerciseKindNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<QString, exerciseKindCount> names{
        QStringLiteral("Graph zeichnen"),
        QStringLiteral("Funktionsgleichung"),
        QStringLiteral("Steigung"),
        QStringLiteral("y-Achsenabschnitt"),
    };
    return names;
}

} // namespace quimbel::scoreboard
