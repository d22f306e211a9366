// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "generator.h"

#include <QtGlobal>

namespace quimbel::test {

// A seeding after which the graph-drawing task draws this slope and intercept.
inline quint32 seedForGraphTask(qint32 slope, qint32 intercept)
{
    for (quint32 seed = 1;; ++seed) {
        seedSharedGeneratorWith(seed);
        if (randomBelow(10) - 5 == slope && randomBelow(10) - 5 == intercept)
            return seed;
    }
}

} // namespace quimbel::test
