// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QMarginsF>
#include <QPen>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;

// A printed page a school can file, as the result sheet and the class report lay theirs out:
// margins of our own, rules a printer marks, a large bold title above body text.
namespace quimbel::history {

// In millimetres: the left one leaves room for punching.
QMarginsF printedPageMargins();

// Gives `device` the page's margins on its page size and returns the area inside them, in the
// device's coordinates counted from the paper's corner (a printer set to its full page).
QRectF setUpPrintedPage(QPagedPaintDevice& device);

// Rules and borders of tables: a cosmetic hairline is barely marked on paper.
QPen printedRulePen(const QPaintDevice* device);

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

} // namespace quimbel::history
