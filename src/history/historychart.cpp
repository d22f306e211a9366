// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historychart.h"

#include "grade.h"
#include "numtext.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quimbel::history {
namespace {

// Paints percentages as a line over coloured grade bands and puts the same data into words.
// chartPercentages() picks the values, paintHistoryChart() draws bands, scale and frame and then
// either a line with points or, when there are more values than pixels across, a condensed line.
// Bands, points and condensed line share yOf() for their height, so a value lies in the band of
// its grade. The functions keep no state between calls. The margins leave room for the percentage
// scale on the left and the grade names on the right.
constexpr double leftMargin = 44.0;
constexpr double rightMargin = 96.0;
constexpr double verticalMargin = 10.0;
// Above this many points the dots would merge into the line.
constexpr int mostDots = 200;

// The threshold list has one entry fewer than there are bands: entry n is where band n ends and
// band n + 1 begins. The highest band has no entry and ends at 100.
double bandTop(int step)
{
    const auto steps = scoreboard::gradeSteps();
    return step < static_cast<int>(steps.size()) ? steps[step].threshold : 100.0;
}

// Reads the list one entry lower than bandTop(), so neighbouring bands meet without a gap; the
// lowest starts at 0.
double bandBottom(int step)
{
    return step == 0 ? 0.0 : scoreboard::gradeSteps()[step - 1].threshold;
}

// Painter rows grow downwards, so the share is taken off the bottom: in a plot from 10 to 210, 75
// % lies at 210 - 150 = 60.
double yOf(const QRectF& plot, double percentage)
{
    return plot.bottom() - plot.height() * std::clamp(percentage, 0.0, 100.0) / 100.0;
}

// More entries than pixel columns: each column gets one stroke from its first entry down
// or up to its lowest and highest and on to its last, so the picture keeps every peak
// while the line has a few points per column instead of one per entry.
void paintDenseLine(QPainter& painter, const QRectF& plot, std::span<const double> percentages)
{
    const int columns = std::max(1, static_cast<int>(plot.width()));
    const auto count = static_cast<double>(percentages.size());
    std::vector<QPointF> points;
    points.reserve(static_cast<std::size_t>(columns) * 4);
    std::size_t index = 0;
    for (int column = 0; column < columns && index < percentages.size(); ++column) {
        const double x = plot.left() + column + 0.5;
        // Entries are shared out by rounding up: 10 entries over 4 columns end at 3, 5, 8 and 10.
        // As the caller comes here only with more entries than pixels of width, each column drawn
        // gets at least one entry, which the `- 1` for `last` relies on.
        const auto end = static_cast<std::size_t>(std::ceil(count * (column + 1) / columns));
        double lowest = percentages[index];
        double highest = lowest;
        const double first = lowest;
        for (std::size_t inColumn = index; inColumn < end && inColumn < percentages.size(); ++inColumn) {
            lowest = std::min(lowest, percentages[inColumn]);
            highest = std::max(highest, percentages[inColumn]);
        }
        const double last = percentages[std::min(end, percentages.size()) - 1];
        // Entries 50, 20, 90, 60 give the stroke 50, 20, 90, 60, all at one x; the line then runs
        // on to the next column's first entry.
        for (const double percentage : {first, lowest, highest, last})
            points.emplace_back(x, yOf(plot, percentage));
        index = end;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Width 0 is Qt's cosmetic pen, one device pixel wide at any painter scale.
    painter.setPen(QPen(chartLineColour(), 0.0));
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
}

} // namespace

// The result can be shorter than `entries`, so an index into it is not an index into the history.
std::vector<double> chartPercentages(std::span<const HistoryEntry> entries)
{
    std::vector<double> percentages;
    percentages.reserve(entries.size());
    for (const HistoryEntry& entry : entries) {
        if (!isEmptyGrading(entry.result))
            percentages.push_back(entry.result.percentage);
    }
    return percentages;
}

QRectF chartPlotArea(const QRectF& area)
{
    return area.adjusted(leftMargin, verticalMargin, -rightMargin, -verticalMargin);
}

// With a width of 400 and four entries the step is 100, and entry 1 lies 150 from the left edge.
// The lower limit of 1 on `count` keeps the division from zero.
QPointF chartPoint(const QRectF& plot, int index, int count, double percentage)
{
    // Points keep half a step from the edges, so a single one stands in the middle.
    const double step = plot.width() / std::max(count, 1);
    return {plot.left() + step * (index + 0.5), yOf(plot, percentage)};
}

QColor gradeBandColour(int step)
{
    // From a pale red for the lowest grade to a pale green for the highest; neighbours
    // differ in brightness so that each band stands out.
    const int stepCount = static_cast<int>(scoreboard::gradeSteps().size());
    // The hue runs from 0 (red) to 120 (green); with 14 thresholds, step 7 gets 60, a yellow.
    return QColor::fromHsv(120 * step / stepCount, 70, step % 2 == 0 ? 250 : 228);
}

QColor chartLineColour()
{
    return QColor(0, 70, 160);
}

void paintHistoryChart(QPainter& painter, const QRectF& area, std::span<const double> percentages)
{
    // Pen, brush, font and render hints change below; both ways out restore them for the caller.
    painter.save();
    const QRectF plot = chartPlotArea(area);
    const int bandCount = scoreboard::gradeBandCount();

    QFont font = painter.font();
    // A plot 200 high gives 200 / 24, cut to 8 pixels. The lower limit also keeps the size
    // positive when the area is tiny.
    font.setPixelSize(std::clamp(static_cast<int>(plot.height() / 24.0), 7, 12));
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());

