#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The task of the slope window: two lattice points and what the window shows of them.
namespace quimbel {

struct TaskPoint {
    qint32 X = 0;
    qint32 Y = 0;
};

struct PointPair {
    TaskPoint P;
    TaskPoint Q;
};

// Draws P in -5..5 and Q in -4..4 with Q.X != P.X, in the order P.X, P.Y, Q.X (drawn
// again while it equals P.X), Q.Y. `drawBelow(n)` gives a value in 0 .. n-1.
PointPair drawPointPair(const std::function<qint32(qint32)>& drawBelow);

// "P( 3 | -2 )" for opening "P( " and the point (3, -2).
QString pointCaption(const QString& opening, TaskPoint point);

// The slope of the line through P and Q in lowest terms with a positive denominator
// ("1/2", "-2/3"), a whole number without one ("2", "-9"); a slope of 0 reached from
// the right reads "-0". Q.X must differ from P.X.
QString slopeText(TaskPoint P, TaskPoint Q);

// The y-intercept of the line through P and Q, as shown for comparison in the
// intercept mode. Q.X must differ from P.X.
QString interceptComparisonText(TaskPoint P, TaskPoint Q);

} // namespace quimbel
