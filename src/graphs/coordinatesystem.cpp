// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "coordinatesystem.h"

#include "formcanvas.h"
#include "graphframe.h"
#include "graphtasks.h"
#include "numtext.h"

#include <QColor>
#include <QRect>

#include <algorithm>

namespace quimbel {
namespace {

// Paints a coordinate system and the graphs in it onto a FormCanvas. A GraphFrame turns whole x
// and y values into 64-bit columns and rows, and pixel() narrows these to the int points the
// canvas takes. Pen colour and style persist on the canvas between operations, so the order of
// drawing matters: grid first, then the axes, marks and labels over it.
const QColor gridColor(255, 0, 0);
const QColor axisColor(0, 0, 0);

// Far beyond any image, yet safe to hand to the painter; the grid lines that could get
// there are horizontal or vertical, so clamping keeps their direction.
QPoint pixel(qint64 column, qint64 row)
{
    constexpr qint64 limit = 1 << 24;
    return QPoint(static_cast<int>(std::clamp(column, -limit, limit)), static_cast<int>(std::clamp(row, -limit, limit)));
}

} // namespace

void drawCoordinateSystem(FormCanvas& canvas, qint32 lowestX, qint32 highestX, qint32 lowestY, qint32 highestY,
                          qint32 pixelsPerUnit)
{
    // With x and y from -5 to 5 at 50 pixels per unit the origin falls at column 300, row 270, and
    // the grid spans columns 50 to 550 and rows 20 to 520.
    const GraphFrame frame = GraphFrame::forBounds(lowestX, highestY, pixelsPerUnit);
    const qint64 originColumn = frame.originColumn();
    const qint64 originRow = frame.originRow();
    const qint64 left = frame.column(qint64{lowestX});
    const qint64 right = frame.column(qint64{highestX});
    const qint64 bottom = frame.row(qint64{lowestY});
    const qint64 top = frame.row(qint64{highestY});

    const auto drawWholeUnitGrid = [&] {
        canvas.setPenColor(gridColor);
        // The counter is 64-bit, so it can step past the largest qint32 bound and end the loop.
        // Zero is left out because the axis runs there.
        for (qint64 value = lowestY; value <= highestY; ++value)
            if (value != 0)
                canvas.line(pixel(left, frame.row(value)), pixel(right, frame.row(value)));
        for (qint64 value = lowestX; value <= highestX; ++value)
            if (value != 0)
                canvas.line(pixel(frame.column(value), bottom), pixel(frame.column(value), top));
    };

    const auto drawHalfUnitGrid = [&] {
        canvas.setPenColor(gridColor);
        canvas.setPenStyle(Qt::DotLine);
        // Stops one short of the top value, since each line lies half a unit above its value: -5
        // to 5 gives ten lines, from -4.5 to 4.5.
        for (qint64 value = lowestY; value <= qint64{highestY} - 1; ++value) {
            const qint64 row = frame.nearestRow(static_cast<double>(value) + 0.5);
            canvas.line(pixel(left, row), pixel(right, row));
        }
        for (qint64 value = lowestX; value <= qint64{highestX} - 1; ++value) {
            const qint64 column = frame.nearestColumn(static_cast<double>(value) + 0.5);
            canvas.line(pixel(column, bottom), pixel(column, top));
        }
        // The pen style outlasts this lambda; without the reset the axes and marks would come out
        // dotted.
        canvas.setPenStyle(Qt::SolidLine);
    };

    drawWholeUnitGrid();
    drawHalfUnitGrid();

    canvas.setPenColor(axisColor);
    canvas.textOut(pixel(originColumn - 3, 2), QStringLiteral("^"));
    canvas.line(pixel(originColumn, 4), pixel(originColumn, bottom + 10));
    canvas.textOut(pixel(originColumn + 5, 0), QStringLiteral("y"));
    canvas.textOut(pixel(right + 8, originRow - 7), QStringLiteral(">"));
    canvas.line(pixel(left - 10, originRow), pixel(right + 15, originRow));
    canvas.textOut(pixel(right + 14, originRow + 5), QStringLiteral("x"));

    // Each mark reaches 5 pixels to both sides of the axis. textOut takes the text's top left
    // corner, so the label starts 8 pixels above its mark to stand beside it.
    for (qint64 value = lowestY; value <= highestY; ++value) {
        if (value == 0)
            continue;
        const qint64 row = frame.row(value);
        canvas.line(pixel(originColumn - 5, row), pixel(originColumn + 5, row));
        // Negative labels are wider by their sign.
        canvas.textOut(pixel(value > 0 ? originColumn - 18 : originColumn - 20, row - 8), integerText(value));
    }
    for (qint64 value = lowestX; value <= highestX; ++value) {
        if (value == 0)
            continue;
        const qint64 column = frame.column(value);
        canvas.line(pixel(column, originRow - 5), pixel(column, originRow + 5));
        // The two-digit 10 is centred under its mark.
        canvas.textOut(pixel(value == 10 ? column - 7 : column - 3, originRow + 5), integerText(value));
    }
}

void drawGraphLine(FormCanvas& canvas, const GraphFrame& frame, qint32 slope, qint32 intercept,
                   const QRect& drawingArea)
{
    // The range comes from the frame, so the frame must be made with forRange or graphWindow; one
    // from forBounds has an all-zero range, and both ends would fall on x = 0.
    const GraphFrame::Range range = frame.range();
    canvas.lineWithin(drawingArea,
                      pixel(frame.column(range.lowestX), graphRowAt(frame, slope, intercept, range.lowestX)),
                      pixel(frame.column(range.highestX), graphRowAt(frame, slope, intercept, range.highestX)));
}

} // namespace quimbel