    painter.setPen(Qt::NoPen);
    for (int step = 0; step < bandCount; ++step) {
        const QRectF band(QPointF(plot.left(), yOf(plot, bandTop(step))), QPointF(plot.right(), yOf(plot, bandBottom(step))));
        painter.fillRect(band, gradeBandColour(step));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(plot.right() + 4.0, band.top(), rightMargin - 4.0, band.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, scoreboard::gradeBandText(step));
        painter.setPen(Qt::NoPen);
    }
    painter.setPen(Qt::black);
    for (int percentage = 0; percentage <= 100; percentage += 50) {
        painter.drawText(QRectF(area.left(), yOf(plot, percentage) - metrics.height() / 2, leftMargin - 6.0, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1\u00A0%").arg(percentage));
    }
    // Without this, a brush set by the caller would fill the rectangle and cover the bands.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    const int count = static_cast<int>(percentages.size());
    if (count > plot.width()) {
        paintDenseLine(painter, plot, percentages);
        painter.restore();
        return;
    }
    std::vector<QPointF> points;
    points.reserve(percentages.size());
    for (int index = 0; index < count; ++index)
        points.push_back(chartPoint(plot, index, count, percentages[index]));

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(chartLineColour(), 2.0));
    painter.drawPolyline(points.data(), count);
    if (count <= mostDots) {
        painter.setBrush(chartLineColour());
        const double radius = count <= 30 ? 4.0 : 2.5;
        for (const QPointF& point : points)
            painter.drawEllipse(point, radius, radius);
    }
    // The grade beside each point while there is room; otherwise the bands name it.
    const double labelWidth = metrics.horizontalAdvance(QStringLiteral("befriedigend+")) + 6.0;
    // Each point has width / count to itself, so labels as wide as the longest grade text cannot
    // overlap.
    if (count > 0 && plot.width() / count >= labelWidth) {
        painter.setPen(Qt::black);
        for (int index = 0; index < count; ++index) {
            const double percentage = percentages[index];
            const QRectF label(points[index].x() - labelWidth / 2, points[index].y() - metrics.height() - 6.0, labelWidth,
                               metrics.height());
            // A label normally ends 6 above its point. If it would stick out of the top, height +
            // 12 moves it to start 6 below: for height 14 and a point at 20, the top goes from 0
            // to 26.
            painter.drawText(label.translated(0.0, label.top() < plot.top() ? metrics.height() + 12.0 : 0.0),
                             Qt::AlignCenter, scoreboard::gradeText(percentage));
        }
    }
    painter.restore();
}

// Empty and single lists return early, because back() needs one value and the index size() - 2
// needs two.
QString historyChartDescription(std::span<const double> percentages)
{
    if (percentages.empty())
        return QStringLiteral("Noch keine Ergebnisse.");
    const double last = percentages.back();
    const QString lastText = QStringLiteral("%1 (%2)").arg(percentageText(last), scoreboard::gradeText(last));
    const QString count = countedNoun(static_cast<qint64>(percentages.size()), QStringLiteral("Ergebnis"),
                                      QStringLiteral("Ergebnisse"));
    if (percentages.size() == 1)
        return QStringLiteral("%1: %2.").arg(count, lastText);
    // Compared as the table shows them, to one decimal: what reads the same is the same.
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString change = german.toString(std::abs(last - percentages[percentages.size() - 2]), 'f', 1);
    QString trend;
    if (change == german.toString(0.0, 'f', 1))
        trend = QStringLiteral("so viel wie das vorige");
    else
        trend = QStringLiteral("%1%2Prozentpunkte %3 als das vorige")
                    .arg(change, QChar(QChar::Nbsp),
                         last > percentages[percentages.size() - 2] ? QStringLiteral("mehr") : QStringLiteral("weniger"));
    return QStringLiteral("%1, das letzte: %2, %3.").arg(count, lastText, trend);
}

} // namespace quimbel::history
