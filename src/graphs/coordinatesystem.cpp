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

void koordinatensystem(FormCanvas& canvas, qint32 UGX, qint32 OGX, qint32 UGY, qint32 OGY, qint32 AB)
{
    const GraphFrame frame = GraphFrame::forBounds(UGX, OGY, AB);
    const qint64 NX = frame.originColumn();
    const qint64 NY = frame.originRow();
    const qint64 left = frame.column(qint64{UGX});
    const qint64 right = frame.column(qint64{OGX});
    const qint64 bottom = frame.row(qint64{UGY});
    const qint64 top = frame.row(qint64{OGY});

    const auto RASTER = [&] {
        canvas.setPenColor(gridColor);
        for (qint64 I = UGY; I <= OGY; ++I)
            if (I != 0)
                canvas.line(pixel(left, frame.row(I)), pixel(right, frame.row(I)));
        for (qint64 I = UGX; I <= OGX; ++I)
            if (I != 0)
                canvas.line(pixel(frame.column(I), bottom), pixel(frame.column(I), top));
    };

    const auto HRASTER = [&] {
        canvas.setPenColor(gridColor);
        canvas.setPenStyle(Qt::DotLine);
        for (qint64 I = UGY; I <= qint64{OGY} - 1; ++I) {
            const qint64 row = frame.nearestRow(static_cast<double>(I) + 0.5);
            canvas.line(pixel(left, row), pixel(right, row));
        }
        for (qint64 I = UGX; I <= qint64{OGX} - 1; ++I) {
            const qint64 column = frame.nearestColumn(static_cast<double>(I) + 0.5);
            canvas.line(pixel(column, bottom), pixel(column, top));
        }
        canvas.setPenStyle(Qt::SolidLine);
    };

    RASTER();
    HRASTER();

    canvas.setPenColor(axisColor);
    canvas.textOut(pixel(NX - 3, 2), QStringLiteral("^"));
    canvas.line(pixel(NX, 4), pixel(NX, bottom + 10));
    canvas.textOut(pixel(NX + 5, 0), QStringLiteral("y"));
    canvas.textOut(pixel(right + 8, NY - 7), QStringLiteral(">"));
    canvas.line(pixel(left - 10, NY), pixel(right + 15, NY));
    canvas.textOut(pixel(right + 14, NY + 5), QStringLiteral("x"));

    for (qint64 I = UGY; I <= OGY; ++I) {
        if (I == 0)
            continue;
        const qint64 row = frame.row(I);
        canvas.line(pixel(NX - 5, row), pixel(NX + 5, row));
        // Negative labels are wider by their sign.
        canvas.textOut(pixel(I > 0 ? NX - 18 : NX - 20, row - 8), integerText(I));
    }
    for (qint64 I = UGX; I <= OGX; ++I) {
        if (I == 0)
            continue;
        const qint64 column = frame.column(I);
        canvas.line(pixel(column, NY - 5), pixel(column, NY + 5));
        // The two-digit 10 is centred under its mark.
        canvas.textOut(pixel(I == 10 ? column - 7 : column - 3, NY + 5), integerText(I));
    }
}

void drawGraphLine(FormCanvas& canvas, const GraphFrame& frame, qint32 slope, qint32 intercept,
                   const QRect& drawingArea)
{
    const GraphFrame::Range range = frame.range();
    canvas.lineWithin(drawingArea,
                      pixel(frame.column(range.lowestX), graphRowAt(frame, slope, intercept, range.lowestX)),
                      pixel(frame.column(range.highestX), graphRowAt(frame, slope, intercept, range.highestX)));
}

} // namespace quimbel
