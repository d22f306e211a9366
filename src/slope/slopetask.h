// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The task of the slope window: two lattice points and what the window shows of them.
namespace quimbel {

struct TaskPoint {
    qint32 x = 0;
    qint32 y = 0;
};

struct PointPair {
    TaskPoint P;
    TaskPoint Q;
};

// Draws P in -5..5 and Q in -4..4 with Q.x != P.x, in the order P.x, P.y, Q.x (drawn
// again while it equals P.x), Q.y. `drawBelow(n)` gives a value in 0 .. n-1.
PointPair drawPointPair(const std::function<qint32(qint32)>& drawBelow);

// "P( 3 | -2 )" for opening "P( " and the point (3, -2).
QString pointCaption(const QString& opening, TaskPoint point);

// The slope of the line through P and Q in lowest terms with a positive denominator
// ("1/2", "-2/3"), a whole number without one ("2", "-9"); a slope of 0 reached from
// the right reads "-0". Q.x must differ from P.x.
QString slopeText(TaskPoint P, TaskPoint Q);

// The y-intercept of the line through P and Q, as shown for comparison in the
// intercept mode. Q.x must differ from P.x.
QString interceptComparisonText(TaskPoint P, TaskPoint Q);

} // namespace quimbel
