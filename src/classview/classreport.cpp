// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classreport.h"

#include "classtable.h"
#include "historytexts.h"
#include "printedpage.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>

namespace quimbel::classview {
namespace {

// The report's table columns as shares of the page's width.
constexpr std::array<double, ClassColumnCount> columnShares{0.17, 0.17, 0.07, 0.11, 0.13, 0.15, 0.20};

} // namespace

QString classReportTitle()
{
    return QStringLiteral("Quimbel 8 – Klassenbericht");
}

// Lays the report out from top to bottom along `cursor`, which the lambdas share by reference.
// Each row is measured first, then checked against the page's end, then drawn, so a page break
// falls between rows and not inside one. The painter's pen, font and transformation are changed on
// the way and put back at the end.
void paintClassReport(QPainter& painter, const QRectF& page, const ClassReport& report,
                      const std::function<void()>& newPage)
{
    painter.save();
    auto [cursor, font, lineHeight] = beginPrintedPage(painter, page, classReportTitle(), 9.0);
    const auto writeLine = [&](const QString& text, double height) { quimbel::writeLine(painter, cursor, text, height); };
    const ClassSummary& summary = report.summary;
    writeLine(QStringLiteral("Klasse: %1").arg(summary.className), lineHeight);
    writeLine(QStringLiteral("Datum: %1").arg(history::dateText(report.printedAt)), lineHeight);
    writeLine(QStringLiteral("Stand der Daten: %1").arg(history::dateText(summary.readAt)), lineHeight);
    cursor.setTop(cursor.top() + lineHeight / 2);

    // Returns true when a new page was begun, so the caller can repeat the headings. With the page
    // ending at 1000, the cursor at 980 and 30 needed, 1010 is too far and the page turns. A
    // cursor still at the page's top stays there: a block taller than a page would otherwise leave
    // an empty page behind and fit no better on the next.
    const auto nextPageIfBelow = [&](double needed) {
        if (cursor.top() + needed <= page.bottom() || cursor.top() == page.top())
            return false;
        newPage();
        cursor = page;
        return true;
    };
    // A name that two pupils share is told apart by the login; a long name wraps, never cut short.
    QHash<QString, int> nameCounts;
    // Counted over the whole class before the first row is drawn, since the first of two pupils
    // with the same name needs the login as well.
    for (const PupilSummary& pupil : summary.pupils)
        ++nameCounts[pupil.displayName];
    const auto rowTexts = [&](const PupilSummary& pupil) {
        QStringList cells = pupilRowTexts(pupil);
        // Both values go into one arg call, so a "%2" within a name is not taken for the login's
        // place.
        if (nameCounts.value(pupil.displayName) > 1)
            cells[NameColumn] = QStringLiteral("%1 (%2)").arg(cells[NameColumn], pupil.login);
        return cells;
    };
    // Kept because drawRow switches between the rule's pen and the text's pen in each cell.
    const QPen textPen = painter.pen();
    const QPen rulePen = printedRulePen(painter.device());
    const QRectF table = ruledTableArea(page, rulePen);
    // A column begins where the shares before it end: column 2 starts at 0.17 + 0.17 = 0.34 of the
    // table's width and is 0.07 wide. The shares must add up to 1, or the table misses its right
    // edge.
    const auto cellRect = [&](int column, double top, double height) {
        double left = table.left();
        for (int before = 0; before < column; ++before)
            left += table.width() * columnShares[static_cast<std::size_t>(before)];
        return QRectF(left, top, table.width() * columnShares[static_cast<std::size_t>(column)], height);
    };
    // Used for measuring names as well as for drawing them; with different widths a name could
    // wrap into more lines than its row has room for.
    const auto inner = [&](const QRectF& cell) { return cell.adjusted(lineHeight / 5, 0, -lineHeight / 5, 0); };
    // Names wrap between words, and a single word wider than the cell where it must.
    QTextOption nameOption(Qt::AlignLeft | Qt::AlignVCenter);
    nameOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Lays the name out with the same wrapping, font and device as the drawing, only to add up the
    // heights of its lines; the lines need no position for that.
    const auto nameHeight = [&](const QString& name, double width) {
        QTextLayout layout(name, font, painter.device());
        layout.setTextOption(nameOption);
        layout.beginLayout();
        double height = 0.0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
        return height;
    };
    // A row is one line high plus whatever the name needs beyond its first line. With a line
    // height of 20 and text lines of 15, a name of three lines gives 20 + (45 - 15) = 50. The
    // lower bound of 0 keeps a row from getting lower than one line.
    const auto rowHeightOf = [&](const QStringList& cells, bool heading) {
        if (heading)
            return lineHeight * 1.6;
        const double width = inner(cellRect(NameColumn, 0, lineHeight)).width();
        const double oneLine = nameHeight(QStringLiteral("A"), width);
        return lineHeight + std::max(0.0, nameHeight(cells.value(NameColumn), width) - oneLine);
    };
    // Headings may take two lines; a name as many as it needs; other cells one, cut with an ellipsis.
    const auto drawRow = [&](const QStringList& cells, bool heading, double rowHeight) {
        QFont rowFont = font;
        rowFont.setBold(heading);
        painter.setFont(rowFont);
        // Measured with the row's own font, as bold text is wider and would be cut at the wrong
        // place.
        const QFontMetricsF metrics(rowFont, painter.device());
        for (int column = 0; column < ClassColumnCount; ++column) {
            const QRectF cell = cellRect(column, cursor.top(), rowHeight);
            painter.setPen(rulePen);
            painter.drawRect(cell);
            painter.setPen(textPen);
            const bool number = column == EntriesColumn || column == AverageColumn;
            const QRectF text = inner(cell);
            const int alignment = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            // value() gives an empty text for a column the list does not have, so a short row is
            // drawn with empty cells.
            const QString& content = cells.value(column);
            if (heading)
                painter.drawText(text, alignment | Qt::TextWordWrap, content);
            else if (column == NameColumn)
                painter.drawText(text, content, nameOption);
            else
                painter.drawText(text, alignment, metrics.elidedText(content, Qt::ElideRight, text.width()));
        }
        // The next page check starts from the lower edge of this row, so the cursor has to move
        // here.
        cursor.setTop(cursor.top() + rowHeight);
        // The lines written after the table use the painter's font and must not inherit the
        // heading's bold.
        painter.setFont(font);
    };
    const QStringList headings = classColumnTitles();
    const double headingHeight = rowHeightOf(headings, true);
    drawRow(headings, true, headingHeight);
    for (const PupilSummary& pupil : summary.pupils) {
        const QStringList cells = rowTexts(pupil);
        // Measured from the finished cells, so a login added to a shared name counts towards the
        // wrapping.
        const double rowHeight = rowHeightOf(cells, false);
        // The heading goes with the table onto each new page.
        if (nextPageIfBelow(rowHeight))
            drawRow(headings, true, headingHeight);
        drawRow(cells, false, rowHeight);
    }
    cursor.setTop(cursor.top() + lineHeight / 2);

    const double chartHeight = gradeDistributionHeight(lineHeight);
    // Keeps the sentence, the chart's title and the chart on one page, with a line to spare. No
    // headings follow, so the answer is not needed.
    nextPageIfBelow(lineHeight * 3 + chartHeight);
    writeLine(summary.weakestKindSentence, lineHeight);
    writeLine(gradeDistributionTitle(), lineHeight);
    // The chart's labels are sized in pixels of the screen; the printer's finer dots would shrink
    // them, so the chart is drawn at screen scale, as the result sheet draws the history's chart.
    const double scale = std::max(1.0, painter.device()->logicalDpiY() / 96.0);
    // Moved before scaling, because the cursor is in device units. After that lengths are divided
    // by the scale: at 600 dots per inch it is 6.25, and the chart still covers 0.7 of the page's
    // width. At 96 or fewer it stays 1.
    painter.translate(cursor.topLeft());
    painter.scale(scale, scale);
    paintGradeDistribution(painter, QRectF(0, 0, cursor.width() * 0.7 / scale, chartHeight / scale),
                           summary.gradeCounts, summary.withoutRecentEntries);
    painter.restore();
}

} // namespace quimbel::classview
