// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QMarginsF>
#include <QPen>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <functional>
#include <span>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;

// A printed page a school can file, as the result sheet and the class report lay theirs out:
// margins of our own, rules a printer marks, a large bold title above body text.
namespace quimbel {

// In millimetres: the left one leaves room for punching.
QMarginsF printedPageMargins();

// Paints a document's pages: `page` is the area inside the margins in the painter's coordinates,
// `newPage` starts the next page.
using PagePainter = std::function<void(QPainter& painter, const QRectF& page, const std::function<void()>& newPage)>;

// Gives `device` the page's margins on its page size and paints the document on it. The painter's
// origin may be the paper's corner (a printer on its full page) or the margins' (a PDF writer).
void paintPrintedPages(QPagedPaintDevice& device, const PagePainter& paint);

// Rules and borders of tables: a cosmetic hairline is barely marked on paper.
QPen printedRulePen(const QPaintDevice* device);
// The part of `area` a table ruled with `rulePen` takes, so that its outer rules keep the margins.
QRectF ruledTableArea(const QRectF& area, const QPen& rulePen);

// A table ruled around every cell, its columns as shares of its width.
struct RuledTable {
    QRectF area; // as ruledTableArea gives it; only its left and width count
    std::span<const double> columnShares;
    QPen rulePen;
    QPen textPen;
    double padding = 0.0; // between a cell's side rules and its text

    QRectF cell(std::size_t column, double top, double height) const;
    // Where the text of `cell` goes.
    QRectF inside(const QRectF& cell) const;
};

// Draws one row of `table` at `top`: each cell's rules in the rule pen, then, in the text pen,
// `cellText` with the cell's inside. The painter's font is the row's.
using CellText = std::function<void(std::size_t column, const QRectF& inside)>;
void drawRuledRow(QPainter& painter, const RuledTable& table, double top, double height, const CellText& cellText);

// A chart's labels are sized in pixels of the screen, which a printer's finer dots would shrink:
// `paintChart` draws into `area` of the page at screen scale, given the area in its own units.
using ChartPainter = std::function<void(QPainter& painter, const QRectF& area)>;
void paintAtScreenScale(QPainter& painter, const QRectF& area, const ChartPainter& paintChart);

// The top of a printed page, as the result sheet and the class report begin theirs: the title in
// large bold type, then the painter set to body text of `bodyPointSize`.
struct PageStart {
    QRectF cursor;     // the rest of the page, below the title
    QFont bodyFont;
    double lineHeight; // of a line of body text
};
PageStart beginPrintedPage(QPainter& painter, const QRectF& page, const QString& title, double bodyPointSize);

// Writes one line of text at the top of `cursor` and moves the cursor below it.
void writeLine(QPainter& painter, QRectF& cursor, const QString& text, double lineHeight);

} // namespace quimbel
