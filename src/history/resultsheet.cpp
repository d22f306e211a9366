// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "resultsheet.h"

#include "historychart.h"
#include "kindscore.h"
#include "numtext.h"
#include "printedpage.h"

#include <QPainter>

#include <array>

namespace quimbel::history {

// Lays the result sheet out from top to bottom with one shared cursor, the rectangle of page that
// is still free. Each written line or table row moves the cursor's top down while its bottom stays
// put, so the order of the calls is the order on paper. The title, the pupil's lines, the score
// table, the totals and the chart follow one another this way. The chart comes last because it is
// sized from what the others leave over.
QString resultSheetTitle()
{
    return QStringLiteral("Quimbel 8 – Ergebnisblatt");
}

// Expects a sheet with at least one entry, as the last result is printed unconditionally;
// HistoryWindow enables its print button only when there is one.
void paintResultSheet(QPainter& painter, const QRectF& page, const ResultSheet& sheet)
{
    // Paired with the restore() at the end: fonts changed in between must not leak to the caller,
    // so an early return would have to restore too.
    painter.save();
    auto [cursor, font, lineHeight] = beginPrintedPage(painter, page, resultSheetTitle(), 11.0);
    writeLine(painter, cursor, QStringLiteral("Name: %1").arg(sheet.pupilName), lineHeight);
    writeLine(painter, cursor, QStringLiteral("Gedruckt am: %1").arg(quimbel::dateText(sheet.printedAt)), lineHeight);
    writeLine(painter, cursor, QStringLiteral("Letztes Ergebnis vom %1").arg(quimbel::momentText(sheet.last.savedAt)), lineHeight);
    cursor.setTop(cursor.top() + lineHeight / 2);

    // The last result's score table: one row per exercise kind, then the total. The percentage column
    // is wide enough for the total's "keine Antworten" in bold.
    static constexpr std::array<double, 5> columnShares{0.30, 0.12, 0.12, 0.24, 0.22};
    const QPen rulePen = printedRulePen(painter.device());
    const RuledTable table{ruledTableArea(cursor, rulePen), columnShares, rulePen, painter.pen(), lineHeight / 4};
    // Takes the cursor by reference, so each call draws below the one before. The bold flag is set
    // on a copy, which keeps the body font itself plain.
    const auto drawRow = [&](const std::array<QString, 5>& cells, bool heading) {
        QFont rowFont = font;
        rowFont.setBold(heading);
        painter.setFont(rowFont);
        drawRuledRow(painter, table, cursor.top(), lineHeight, [&](std::size_t column, const QRectF& inside) {
            painter.drawText(inside, (column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells[column]);
        });
        cursor.setTop(cursor.top() + lineHeight);
    };
    drawRow({QStringLiteral("Aufgabe"), QStringLiteral("Richtig"), QStringLiteral("Falsch"), QStringLiteral("Prozent"),
             QStringLiteral("Note")},
            true);
    // The loop includes totalKind itself, which gives the "Gesamt" row; the names are looked up
    // only for the kinds below it.
    for (int kind = 0; kind <= scoreboard::totalKind; ++kind) {
        const scoreboard::KindScore score = kindScore(sheet.last.result, kind);
        drawRow({kind == scoreboard::totalKind ? QStringLiteral("Gesamt") : scoreboard::exerciseKindNames()[kind],
                 QString::number(score.right), QString::number(score.wrong),
                 percentageCellText(score, kind), score.grade},
                kind == scoreboard::totalKind);
    }
    // The total row left the painter in bold.
    painter.setFont(font);
    cursor.setTop(cursor.top() + lineHeight / 2);
    writeLine(painter, cursor, QStringLiteral("Gesamtpunktzahl: %1").arg(sheet.last.result.total), lineHeight);
    // Both branches write two lines, so the chart starts at the same height either way.
    if (isEmptyGrading(sheet.last.result)) {
        // Not a result of practice: the grade is told as the scoreboard's, not as the pupil's.
        writeLine(painter, cursor, QStringLiteral("Prozent: %1").arg(scoreboard::noAnswersText()), lineHeight);
        writeLine(painter, cursor, QStringLiteral("Note der Auswertung: %1").arg(sheet.last.result.grade), lineHeight);
    } else {
        writeLine(painter, cursor, QStringLiteral("Prozent: %1").arg(percentageText(sheet.last.result.percentage)),
                  lineHeight);
        writeLine(painter, cursor, QStringLiteral("Note: %1").arg(sheet.last.result.grade), lineHeight);
    }
    cursor.setTop(cursor.top() + lineHeight / 2);

    writeLine(painter, cursor, QStringLiteral("Verlauf (%1)").arg(entriesText(sheet.entryCount)), lineHeight);
    // The chart is 0.6 times as high as wide unless less room is left: at a width of 500 it takes
    // 300, but only 200 if that is all that remains.
    const double chartHeight = std::min(cursor.height(), cursor.width() * 0.6);
    paintAtScreenScale(painter, QRectF(cursor.left(), cursor.top(), cursor.width(), chartHeight),
                       [&](QPainter& chartPainter, const QRectF& area) {
                           paintHistoryChart(chartPainter, area, sheet.percentages);
                       });
    painter.restore();
}

} // namespace quimbel::history
