// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classreport.h"

#include "classtable.h"
#include "historychart.h"
#include "historytexts.h"
#include "resultsheet.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <array>

namespace quimbel::classview {
namespace {

QString withoutEntriesLabel()
{
    return QStringLiteral("ohne Eintrag");
}

// The report's table columns as shares of the page's width.
constexpr std::array<double, ClassColumnCount> columnShares{0.19, 0.16, 0.09, 0.13, 0.12, 0.13, 0.18};

} // namespace

QString gradeDistributionTitle()
{
    return QStringLiteral("Notenverteilung der letzten vier Wochen");
}

double gradeDistributionHeight(double lineHeight)
{
    return lineHeight * (history::gradeBandCount() + 1);
}

void paintGradeDistribution(QPainter& painter, const QRectF& area, std::span<const int> counts, int withoutEntries)
{
    painter.save();
    const int bands = history::gradeBandCount();
    const int rows = bands + 1;
    const double rowHeight = area.height() / rows;
    QFont font = painter.font();
    font.setPixelSize(std::clamp(static_cast<int>(rowHeight * 0.7), 7, 14));
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const double labelWidth = metrics.horizontalAdvance(QStringLiteral("befriedigend+ ")) + 8.0;
    const double countWidth = metrics.horizontalAdvance(QStringLiteral(" 999")) + 4.0;
    const QRectF bars(area.left() + labelWidth, area.top(), std::max(0.0, area.width() - labelWidth - countWidth),
                      area.height());
    int most = withoutEntries;
    for (const int count : counts)
        most = std::max(most, count);

    const auto paintRow = [&](int row, const QString& label, int count, const QColor& colour) {
        const double top = area.top() + row * rowHeight;
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), top, labelWidth - 6.0, rowHeight), Qt::AlignRight | Qt::AlignVCenter, label);
        const double width = most == 0 ? 0.0 : bars.width() * count / most;
        const QRectF bar(bars.left(), top + rowHeight * 0.15, width, rowHeight * 0.7);
        if (width > 0.0) {
            painter.fillRect(bar, colour);
            painter.setPen(colour.darker(160));
            painter.drawRect(bar);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(bar.right() + 4.0, top, countWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(count));
    };
    // The highest grade on top, as in the history's chart.
    for (int band = bands - 1; band >= 0; --band) {
        const int count = static_cast<std::size_t>(band) < counts.size() ? counts[static_cast<std::size_t>(band)] : 0;
        // The bands' own pale colours would vanish on paper; a darker shade of each keeps the scale.
        paintRow(bands - 1 - band, history::gradeBandText(band), count, history::gradeBandColour(band).darker(125));
    }
    paintRow(bands, withoutEntriesLabel(), withoutEntries, QColor(190, 190, 190));
    painter.setPen(Qt::black);
    painter.drawLine(bars.topLeft(), bars.bottomLeft());
    painter.restore();
}

QString gradeDistributionText(std::span<const int> counts, int withoutEntries)
{
    QStringList parts;
    for (int band = history::gradeBandCount() - 1; band >= 0; --band) {
        const int count = static_cast<std::size_t>(band) < counts.size() ? counts[static_cast<std::size_t>(band)] : 0;
        if (count > 0)
            parts << QStringLiteral("%1: %2").arg(history::gradeBandText(band)).arg(count);
    }
    if (withoutEntries > 0)
        parts << QStringLiteral("%1: %2").arg(withoutEntriesLabel()).arg(withoutEntries);
    return gradeDistributionTitle() + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

QString classReportTitle()
{
    return QStringLiteral("Quimbel 8 – Klassenbericht");
}

void paintClassReport(QPainter& painter, const QRectF& page, const ClassReport& report,
                      const std::function<void()>& newPage)
{
    painter.save();
    auto [cursor, font, lineHeight] = history::beginPrintedPage(painter, page, classReportTitle(), 10.0);
    const auto writeLine = [&](const QString& text, double height) { history::writeLine(painter, cursor, text, height); };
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
