// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printedpage.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace quimbel {
namespace {

// A little above the half point a printer needs to show a rule at all.
constexpr double rulePoints = 0.75;

} // namespace

QMarginsF printedPageMargins()
{
    // In the order left, top, right, bottom: an A4 sheet of 210 by 297 mm keeps 175 by 267 mm for
    // the document.
    return {20.0, 15.0, 15.0, 15.0};
}

void paintPrintedPages(QPagedPaintDevice& device, const PagePainter& paint)
{
    QPageLayout layout = device.pageLayout();
    // The units come first, since setMargins reads its numbers in them.
    layout.setUnits(QPageLayout::Millimeter);
    // Outside full-page mode a layout refuses margins below its minimum, so a device's larger
    // minimum is cleared before ours are set.
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(printedPageMargins());
    device.setPageLayout(layout);
    const int resolution = device.logicalDpiX();
    // On a full page the painter starts at the paper's corner, else at the margins'.
    const QPageLayout set = device.pageLayout();
    QRectF page = QRectF(set.fullRectPixels(resolution)).marginsRemoved(QMarginsF(set.marginsPixels(resolution)));
    if (set.mode() != QPageLayout::FullPageMode)
        page.moveTopLeft(QPointF(0, 0));
    // Opened only once the layout stands. Its destructor ends the painting, so the document is
    // finished when this returns and savePdf can then ask for the printer's state.
    QPainter painter(&device);
    paint(painter, page, [&device] { device.newPage(); });
}

QPen printedRulePen(const QPaintDevice* device)
{
    // A point is 1/72 inch: at 1200 dpi the rule is 0.75 * 1200 / 72 = 12.5 dots wide.
    QPen pen(Qt::black, rulePoints * device->logicalDpiY() / 72.0);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QRectF ruledTableArea(const QRectF& area, const QPen& rulePen)
{
    // A pen straddles its line, so half its width would fall outside the area on each side.
    const double half = rulePen.widthF() / 2.0;
    return area.adjusted(half, 0.0, -half, 0.0);
}

QRectF RuledTable::cell(std::size_t column, double top, double height) const
{
    // With shares 0.2, 0.3 and 0.5 of a width of 1000, column 2 starts 500 to the right and is 500
    // wide. `column` must be below the number of shares; nothing checks it here.
    double left = area.left();
    for (std::size_t before = 0; before < column; ++before)
        left += area.width() * columnShares[before];
    return {left, top, area.width() * columnShares[column], height};
}

QRectF RuledTable::inside(const QRectF& cell) const
{
    return cell.adjusted(padding, 0.0, -padding, 0.0);
}

void drawRuledRow(QPainter& painter, const RuledTable& table, double top, double height, const CellText& cellText)
{
    for (std::size_t column = 0; column < table.columnShares.size(); ++column) {
        const QRectF cell = table.cell(column, top, height);
        painter.setPen(table.rulePen);
        painter.drawRect(cell);
        painter.setPen(table.textPen);
        cellText(column, table.inside(cell));
    }
}

void paintAtScreenScale(QPainter& painter, const QRectF& area, const ChartPainter& paintChart)
{
    // At 1200 dpi the scale is 12.5, so an area 9000 dots wide is 720 units to the chart. A device
    // coarser than 96 dpi keeps scale 1.
    const double scale = std::max(1.0, painter.device()->logicalDpiY() / 96.0);
    painter.save();
    // Moved before scaling, as the offset is in page units and would otherwise be multiplied too.
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    paintChart(painter, QRectF(0.0, 0.0, area.width() / scale, area.height() / scale));
    painter.restore();
}

void writeLine(QPainter& painter, QRectF& cursor, const QString& text, double lineHeight)
{
    painter.drawText(QRectF(cursor.left(), cursor.top(), cursor.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
    // Only the top edge moves, so the height left shrinks by one line. No new page is started
    // here: the caller watches for the bottom.
    cursor.setTop(cursor.top() + lineHeight);
}

PageStart beginPrintedPage(QPainter& painter, const QRectF& page, const QString& title, double bodyPointSize)
{
    QFont font = painter.font();
    font.setPointSizeF(18.0);
    font.setBold(true);
    painter.setFont(font);
    // The body font starts as a copy of the title's, so both share the family of the painter's
    // font.
    PageStart start{page, font, 0.0};
    writeLine(painter, start.cursor, title, QFontMetricsF(font, painter.device()).height() * 1.6);

    start.bodyFont.setPointSizeF(bodyPointSize);
    start.bodyFont.setBold(false);
    painter.setFont(start.bodyFont);
    start.lineHeight = QFontMetricsF(start.bodyFont, painter.device()).height() * 1.5;
    return start;
}

} // namespace quimbel
