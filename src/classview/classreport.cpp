// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classreport.h"

#include "classtable.h"
#include "numtext.h"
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

// The report while its pages are painted: where the next line goes and how body text looks.
struct ReportPages {
    // Painter, page and newPage are references to the arguments of paintClassReport, so this
    // object must not outlive that call.
    QPainter& painter;
    const QRectF& page;
    const std::function<void()>& newPage;
    // The part of the page still free: moving its top down leaves the bottom edge where it is, so
    // the height shrinks with each row.
    QRectF cursor;
    QFont font;
    double lineHeight;

    // The qualified name is needed, since this member hides the free function of the same name.
    void writeLine(const QString& text) { quimbel::writeLine(painter, cursor, text, lineHeight); }

    // Starts the next page unless `needed` fits below the cursor or nothing is on this page yet.
    bool nextPageIfBelow(double needed)
    {
        // An exact fit stays: on a page from 0 to 800 with the cursor at 700, 100 fits and 101
        // breaks. With the cursor at the top, even 900 stays, because a new page would offer no
        // more room and only leave an empty one behind.
        if (cursor.top() + needed <= page.bottom() || cursor.top() == page.top())
            return false;
        newPage();
        // Later pages start at the very top of the printable area, without the report's title.
        // Copying the page also makes the comparison of the two tops above exact.
        cursor = page;
        return true;
    }
};

void writeHeading(ReportPages& pages, const ClassReport& report)
{
    pages.writeLine(QStringLiteral("Klasse: %1").arg(report.summary.className));
    pages.writeLine(QStringLiteral("Gedruckt am: %1").arg(quimbel::dateText(report.printedAt)));
    // Told apart from the printing date, as the figures may have been read earlier than the report
    // is printed.
    pages.writeLine(QStringLiteral("Stand der Daten: %1").arg(quimbel::dateText(report.summary.readAt)));
    pages.cursor.setTop(pages.cursor.top() + pages.lineHeight / 2);
}

// A name that two pupils share is told apart by the login.
QStringList pupilCells(const PupilSummary& pupil, const QHash<QString, int>& nameCounts)
{
    // The counts must cover the whole class before the first row is made, or the first of two
    // namesakes would go without the login. Passing both values to one arg() call keeps a "%2"
    // inside a name from being replaced by the login.
    QStringList cells = pupilRowTexts(pupil);
    if (nameCounts.value(pupil.displayName) > 1)
        cells[NameColumn] = QStringLiteral("%1 (%2)").arg(cells[NameColumn], pupil.login);
    return cells;
}

