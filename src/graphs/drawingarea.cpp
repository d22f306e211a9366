#include "drawingarea.h"

#include "graphframe.h"
#include "pointdescription.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>

namespace quimbel {
namespace {

const GraphFrame frame = GraphFrame::graphWindow();
// Half a unit: the dotted grid lies at every half unit.
const int gridStep = static_cast<int>(frame.pixelsPerUnit() / 2);
constexpr int crossArm = 8;
const QColor crossColour(0, 0, 255);
constexpr QRect drawingArea = GraphFrame::graphWindowArea();

} // namespace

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
    if (kept == cross_ && !accessibleDescription().isEmpty())
        return;
    cross_ = kept;
    setAccessibleDescription(pointDescription(frame, cross_.x(), cross_.y()));
    update();
}

void DrawingArea::keyPressEvent(QKeyEvent* event)
{
    const int step = event->modifiers() & Qt::ShiftModifier ? 1 : gridStep;
    switch (event->key()) {
    case Qt::Key_Left:
        setCross(cross_ - QPoint(step, 0));
        break;
    case Qt::Key_Right:
        setCross(cross_ + QPoint(step, 0));
        break;
    case Qt::Key_Up:
        setCross(cross_ - QPoint(0, step));
        break;
    case Qt::Key_Down:
        setCross(cross_ + QPoint(0, step));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit placed(mapToParent(cross_));
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DrawingArea::paintEvent(QPaintEvent*)
{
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

} // namespace quimbel
