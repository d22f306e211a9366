#include "slopetask.h"

#include "numtext.h"

#include <cmath>

namespace quimbel {

PointPair drawPointPair(const std::function<qint32(qint32)>& drawBelow)
{
    PointPair pair;
    pair.P.X = drawBelow(11) - 5;
    pair.P.Y = drawBelow(11) - 5;
    do {
        pair.Q.X = drawBelow(9) - 4;
    } while (pair.Q.X == pair.P.X);
    pair.Q.Y = drawBelow(9) - 4;
    return pair;
}

QString pointCaption(const QString& opening, TaskPoint point)
{
    return opening + integerText(point.X) + QStringLiteral(" | ") + integerText(point.Y) + QStringLiteral(" )");
}

QString slopeText(TaskPoint P, TaskPoint Q)
{
    const double M = static_cast<double>(Q.Y - P.Y) / static_cast<double>(Q.X - P.X);
    if (M - static_cast<double>(rounding(M)) == 0.0)
        return realText(M, 1, 0);
    // |Q.X - P.X| <= 9, so the first multiplier that makes M whole (to within the
    // rounding of the division) is the reduced denominator; 10 is only a stop.
    int I = 1;
    do {
        ++I;
    } while (I != 10 && std::fabs(I * M - static_cast<double>(rounding(I * M))) >= 0.01);
    return integerText(rounding(I * M)) + QStringLiteral("/") + integerText(I);
}

QString interceptComparisonText(TaskPoint P, TaskPoint Q)
{
    const double slope = static_cast<double>(Q.Y - P.Y) / static_cast<double>(Q.X - P.X);
    const double c = P.Y - slope * P.X;
    return QStringLiteral("                 c = ") + realText(c, 5, 3);
}

} // namespace quimbel
