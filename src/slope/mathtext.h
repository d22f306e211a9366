// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QString>

class QPainter;

namespace quimbel {

// Text with the little maths a school figure needs: "_" makes the next character a
// subscript (P_1, x_2), and fractions stand with numerator over denominator. Positions
// are baselines; every draw returns the width it took.
class MathText {
public:
    enum class Bar { Solid, Dashed };

    explicit MathText(const QFont& font);

    qreal width(const QString& text) const;
    qreal draw(QPainter& painter, QPointF baselineStart, const QString& text) const;
    qreal drawRightAligned(QPainter& painter, QPointF baselineEnd, const QString& text) const;
    // The bar sits at the height of a minus sign on the given baseline.
    qreal drawFraction(QPainter& painter, QPointF baselineStart, const QString& numerator,
                       const QString& denominator, Bar bar) const;

private:
    qreal run(QPainter* painter, QPointF baselineStart, const QString& text) const;

    QFont font_;
    QFont subscriptFont_;
    QFontMetricsF metrics_;
    QFontMetricsF subscriptMetrics_;
};

} // namespace quimbel