// Names wrap between words, and a single word wider than the cell where it must; never cut short.
QTextOption nameOption()
{
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Measures the name with the wrapping options that drawTableRow paints it with, and on the
// painter's device, so the height is in the units of the page. Changing the options in one place
// only would let names run out of their rows.
double nameHeight(const ReportPages& pages, const QString& name, double width)
{
    QTextLayout layout(name, pages.font, pages.painter.device());
    layout.setTextOption(nameOption());
    layout.beginLayout();
    double height = 0.0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it has to be set before the height is
        // read and the next line is created.
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

double rowHeightOf(const ReportPages& pages, const RuledTable& table, const QStringList& cells, bool heading)
{
    if (heading)
        return pages.lineHeight * 1.6;
    const double width = table.inside(table.cell(NameColumn, 0, pages.lineHeight)).width();
    const double oneLine = nameHeight(pages, QStringLiteral("A"), width);
    // Only what the name needs beyond one line is added, which keeps the row's usual spacing. With
    // a line height of 20 and measured lines of 14, a name of three lines gives 20 + (42 - 14) =
    // 48. The maximum keeps a row from getting lower than one line height.
    return pages.lineHeight + std::max(0.0, nameHeight(pages, cells.value(NameColumn), width) - oneLine);
}

// Headings may take two lines; a name as many as it needs; other cells one, cut with an ellipsis.
void drawTableRow(ReportPages& pages, const RuledTable& table, const QStringList& cells, bool heading,
                  double rowHeight)
{
    QPainter& painter = pages.painter;
    QFont rowFont = pages.font;
    // Bold is set on a copy, so pages.font stays the body font that nameHeight measures with.
    rowFont.setBold(heading);
    painter.setFont(rowFont);
    // Made from the row's font and the device, so the ellipsis is placed by the widths that are
    // really painted.
    const QFontMetricsF metrics(rowFont, painter.device());
    drawRuledRow(painter, table, pages.cursor.top(), rowHeight, [&](std::size_t cell, const QRectF& text) {
        const int column = static_cast<int>(cell);
        const bool number = column == EntriesColumn || column == AverageColumn;
        const int alignment = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        const QString& content = cells.value(column);
        if (heading)
            painter.drawText(text, alignment | Qt::TextWordWrap, content);
        else if (column == NameColumn)
            painter.drawText(text, content, nameOption());
        else
            painter.drawText(text, alignment, metrics.elidedText(content, Qt::ElideRight, text.width()));
    });
    pages.cursor.setTop(pages.cursor.top() + rowHeight);
    painter.setFont(pages.font);
}

// The heading goes with the table onto each new page.
void paintPupilTable(ReportPages& pages, const ClassSummary& summary)
{
    // Counted over all pupils before any row is drawn, for pupilCells.
    QHash<QString, int> nameCounts;
    for (const PupilSummary& pupil : summary.pupils)
        ++nameCounts[pupil.displayName];
    const QPen rulePen = printedRulePen(pages.painter.device());
    const RuledTable table{ruledTableArea(pages.page, rulePen), columnShares, rulePen, pages.painter.pen(),
                           pages.lineHeight / 5};
    const QStringList headings = classColumnTitles();
    const double headingHeight = rowHeightOf(pages, table, headings, true);
    drawTableRow(pages, table, headings, true, headingHeight);
    for (const PupilSummary& pupil : summary.pupils) {
        const QStringList cells = pupilCells(pupil, nameCounts);
        // The height must be known before the page break is decided, so that a row is not split
        // between two pages. After a break the heading is drawn first and moves the cursor down,
        // and the row follows below it.
        const double rowHeight = rowHeightOf(pages, table, cells, false);
        if (pages.nextPageIfBelow(rowHeight))
            drawTableRow(pages, table, headings, true, headingHeight);
        drawTableRow(pages, table, cells, false, rowHeight);
    }
    pages.cursor.setTop(pages.cursor.top() + pages.lineHeight / 2);
}

void paintGradeSection(ReportPages& pages, const ClassSummary& summary)
{
    const double chartHeight = gradeDistributionHeight(pages.lineHeight);
    // Asks for the room of the whole section at once, so the sentence, the title and the chart
    // stay together. With a line height of 20 and a chart of 100, it needs 160 and moves to a new
    // page when only 150 are left.
    pages.nextPageIfBelow(pages.lineHeight * 3 + chartHeight);
    pages.writeLine(summary.weakestKindSentence);
    pages.writeLine(gradeDistributionTitle());
    const QRectF& cursor = pages.cursor;
    // The cursor is not moved past the chart, as nothing follows it; a section added below would
    // have to do that first.
    paintAtScreenScale(pages.painter, QRectF(cursor.left(), cursor.top(), cursor.width() * 0.7, chartHeight),
                       [&](QPainter& painter, const QRectF& area) {
                           paintGradeDistribution(painter, area, summary.gradeCounts, summary.withoutRecentEntries);
                       });
}

} // namespace

QString classReportTitle()
{
    return QStringLiteral("Quimbel 8 – Klassenbericht");
}

// The three parts share one ReportPages and have to run in this order, since each starts where the
// cursor was left. Any of the page breaks happens inside the table or before the grade section,
// through `newPage`.
void paintClassReport(QPainter& painter, const QRectF& page, const ClassReport& report,
                      const std::function<void()>& newPage)
{
    // Fonts are changed on the caller's painter along the way; the matching restore() hands it
    // back with the state it came with.
    painter.save();
    const PageStart start = beginPrintedPage(painter, page, classReportTitle(), 9.0);
    ReportPages pages{painter, page, newPage, start.cursor, start.bodyFont, start.lineHeight};
    writeHeading(pages, report);
    paintPupilTable(pages, report.summary);
    paintGradeSection(pages, report.summary);
    painter.restore();
}

} // namespace quimbel::classview
