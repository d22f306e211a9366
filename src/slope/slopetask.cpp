// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "slopetask.h"

#include "numtext.h"

#include <cmath>

namespace quimbel {

PointPair drawPointPair(const std::function<qint32(qint32)>& drawBelow)
{
    PointPair pair;
    pair.P.x = drawBelow(11) - 5;
    pair.P.y = drawBelow(11) - 5;
    do {
        pair.Q.x = drawBelow(9) - 4;
    } while (pair.Q.x == pair.P.x);
    pair.Q.y = drawBelow(9) - 4;
    return pair;
}

QString pointCaption(const QString& opening, TaskPoint point)
{
    return opening + integerText(point.x) + QStringLiteral(" | ") + integerText(point.y) + QStringLiteral(" )");
}

QString slopeText(TaskPoint P, TaskPoint Q)
{
    const double M = static_cast<double>(Q.y - P.y) / static_cast<double>(Q.x - P.x);
    if (M - static_cast<double>(rounding(M)) == 0.0)
        return realText(M, 1, 0);
    // |Q.x - P.x| <= 9, so the first multiplier that makes M whole (to within the
    // rounding of the division) is the reduced denominator; 10 is only a stop.
    int I = 1;
    do {
        ++I;
    } while (I != 10 && std::fabs(I * M - static_cast<double>(rounding(I * M))) >= 0.01);
    return integerText(rounding(I * M)) + QStringLiteral("/") + integerText(I);
}

QString interceptComparisonText(TaskPoint P, TaskPoint Q)
{
    const double slope = static_cast<double>(Q.y - P.y) / static_cast<double>(Q.x - P.x);
    const double c = P.y - slope * P.x;
    return QStringLiteral("                 c = ") + realText(c, 5, 3);
}

} // namespace quimbel
