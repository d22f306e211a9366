// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formcanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <utility>

namespace quimbel {
namespace {

struct Segment {
    QPoint from;
    QPoint to;
};

// The part of a line that crosses `bounds`, cut at the whole-pixel points of the line
// nearest outside the edges. The painter would cut far-off lines itself at fractional
// points and shift steep ones by a pixel; cut at points of the line, the visible part
// keeps its course. Lines inside are left as they are, so a dotted pen keeps its rhythm.
std::optional<Segment> clippedTo(const QRect& bounds, Segment line)
{
    if (bounds.contains(line.from) && bounds.contains(line.to))
        return line;
    const qint64 dx = qint64{line.to.x()} - line.from.x();
    const qint64 dy = qint64{line.to.y()} - line.from.y();
    const double x0 = line.from.x();
    const double y0 = line.from.y();
    double enter = 0.0;
    double leave = 1.0;
    // Keeps the parameters t with direction * t <= room (Liang-Barsky).
    const auto within = [&](double direction, double room) {
        if (direction == 0.0)
            return room >= 0.0;
        const double t = room / direction;
        if (direction < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        return enter <= leave;
    };
    if (!within(-double(dx), x0 - bounds.left()) || !within(double(dx), bounds.right() - x0)
        || !within(-double(dy), y0 - bounds.top()) || !within(double(dy), bounds.bottom() - y0))
        return std::nullopt;
    // The line meets whole pixels every (dx, dy) / steps.
    const qint64 steps = std::gcd(dx, dy);
    const auto point = [&](qint64 step) {
        return QPoint(static_cast<int>(line.from.x() + dx / steps * step),
                      static_cast<int>(line.from.y() + dy / steps * step));
    };
    const auto first = static_cast<qint64>(std::floor(enter * double(steps)));
    const auto last = static_cast<qint64>(std::ceil(leave * double(steps)));
    return Segment{point(std::max<qint64>(first, 0)), point(std::min(last, steps))};
}

} // namespace

namespace {

QImage blankImage(QSize logicalSize, qreal ratio, const QColor& colour)
{
    QImage image(logicalSize * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(colour);
    return image;
}

// Aliased strokes sit half a device pixel off their logical pixel's middle; moved by that
// half, a line of logical row r fills exactly the device rows of r. At a ratio of 1 nothing moves.
qreal offsetToPixelMiddle(qreal devicePixelRatio)
{
    return 0.5 - 0.5 / devicePixelRatio;
}

} // namespace

FormCanvas::FormCanvas(QSize size, const QColor& brushColor)
    : logicalSize_(size), image_(blankImage(size, 1.0, brushColor)), brushColor_(brushColor)
{
}

void FormCanvas::resize(QSize size)
{
    if (size == logicalSize_)
        return;
    cleared_ = false;
    QImage resized = blankImage(size, devicePixelRatio(), brushColor_);
    {
        QPainter painter(&resized);
        painter.drawImage(QPoint(0, 0), image_);
    }
    logicalSize_ = size;
    image_ = std::move(resized);
}

void FormCanvas::setDevicePixelRatio(qreal ratio)
{
    if (ratio <= 0.0 || qFuzzyCompare(ratio, devicePixelRatio()))
        return;
    cleared_ = false;
    QImage rescaled = blankImage(logicalSize_, ratio, brushColor_);
    if (!logicalSize_.isEmpty()) {
        QPainter painter(&rescaled);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(logicalSize_)), image_);
    }
    image_ = std::move(rescaled);
    useFontForRatio();
}

void FormCanvas::setFont(const QFont& font)
{
    font_ = font;
    useFontForRatio();
}

void FormCanvas::useFontForRatio()
{
    // At 100 % marks and labels are single pixels wide, and smoothing would blur them into
    // grey. With more device pixels than logical ones the glyphs are drawn at full size,
    // where smoothing only rounds their edges and the figures read more easily.
    font_.setStyleStrategy(devicePixelRatio() == 1.0 ? QFont::NoAntialias : QFont::PreferAntialias);
}

template <typename Drawing>
void FormCanvas::draw(Drawing drawing)
{
    {
        QPainter painter(&image_);
        const qreal toMiddle = offsetToPixelMiddle(devicePixelRatio());
        painter.translate(toMiddle, toMiddle);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, devicePixelRatio() != 1.0);
        QPen pen(penColor_, 1, penStyle_);
        painter.setPen(pen);
        painter.setBrush(brushColor_);
        painter.setFont(font_);
        drawing(painter);
    }
    cleared_ = false;
    if (changed_)
        changed_();
}

void FormCanvas::lineToWithin(const QRect& bounds, QPoint point)
{
    const QPoint from = std::exchange(penPosition_, point);
    const std::optional<Segment> visible = clippedTo(bounds, Segment{from, point});
    // The cut ends lie just outside the bounds; the painter's clip keeps their pixels out.
    if (visible)
        draw([&](QPainter& painter) {
            // The painter stands moved to the pixels' middles; the clip covers whole pixels.
            const qreal toMiddle = offsetToPixelMiddle(devicePixelRatio());
            painter.setClipRect(QRectF(bounds).translated(-toMiddle, -toMiddle));
            painter.drawLine(visible->from, visible->to);
        });
}

void FormCanvas::lineTo(QPoint point)
{
    lineToWithin(QRect(QPoint(0, 0), logicalSize_), point);
}

void FormCanvas::line(QPoint from, QPoint to)
{
    moveTo(from);
    lineTo(to);
}

void FormCanvas::lineWithin(const QRect& area, QPoint from, QPoint to)
{
    const QRect bounds = area & QRect(QPoint(0, 0), logicalSize_);
    moveTo(from);
    if (bounds.isEmpty())
        moveTo(to);
    else
        lineToWithin(bounds, to);
}

void FormCanvas::rectangle(QPoint topLeft, QPoint bottomRight)
{
    // A one-pixel outline of QRect(x, y, w, h) covers w + 1 columns and h + 1 rows.
    const QRect outline(topLeft, QSize(bottomRight.x() - topLeft.x() - 1, bottomRight.y() - topLeft.y() - 1));
    draw([&](QPainter& painter) { painter.drawRect(outline); });
}

void FormCanvas::textOut(QPoint topLeft, const QString& text)
{
    draw([&](QPainter& painter) {
        painter.drawText(topLeft + QPoint(0, QFontMetrics(font_).ascent()), text);
    });
}

void FormCanvas::clear()
{
    image_.fill(brushColor_);
    cleared_ = true;
    clearedWith_ = brushColor_;
    if (changed_)
        changed_();
}

void FormCanvas::drawRemembered(const QString& key, const std::function<void()>& drawing)
{
    if (!cleared_) {
        drawing();
        return;
    }
    StartState start{key, image_.size(), clearedWith_, font_, penColor_, penStyle_, brushColor_};
    if (remembered_ && remembered_->start == start) {
        // Copied into the canvas's own pixels, so the next drawing needs no copy of its own.
        std::memcpy(image_.bits(), remembered_->image.constBits(), static_cast<std::size_t>(image_.sizeInBytes()));
        penColor_ = remembered_->penColor;
        penStyle_ = remembered_->penStyle;
        brushColor_ = remembered_->brushColor;
        penPosition_ = remembered_->penPosition;
        cleared_ = false;
        if (changed_)
            changed_();
        return;
    }
    drawing();
    remembered_ = Remembered{std::move(start), image_.copy(), penColor_, penStyle_, brushColor_, penPosition_};
}

} // namespace quimbel
