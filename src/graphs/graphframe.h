// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QtGlobal>

namespace quimbel {

// The fixed relation between coordinates and pixels of a drawn coordinate system: x grows
// to the right, y upwards. Pixel values are 64-bit so that any bounds and unit sizes map
// without overflow.
class GraphFrame {
public:
    constexpr GraphFrame(qint64 originColumn, qint64 originRow, qint64 pixelsPerUnit)
        : originColumn_(originColumn), originRow_(originRow), pixelsPerUnit_(pixelsPerUnit)
    {
    }

    // The frame of a coordinate system whose leftmost whole x value sits 50 pixels from
    // the left edge and whose topmost whole y value sits 20 pixels from the top.
    static constexpr GraphFrame forBounds(qint64 lowestX, qint64 highestY, qint64 pixelsPerUnit)
    {
        return GraphFrame(50 - pixelsPerUnit * lowestX, 20 + pixelsPerUnit * highestY, pixelsPerUnit);
    }

    // Whole values a drawn coordinate system shows, in both directions.
    struct Range {
        qint32 lowestX = 0;
        qint32 highestX = 0;
        qint32 lowestY = 0;
        qint32 highestY = 0;
    };

    // The frame of a coordinate system drawn for the given range.
    static constexpr GraphFrame forRange(Range range, qint32 pixelsPerUnit)
    {
        GraphFrame frame = forBounds(range.lowestX, range.highestY, pixelsPerUnit);
        frame.range_ = range;
        return frame;
    }

    // The frame of the graph window: x and y from -5 to 5, origin at 300/270.
    static constexpr GraphFrame graphWindow() { return forRange(Range{-5, 5, -5, 5}, 50); }

    // The white drawing area of the graph window, in pixels of the window; graph lines end
    // at its edges and the keyboard cross stays inside it.
    static constexpr QRect graphWindowArea() { return QRect(0, 0, 600, 550); }

    // The range the frame was made for; empty for a frame made from its origin alone.
    constexpr Range range() const { return range_; }

    constexpr qint64 originColumn() const { return originColumn_; }
    constexpr qint64 originRow() const { return originRow_; }
    constexpr qint64 pixelsPerUnit() const { return pixelsPerUnit_; }

    constexpr qint64 column(qint64 x) const { return originColumn_ + pixelsPerUnit_ * x; }
    constexpr qint64 row(qint64 y) const { return originRow_ - pixelsPerUnit_ * y; }
    // Rows of values between whole units are rounded to the nearest pixel, ties to even.
    qint64 nearestColumn(double x) const;
    qint64 nearestRow(double y) const;

    double x(qint64 column) const;
    double y(qint64 row) const;

private:
    qint64 originColumn_;
    qint64 originRow_;
    qint64 pixelsPerUnit_;
    Range range_;
};

} // namespace quimbel
