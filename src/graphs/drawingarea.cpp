// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawingarea.h"

#include "graphframe.h"
#include "pointdescription.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace quimbel {
namespace {

// Lets the keyboard steer a cross over the graph window's drawing and place points with it. A key
// press becomes a target pixel, either the next half-unit line or the neighbouring pixel, and
// setCross clamps it, renews the accessible description and asks for a repaint. The placing keys
// leave the cross where it is and emit its position. Frame, grid step and area are fixed for the
// graph window, so the cross agrees with the drawing only while that uses the same frame.
const GraphFrame frame = GraphFrame::graphWindow();
// Half a unit: the dotted grid lies at every half unit.
const int gridStep = static_cast<int>(frame.pixelsPerUnit() / 2);
constexpr int crossArm = 8;
const QColor crossColour(0, 0, 255);
constexpr QRect drawingArea = GraphFrame::graphWindowArea();

// The next half-unit line from `from` towards `direction` (1 or -1), kept to the lines
// inside [low, high]: a cross moved off the grid by Shift, or standing at the last line,
// lands on a line again, never on the area's edge pixel.
int nextGridLine(int from, qint64 origin, int direction, int low, int high)
{
    const double steps = static_cast<double>(from - origin) / gridStep;
    const double line = direction > 0 ? std::floor(steps) + 1 : std::ceil(steps) - 1;
    // The outermost lines inside the area, as signed counts: for columns 0 to 599 and origin 300
    // they are -12 and 11, at pixels 0 and 575.
    const double first = -std::floor(static_cast<double>(origin - low) / gridStep);
    const double last = std::floor(static_cast<double>(high - origin) / gridStep);
    return static_cast<int>(origin + static_cast<qint64>(std::clamp(line, first, last)) * gridStep);
}

} // namespace
} // namespace quimbel

using namespace quimbel;

DrawingArea::DrawingArea(QWidget* parent) : QWidget(parent)
{
    // Clicks keep going to the window, exactly as without this area.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
    setCross(QPoint(static_cast<int>(frame.originColumn()), static_cast<int>(frame.originRow())));
}

void DrawingArea::setCross(QPoint at)
{
    const QPoint kept(std::clamp(at.x(), drawingArea.left(), drawingArea.right()),
                      std::clamp(at.y(), drawingArea.top(), drawingArea.bottom()));
    // An unchanged position needs no work, except on the first call, when the description is still
    // empty and must be set.
    if (kept == cross_ && !accessibleDescription().isEmpty())
        return;
    cross_ = kept;
    setAccessibleDescription(pointDescription(frame, cross_.x(), cross_.y()));
    update();
}

void DrawingArea::keyPressEvent(QKeyEvent* event)
{
    // Shift steps by one pixel without a limit here; setCross stops the cross at the area's edge.
    const bool pixel = event->modifiers() & Qt::ShiftModifier;
    const auto column = [this, pixel](int direction) {
        return pixel ? cross_.x() + direction
                     : nextGridLine(cross_.x(), frame.originColumn(), direction, drawingArea.left(), drawingArea.right());
    };
    const auto row = [this, pixel](int direction) {
        return pixel ? cross_.y() + direction
                     : nextGridLine(cross_.y(), frame.originRow(), direction, drawingArea.top(), drawingArea.bottom());
    };
    switch (event->key()) {
    case Qt::Key_Left:
        setCross(QPoint(column(-1), cross_.y()));
        break;
    case Qt::Key_Right:
        setCross(QPoint(column(1), cross_.y()));
        break;
    case Qt::Key_Up:
        setCross(QPoint(cross_.x(), row(-1)));
        break;
    case Qt::Key_Down:
        setCross(QPoint(cross_.x(), row(1)));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit placed(mapToParent(cross_));
        break;
    default:
        // The base class ignores keys it does not use, so they travel on to the parent. Returning
        // here skips the accept() below, which would swallow them.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DrawingArea::paintEvent(QPaintEvent*)
{
    // The cross shows only with keyboard focus, which is why both focus handlers below ask for a
    // repaint.
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frameOption;
    frameOption.initFrom(this);
    frameOption.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frameOption);
    painter.setPen(QPen(crossColour, 1));
    painter.drawLine(cross_ - QPoint(crossArm, 0), cross_ + QPoint(crossArm, 0));
    painter.drawLine(cross_ - QPoint(0, crossArm), cross_ + QPoint(0, crossArm));
}

void DrawingArea::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void DrawingArea::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}
