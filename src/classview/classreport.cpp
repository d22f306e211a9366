// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classreport.h"

#include "classtable.h"
#include "historytexts.h"
#include "printedpage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <array>

namespace quimbel::classview {
namespace {

// The report's table columns as shares of the page's width.
constexpr std::array<double, ClassColumnCount> columnShares{0.19, 0.16, 0.09, 0.13, 0.12, 0.13, 0.18};

} // namespace

QString classReportTitle()
{
    return QStringLiteral("Quimbel 8 – Klassenbericht");
}

void paintClassReport(QPainter& painter, const QRectF& page, const ClassReport& report,
                      const std::function<void()>& newPage)
{
    painter.save();
    auto [cursor, font, lineHeight] = beginPrintedPage(painter, page, classReportTitle(), 10.0);
    const auto writeLine = [&](const QString& text, double height) { quimbel::writeLine(painter, cursor, text, height); };
    const ClassSummary& summary = report.summary;
    writeLine(QStringLiteral("Klasse: %1").arg(summary.className), lineHeight);
    writeLine(QStringLiteral("Datum: %1").arg(history::dateText(report.printedAt)), lineHeight);
    writeLine(QStringLiteral("Stand der Daten: %1").arg(history::dateText(summary.readAt)), lineHeight);
    cursor.setTop(cursor.top() + lineHeight / 2);

    const auto nextPageIfBelow = [&](double needed) {
        if (cursor.top() + needed <= page.bottom() || cursor.top() == page.top())
            return false;
        newPage();
        cursor = page;
        return true;
    };
    // Headings may take two lines; cells one, cut with an ellipsis where a name is too long.
    const auto drawRow = [&](const QStringList& cells, bool heading) {
        QFont rowFont = font;
        rowFont.setBold(heading);
        painter.setFont(rowFont);
        const double rowHeight = heading ? lineHeight * 1.6 : lineHeight;
        double left = cursor.left();
        for (int column = 0; column < ClassColumnCount; ++column) {
            const QRectF cell(left, cursor.top(), cursor.width() * columnShares[static_cast<std::size_t>(column)],
                              rowHeight);
            painter.drawRect(cell);
            const bool number = column == EntriesColumn || column == AverageColumn;
            const QRectF inner = cell.adjusted(lineHeight / 5, 0, -lineHeight / 5, 0);
            const int alignment = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            if (heading)
                painter.drawText(inner, alignment | Qt::TextWordWrap, cells.value(column));
            else
                painter.drawText(inner, alignment,
                                 QFontMetricsF(rowFont, painter.device())
                                     .elidedText(cells.value(column), Qt::ElideRight, inner.width()));
            left = cell.right();
        }
        cursor.setTop(cursor.top() + rowHeight);
        painter.setFont(font);
    };
    const QStringList headings = classColumnTitles();
    drawRow(headings, true);
    for (const PupilSummary& pupil : summary.pupils) {
        // The heading goes with the table onto each new page.
        if (nextPageIfBelow(lineHeight))
            drawRow(headings, true);
        drawRow(pupilRowTexts(pupil), false);
    }
    cursor.setTop(cursor.top() + lineHeight / 2);

    const double chartHeight = gradeDistributionHeight(lineHeight);
    nextPageIfBelow(lineHeight * 3 + chartHeight);
    writeLine(summary.weakestKindSentence, lineHeight);
    writeLine(gradeDistributionTitle(), lineHeight);
    // The chart's labels are sized in pixels of the screen; the printer's finer dots would shrink
    // them, so the chart is drawn at screen scale, as the result sheet draws the history's chart.
    const double scale = std::max(1.0, painter.device()->logicalDpiY() / 96.0);
    painter.translate(cursor.topLeft());
    painter.scale(scale, scale);
    paintGradeDistribution(painter, QRectF(0, 0, cursor.width() * 0.7 / scale, chartHeight / scale),
                           summary.gradeCounts, summary.withoutRecentEntries);
    painter.restore();
}

} // namespace quimbel::classview
