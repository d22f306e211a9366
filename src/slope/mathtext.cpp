// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mathtext.h"

#include <QPainter>

#include <algorithm>

namespace quimbel {
namespace {

// Sets short formulas by splitting a text into plain stretches and lowered single characters, and
// stacks two such texts into a fraction. Measuring and drawing go through the same loop, so a
// measured width matches what is drawn. Colour comes from the painter's pen, which the caller sets
// first; the painter's font is overwritten.
constexpr QChar subscriptMarker = QLatin1Char('_');

// The font must be sized in pixels, since pixelSize() is -1 for one sized in points. The division
// drops the remainder: 17 gives 11.
QFont subscriptOf(const QFont& font)
{
    QFont smaller = font;
    smaller.setPixelSize(std::max(1, font.pixelSize() * 7 / 10));
    return smaller;
}

} // namespace

// The metrics are built from the font members, which must therefore stay declared before them.
MathText::MathText(const QFont& font)
    : font_(font), subscriptFont_(subscriptOf(font)), metrics_(font_), subscriptMetrics_(subscriptFont_)
{
}

// A null painter only measures. "x_1|y" becomes "x", a lowered "1" and "|y"; in "x_12" only the 1
// is lowered, and a marker at the very end is printed as it is.
qreal MathText::run(QPainter* painter, QPointF baselineStart, const QString& text) const
{
    const qreal subscriptDrop = metrics_.ascent() * 0.28;
    qreal x = baselineStart.x();
    QString plain;
    const auto flushPlain = [&] {
        if (plain.isEmpty())
            return;
        if (painter) {
            painter->setFont(font_);
            painter->drawText(QPointF(x, baselineStart.y()), plain);
        }
        x += metrics_.horizontalAdvance(plain);
        plain.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == subscriptMarker && i + 1 < text.size()) {
            flushPlain();
            const QString lowered(text[++i]);
            if (painter) {
                painter->setFont(subscriptFont_);
                painter->drawText(QPointF(x, baselineStart.y() + subscriptDrop), lowered);
            }
            x += subscriptMetrics_.horizontalAdvance(lowered) + 0.5;
        } else {
            plain += text[i];
        }
    }
    flushPlain();
    return x - baselineStart.x();
}

qreal MathText::width(const QString& text) const
{
    return run(nullptr, QPointF(), text);
}

qreal MathText::draw(QPainter& painter, QPointF baselineStart, const QString& text) const
{
    return run(&painter, baselineStart, text);
}

qreal MathText::drawRightAligned(QPainter& painter, QPointF baselineEnd, const QString& text) const
{
    const qreal textWidth = width(text);
    return run(&painter, baselineEnd - QPointF(textWidth, 0), text);
}

qreal MathText::drawFraction(QPainter& painter, QPointF baselineStart, const QString& numerator,
                             const QString& denominator, Bar bar) const
{
    const qreal overhang = metrics_.horizontalAdvance(QLatin1Char(' ')) * 0.5;
    const qreal numeratorWidth = width(numerator);
    const qreal denominatorWidth = width(denominator);
    const qreal barWidth = std::max(numeratorWidth, denominatorWidth) + 2 * overhang;
    // The bar's height comes first; numerator and denominator are then placed one gap above and
    // below it, each centred on the bar's width.
    const qreal barY = baselineStart.y() - metrics_.strikeOutPos();
    const qreal gap = metrics_.height() * 0.22;

    run(&painter, QPointF(baselineStart.x() + (barWidth - numeratorWidth) / 2, barY - gap - metrics_.descent()),
        numerator);
    run(&painter, QPointF(baselineStart.x() + (barWidth - denominatorWidth) / 2, barY + gap + metrics_.capHeight()),
        denominator);

    QPen pen(painter.pen().color(), std::max(1.2, metrics_.lineWidth()));
    if (bar == Bar::Dashed) {
        pen.setStyle(Qt::CustomDashLine);
        pen.setDashPattern({3.0, 2.0});
    }
    pen.setCapStyle(Qt::FlatCap);
    // Restoring brings back the caller's pen, so text drawn after a dashed fraction is unaffected.
    painter.save();
    painter.setPen(pen);
    painter.drawLine(QPointF(baselineStart.x(), barY), QPointF(baselineStart.x() + barWidth, barY));
    painter.restore();
    return barWidth;
}

} // namespace quimbel
