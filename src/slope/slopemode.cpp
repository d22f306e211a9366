// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "slopemode.h"

namespace quimbel::slope {

// Supplies the window caption for each mode, and an empty string while no mode is chosen.
const QString slopeModeCaption = QStringLiteral("Steigung berechnen");
const QString interceptModeCaption = QStringLiteral("y-Achsenabschnitt berechnen");

QString windowCaption(SlopeMode mode)
{
    // Without a default label, compilers can warn about a mode that has no case.
    switch (mode) {
    case SlopeMode::Slope:
        return slopeModeCaption;
    case SlopeMode::Intercept:
        return interceptModeCaption;
    case SlopeMode::None:
        break;
    }
    return QString();
}

} // namespace quimbel::slope
