// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gradedistribution.h"

#include "grade.h"
#include "historychart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace quimbel::classview {
namespace {

// Renders the pupil counts per grade band twice, as a bar chart and as a sentence with the same
// numbers. Both walk the bands from the last index down to 0 and end with the pupils without
// entries, so the words follow the order of the picture. A band that has no element in the counts
// is taken as 0. The height function allows for as many rows as the painting divides its area
// into.
QString withoutEntriesLabel()
{
    return QStringLiteral("ohne Eintrag");
}

} // namespace

QString gradeDistributionTitle()
{
    return QStringLiteral("Notenverteilung der letzten vier Wochen");
}

double gradeDistributionHeight(double lineHeight)
{
    return lineHeight * (scoreboard::gradeBandCount() + 1);
}

void paintGradeDistribution(QPainter& painter, const QRectF& area, std::span<const int> counts, int withoutEntries)
{
    painter.save();
    const int bands = scoreboard::gradeBandCount();
    const int rows = bands + 1;
    const double rowHeight = area.height() / rows;
    QFont font = painter.font();
    // The text follows the row height within 7 to 14 pixels: a row 15 high gives 10.5, cut to 10,
    // while one 30 high would give 21 and stays at 14.
    font.setPixelSize(std::clamp(static_cast<int>(rowHeight * 0.7), 7, 14));
    painter.setFont(font);
    // Measured for the painter's own device, so that the column widths also fit a printer's
    // resolution.
    const QFontMetricsF metrics(font, painter.device());
    const double labelWidth = metrics.horizontalAdvance(QStringLiteral("befriedigend+ ")) + 8.0;
    const double countWidth = metrics.horizontalAdvance(QStringLiteral(" 999")) + 4.0;
    // An area narrower than the two text columns gives bars of width 0, not a negative width.
    const QRectF bars(area.left() + labelWidth, area.top(), std::max(0.0, area.width() - labelWidth - countWidth),
                      area.height());
    // The pupils without entries share the scale with the grades, so their number can be the
    // longest bar.
    int most = withoutEntries;
    for (const int count : counts)
        most = std::max(most, count);

    const auto paintRow = [&](int row, const QString& label, int count, const QColor& colour) {
        const double top = area.top() + row * rowHeight;
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), top, labelWidth - 6.0, rowHeight), Qt::AlignRight | Qt::AlignVCenter, label);
        // With a highest count of 8 and 200 units of room, a count of 2 gets 50. When every count
        // is 0, the check avoids a division by zero.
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
        paintRow(bands - 1 - band, scoreboard::gradeBandText(band), count, history::gradeBandColour(band).darker(125));
    }
    paintRow(bands, withoutEntriesLabel(), withoutEntries, QColor(190, 190, 190));
    painter.setPen(Qt::black);
    painter.drawLine(bars.topLeft(), bars.bottomLeft());
    painter.restore();
}

QString gradeDistributionText(std::span<const int> counts, int withoutEntries)
{
    // Never a bare "…: ": before the first read, and for a class without pupils, say why it is empty.
    if (counts.empty())
        return gradeDistributionTitle() + QStringLiteral(": keine Klasse angezeigt");
    QStringList parts;
    for (int band = scoreboard::gradeBandCount() - 1; band >= 0; --band) {
        const int count = static_cast<std::size_t>(band) < counts.size() ? counts[static_cast<std::size_t>(band)] : 0;
        // Empty bands are left out of the sentence, though the chart keeps a row for them.
        if (count > 0)
            parts << QStringLiteral("%1: %2").arg(scoreboard::gradeBandText(band)).arg(count);
    }
    if (withoutEntries > 0)
        parts << QStringLiteral("%1: %2").arg(withoutEntriesLabel()).arg(withoutEntries);
    if (parts.isEmpty())
        return gradeDistributionTitle() + QStringLiteral(": keine Schülerinnen und Schüler in der Klasse");
    return gradeDistributionTitle() + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

} // namespace quimbel::classview
