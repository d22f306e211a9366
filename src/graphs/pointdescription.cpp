// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pointdescription.h"

#include "graphframe.h"

#include <cmath>

namespace quimbel {

QString coordinateText(double value)
{
    // Hundredths as a whole number, so that 0.1 + 0.2 and the like cannot show a tail.
    const auto hundredths = static_cast<qint64>(std::llround(value * 100.0));
    const qint64 magnitude = hundredths < 0 ? -hundredths : hundredths;
    QString text = QString::number(magnitude / 100);
    if (const qint64 fraction = magnitude % 100; fraction != 0) {
        text += QLatin1Char(',') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    return hundredths < 0 ? QLatin1Char('-') + text : text;
}

QString pointDescription(const GraphFrame& frame, qint64 column, qint64 row)
{
    return QStringLiteral("Punkt bei x = %1, y = %2").arg(coordinateText(frame.x(column)), coordinateText(frame.y(row)));
}

} // namespace quimbel
