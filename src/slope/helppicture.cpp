// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helppicture.h"

#include "mathtext.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace quimbel {
namespace {

// The drawing: one unit is `unit` pixels on both axes, so the slope looks as steep as
// it is. The origin sits so that x runs from about -1 to 16 and y from -3.5 to 6.5.
constexpr qreal unit = 32.0;
// Together with the scale this puts the grid at 12.4 to 585.2 pixels across and 40 to 360 down,
// inside the 593 by 405 picture. The heading and the cards have fixed pixel positions and do not
// follow a change here.
constexpr QPointF origin(54.0, 248.0);
constexpr qreal gridLeft = -1.3;
constexpr qreal gridRight = 16.6;
constexpr qreal gridTop = 6.5;
constexpr qreal gridBottom = -3.5;

const QColor ink(0x20, 0x20, 0x20);
const QColor gridColour(0xc4, 0xc9, 0xd0);
const QColor lineColour(0x1b, 0x5e, 0xc2);
const QColor triangleFill(0xff, 0xb3, 0x47, 110);
const QColor legColour(0xd0, 0x62, 0x00);
const QColor pointColour(0xb0, 0x10, 0x30);
const QColor guideColour(0x55, 0x5d, 0x68);
const QColor cardBorder(0x9a, 0xa7, 0xb8);
const QColor headingColour(0x12, 0x3a, 0x75);

// Pixel y grows downwards, so y is subtracted: P2(4|5) lands at 54 + 128 = 182 across and 248 -
// 160 = 88 down.
QPointF toPicture(qreal x, qreal y)
{
    return {origin.x() + x * unit, origin.y() - y * unit};
}

// Sizes are logical pixels, not points, so the texts keep their proportion to the grid whatever
// the screen's resolution.
QFont pictureFont(qreal pixelSize, bool bold = false)
{
    QFont font(helpPictureFontFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    return font;
}

void drawGrid(QPainter& painter)
{
    QPen pen(gridColour, 1.0, Qt::CustomDashLine);
    pen.setDashPattern({3.0, 3.0});
    painter.setPen(pen);
    // Rounding up starts at the first whole number inside the grid: -1.3 gives -1, and the last
    // line is 16. In the loop below, -3.5 gives -3 and the last line is 6.
    for (int x = static_cast<int>(std::ceil(gridLeft)); x <= gridRight; ++x)
        painter.drawLine(toPicture(x, gridTop), toPicture(x, gridBottom));
    for (int y = static_cast<int>(std::ceil(gridBottom)); y <= gridTop; ++y)
        painter.drawLine(toPicture(gridLeft, y), toPicture(gridRight, y));
}

// The direction must have length 1 in picture coordinates, where up is (0, -1). The head reaches 9
// pixels back from the tip and 4 to either side, and is outlined with whatever pen the caller has
// set.
void drawArrowHead(QPainter& painter, QPointF tip, QPointF direction)
{
    const QPointF back = tip - direction * 9.0;
    const QPointF side(-direction.y() * 4.0, direction.x() * 4.0);
    painter.setBrush(ink);
    painter.drawPolygon(QPolygonF({tip, back + side, back - side}));
}

void drawAxes(QPainter& painter)
{
    painter.setPen(QPen(ink, 1.4));
    const QPointF xEnd = toPicture(gridRight, 0);
    const QPointF yEnd = toPicture(0, gridTop);
    painter.drawLine(toPicture(gridLeft, 0), xEnd);
    painter.drawLine(toPicture(0, gridBottom), yEnd);
    painter.setPen(Qt::NoPen);
    drawArrowHead(painter, xEnd, QPointF(1, 0));
    drawArrowHead(painter, yEnd, QPointF(0, -1));

    // A pen must be set again before the letters, since text takes its colour from the pen and
    // NoPen would leave it out.
    painter.setPen(ink);
    painter.setFont(pictureFont(14, true));
    painter.drawText(xEnd + QPointF(-10, -8), QStringLiteral("x"));
    painter.drawText(yEnd + QPointF(8, 11), QStringLiteral("y"));

    painter.setFont(pictureFont(11));
    const QFontMetricsF metrics(painter.font());
    painter.setPen(QPen(ink, 1.0));
    // The margin of 0.5 keeps the numbers clear of the arrow head: x ends at 16, since 16 < 16.1.
    // The y loop ends at 6 and needs <= for it, because 6.5 - 0.5 is exactly 6.
    for (int x = static_cast<int>(std::ceil(gridLeft)); x < gridRight - 0.5; ++x) {
        const QPointF tick = toPicture(x, 0);
        if (x == 0) {
            painter.drawText(tick + QPointF(-metrics.horizontalAdvance(QStringLiteral("0")) - 4, 14),
                             QStringLiteral("0"));
            continue;
        }
        painter.drawLine(tick + QPointF(0, -3), tick + QPointF(0, 3));
        // The true minus sign goes in before measuring, so the width used for centring belongs to
        // the text that is drawn.
        const QString label = QString::number(x).replace(QLatin1Char('-'), QChar(0x2212));
        painter.drawText(tick + QPointF(-metrics.horizontalAdvance(label) / 2, 16), label);
    }
    for (int y = static_cast<int>(std::ceil(gridBottom)); y <= gridTop - 0.5; ++y) {
        if (y == 0)
            continue;
        const QPointF tick = toPicture(0, y);
        painter.drawLine(tick + QPointF(-3, 0), tick + QPointF(3, 0));
        const QString label = QString::number(y).replace(QLatin1Char('-'), QChar(0x2212));
        painter.drawText(tick + QPointF(-metrics.horizontalAdvance(label) - 6, 4), label);
    }
}

// The slope triangle between P1(2|1) and P2(4|5) with its legs and their labels.
void drawSlopeTriangle(QPainter& painter)
{
    // The corner takes its x from P2 and its y from P1, so the legs are 64 and 128 pixels long.
    // These coordinates are written out again in the guides, the line, the point labels and the
    // example text, and all of them must change together.
    const QPointF p1 = toPicture(2, 1);
    const QPointF corner = toPicture(4, 1);
    const QPointF p2 = toPicture(4, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(triangleFill);
    painter.drawPolygon(QPolygonF({p1, corner, p2}));

    painter.setPen(QPen(legColour, 2.2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(p1, corner);
    painter.drawLine(corner, p2);
    // The right angle at the corner.
    painter.setPen(QPen(legColour, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(corner + QPointF(-9, -9), QSizeF(9, 9)));
    painter.drawPoint(corner + QPointF(-4.5, -4.5));

    painter.setPen(legColour.darker(125));
    painter.setFont(pictureFont(13, true));
    const QFontMetricsF metrics(painter.font());
    const QString across = QStringLiteral("4-2=2");
    painter.drawText(QPointF((p1.x() + corner.x() - metrics.horizontalAdvance(across)) / 2, p1.y() + 17), across);
    const QString up = QStringLiteral("5-1 = 4");
    painter.drawText(QPointF(corner.x() + 6, (corner.y() + p2.y()) / 2 + 5), up);
}

// Dash-dotted guides from both points across to the y axis.
void drawGuides(QPainter& painter)
{
    painter.setPen(QPen(guideColour, 1.1, Qt::DashDotLine));
    painter.drawLine(toPicture(2, 1), toPicture(0, 1));
    painter.drawLine(toPicture(4, 5), toPicture(0, 5));
}

void drawLineAndPoints(QPainter& painter)
{
    // y = 2x - 3 across the whole height of the grid.
    const auto xAt = [](qreal y) { return (y + 3.0) / 2.0; };
    painter.setPen(QPen(lineColour, 2.4, Qt::SolidLine, Qt::RoundCap));
    // The ends follow from the y range: y = -3.5 gives x = -0.25 and y = 6.5 gives x = 4.75. Both
    // points fit the equation, as 2*2 - 3 = 1 and 2*4 - 3 = 5.
    painter.drawLine(toPicture(xAt(gridBottom), gridBottom), toPicture(xAt(gridTop), gridTop));

    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(lineColour);
    painter.drawEllipse(toPicture(0, -3), 4.0, 4.0);
    painter.setBrush(pointColour);
    painter.drawEllipse(toPicture(2, 1), 4.5, 4.5);
    painter.drawEllipse(toPicture(4, 5), 4.5, 4.5);

    const MathText labels(pictureFont(13, true));
    painter.setPen(pointColour);
    labels.drawRightAligned(painter, toPicture(2, 1) + QPointF(-8, -7), QStringLiteral("P_1(2|1)"));
    labels.drawRightAligned(painter, toPicture(4, 5) + QPointF(-8, -7), QStringLiteral("P_2(4|5)"));
}

void drawCard(QPainter& painter, const QRectF& card)
{
    painter.setPen(QPen(cardBorder, 1.0));
    painter.setBrush(QColor(255, 255, 255, 240));
    painter.drawRoundedRect(card, 6, 6);
}

void drawHeading(QPainter& painter)
{
    painter.setPen(headingColour);
    painter.setFont(pictureFont(19, true));
    painter.drawText(QPointF(12, 27), QStringLiteral("Steigung einer linearen Funktion berechnen"));
}

// Reading off the example: two to the right, four up, so m = 4/2 = 2.
void drawExample(QPainter& painter)
{
    // The card begins at x 252, right of the line's upper end at x 206, and ends at y 178, above
    // the x axis at y 248.
    const QRectF card(252, 46, 330, 132);
    drawCard(painter, card);
    const MathText text(pictureFont(14));
    painter.setPen(ink);
    qreal x = card.left() + 12;
    qreal baseline = card.top() + 24;
    text.draw(painter, QPointF(x, baseline), QStringLiteral("Gehst du 2 Einheiten nach rechts,"));
    baseline += 21;
    text.draw(painter, QPointF(x, baseline), QStringLiteral("so geht die Gerade 4 Einheiten"));
    baseline += 21;
    text.draw(painter, QPointF(x, baseline), QStringLiteral("nach oben. Die Steigung ist also"));

    const MathText formula(pictureFont(17));
    baseline += 43;
    x += 40;
    // Each draw returns its width; adding it to x sets the fraction and then the result directly
    // behind the text before, on one baseline.
    x += formula.draw(painter, QPointF(x, baseline), QStringLiteral("m = "));
    x += formula.drawFraction(painter, QPointF(x, baseline), QStringLiteral("4"), QStringLiteral("2"),
                              MathText::Bar::Solid);
    formula.draw(painter, QPointF(x, baseline), QStringLiteral(" = 2"));
}

// The rule for any two points, the fraction bar dashed as in the pupils' notebooks.
void drawRule(QPainter& painter)
{
    const QRectF card(252, 272, 330, 98);
    drawCard(painter, card);
    const MathText text(pictureFont(14));
    painter.setPen(ink);
    const qreal left = card.left() + 12;
    text.draw(painter, QPointF(left, card.top() + 22),
              QStringLiteral("Allgemein gilt für P_1(x_1|y_1) und P_2(x_2|y_2):"));

    const MathText formula(pictureFont(17));
    const qreal baseline = card.top() + 66;
    qreal x = left + 70;
    x += formula.draw(painter, QPointF(x, baseline), QStringLiteral("m = "));
    formula.drawFraction(painter, QPointF(x, baseline), QStringLiteral("y_2 \u2212 y_1"),
                         QStringLiteral("x_2 \u2212 x_1"), MathText::Bar::Dashed);
}

} // namespace

QString helpPictureFontFamily()
{
    // The lines in the cards are neither wrapped nor clipped, so a wider family could run past the
    // card borders.
    return QStringLiteral("DejaVu Sans");
}

QImage slopeHelpPicture(qreal devicePixelRatio)
{
    // The image is sized in device pixels, at ratio 2 for example 1186 by 810. The ratio is stored
    // in it before the painter starts, so the drawing functions keep working in logical pixels.
    QImage picture(QSize(qRound(helpPictureWidth * devicePixelRatio), qRound(helpPictureHeight * devicePixelRatio)),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::white);

    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Later steps paint over earlier ones: the triangle lies on the grid, the axes cross both, the
    // points cover the line and the ends of the guides, and the cards hide the grid behind their
    // text.
    drawHeading(painter);
    drawGrid(painter);
    drawSlopeTriangle(painter);
    drawGuides(painter);
    drawAxes(painter);
    drawLineAndPoints(painter);
    drawExample(painter);
    drawRule(painter);
    return picture;
}

} // namespace quimbel
