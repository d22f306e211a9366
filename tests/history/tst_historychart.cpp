// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "grade.h"
#include "historychart.h"
#include "resultsheet.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace quimbel::history;

namespace {

// It starts at 0,0 and has the size of the image, so a chart coordinate is also the coordinate of
// a pixel.
const QRectF area(0, 0, 640, 320);

QImage rendered(const std::vector<double>& percentages)
{
    // This format has no transparency: each pixel reads back opaque and can be compared directly
    // with a colour's rgb().
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintHistoryChart(painter, area, percentages);
    return image;
}

QRgb pixelAt(const QImage& image, QPointF at)
{
    // Rounds to the nearest pixel, so the point must lie inside the image also after rounding.
    return image.pixel(at.toPoint());
}

// True when a pixel within `radius` of `at` has the line's colour.
bool lineNear(const QImage& image, QPointF at, int radius = 1)
{
    // A radius of 1 looks at 3 by 3 pixels, a radius of 2 at 5 by 5. Only the exact line colour
    // counts; a pixel mixed with the band behind it does not.
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            if (image.pixel(at.toPoint() + QPoint(dx, dy)) == chartLineColour().rgb())
                return true;
        }
    }
    return false;
}

int linePixelsInColumn(const QImage& image, int x)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += image.pixel(x, y) == chartLineColour().rgb() ? 1 : 0;
    return count;
}

} // namespace

// The tests paint into an image and look for the line and band colours where chartPlotArea() and
// chartPoint() say they must be. Since a shared mistake in that geometry would pass unseen,
// threeDaysGiveThreePoints() also checks the points' order and the ends of the scale directly.
class HistoryChartTest : public QObject {
    Q_OBJECT
private slots:
    void bandsFollowTheGradeTable_data();
    void bandsFollowTheGradeTable();
    void threeDaysGiveThreePoints();
    void percentagesOutsideTheScaleStayOnTheEdge();
    void emptyHistoryDrawsNoLine();
    void emptyGradingsAreNotDrawn();
    void longHistoryIsDrawn();
    void descriptionTellsWhatTheChartShows_data();
    void descriptionTellsWhatTheChartShows();
};

void HistoryChartTest::bandsFollowTheGradeTable_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("percentage");
    // Step 0 is the band below the first threshold, which has no entry of its own in the grade
    // table, so it gets its row by hand.
    QTest::addRow("ungenügend") << 0 << 10.0;
    const auto steps = quimbel::scoreboard::gradeSteps();
    for (std::size_t step = 0; step < steps.size(); ++step) {
        // A step reaches up to the next one's threshold, the last one up to 100. This needs the
        // table in rising order.
        const double top = step + 1 < steps.size() ? steps[step + 1].threshold : 100.0;
        // The table's index is one less than the band's number, as band 0 lies below the table.
        // The middle of the band is probed, e.g. 52.5 for a step from 50 to 55, so that rounding
        // to a pixel cannot reach the next band.
        QTest::addRow("%s", steps[step].text) << int(step) + 1 << (steps[step].threshold + top) / 2;
    }
}

void HistoryChartTest::bandsFollowTheGradeTable()
{
    QFETCH(int, step);
    QFETCH(double, percentage);
    // A single point at 100 % keeps the line away from the left edge of the bands.
    const QImage image = rendered({100.0});
    const QRectF plot = chartPlotArea(area);
    // Only the height is taken from chartPoint(); the place across is 5 pixels inside the left
    // edge, where only the band is drawn.
    const QPointF inBand(plot.left() + 5, chartPoint(plot, 0, 1, percentage).y());
    QCOMPARE(pixelAt(image, inBand), gradeBandColour(step).rgb());
    // Neighbouring bands must differ in colour, or the comparison above could not notice a band
    // that is off by one.
    if (step > 0)
        QVERIFY(gradeBandColour(step).rgb() != gradeBandColour(step - 1).rgb());
}

void HistoryChartTest::threeDaysGiveThreePoints()
{
    const std::vector<double> percentages{75.0, 50.0, 20.0};
    const QImage image = rendered(percentages);
    const QRectF plot = chartPlotArea(area);
    for (int index = 0; index < 3; ++index) {
        const QPointF point = chartPoint(plot, index, 3, percentages[static_cast<std::size_t>(index)]);
        QVERIFY2(lineNear(image, point), qPrintable(QStringLiteral("point %1").arg(index)));
    }
    // The points stand in order from left to right, each at its height.
    QVERIFY(chartPoint(plot, 0, 3, 75.0).x() < chartPoint(plot, 1, 3, 50.0).x());
    // y grows downwards, so the higher percentage has the smaller y.
    QVERIFY(chartPoint(plot, 0, 3, 75.0).y() < chartPoint(plot, 1, 3, 50.0).y());
    // A single entry stands in the middle of the plot, not at its left edge.
    QCOMPARE(chartPoint(plot, 0, 1, 0.0).x(), plot.center().x());
    // 0 % and 100 % lie exactly on the plot's lower and upper edge, so the whole height is the
    // scale.
    QCOMPARE(chartPoint(plot, 0, 3, 0.0).y(), plot.bottom());
    QCOMPARE(chartPoint(plot, 0, 3, 100.0).y(), plot.top());
    // Far above the line the band shows through.
    QCOMPARE(pixelAt(image, chartPoint(plot, 2, 3, 97.0)), gradeBandColour(14).rgb());
}

void HistoryChartTest::percentagesOutsideTheScaleStayOnTheEdge()
{
    const QRectF plot = chartPlotArea(area);
    QCOMPARE(chartPoint(plot, 0, 2, -600.0).y(), plot.bottom());
    QCOMPARE(chartPoint(plot, 1, 2, 250.0).y(), plot.top());
    // The painting gets the raw values too, so the line itself has to stay in the plot, not just
    // the points worked out above.
    const QImage image = rendered({-600.0, 250.0});
    QVERIFY(lineNear(image, chartPoint(plot, 0, 2, -600.0), 2));
    QVERIFY(lineNear(image, chartPoint(plot, 1, 2, 250.0), 2));
}

void HistoryChartTest::emptyHistoryDrawsNoLine()
{
    const QImage image = rendered({});
    // Looks at every seventh column, from 0 to 637. A line across the plot would cross many of
    // these.
    for (int x = 0; x < image.width(); x += 7)
        QCOMPARE(linePixelsInColumn(image, x), 0);
}

void HistoryChartTest::emptyGradingsAreNotDrawn()
{
    // A real 0 % is drawn; "Note berechnen" without any answer is not.
    std::vector<HistoryEntry> entries(4);
    entries[0].result = {{3, 0, 0, 0}, {1, 0, 0, 0}, 3, 75.0, QStringLiteral("gut-")};
    // Only the grade is set and all counts stay 0: a grading without answers, which must be left
    // out.
    entries[1].result.grade = QStringLiteral("ungenügend");
    // Two wrong answers make this a true 0 %, so it stays although its percentage and grade look
    // like those of the empty grading.
    entries[2].result = {{0, 0, 0, 0}, {0, 2, 0, 0}, 0, 0.0, QStringLiteral("ungenügend")};
    entries[3].result = entries[1].result;
    QCOMPARE(chartPercentages(entries), (std::vector<double>{75.0, 0.0}));
    // When only an empty grading is left, the result is an empty list, not a 0 %.
    QCOMPARE(chartPercentages(std::span(entries).subspan(3)), std::vector<double>{});
}

void HistoryChartTest::longHistoryIsDrawn()
{
    // 20 entries to each pixel column of the plot, their lowest and highest in the middle
    // of the column's entries: each column's stroke must reach from the lowest to the highest.
    const QRectF plot = chartPlotArea(area);
    // Whole pixel columns only; a fraction of the width is cut off.
    const int columns = static_cast<int>(plot.width());
    constexpr int perColumn = 20;
    std::vector<double> percentages(static_cast<std::size_t>(columns * perColumn));
    for (std::size_t index = 0; index < percentages.size(); ++index) {
        const auto inColumn = static_cast<int>(index % perColumn);
        const auto column = static_cast<int>(index / perColumn);
        // Entry 47 is number 7 in column 2, so its value is 2. The lows run from 0 to 39, the
        // highs from 51 to 100 and the rest from 50 to 59, each changing with the column so that a
        // stroke copied from a neighbour is noticed.
        percentages[index] = inColumn == 7 ? column % 40 : inColumn == 12 ? 100 - column % 50 : 50.0 + column % 10;
    }
    const QImage image = rendered(percentages);
    for (int column = 0; column < columns; ++column) {
        const auto first = percentages.begin() + column * perColumn;
        // Searched for and not taken from places 7 and 12: in column 49 place 12 holds 51, while
        // the ordinary entries there hold 59.
        const auto [lowest, highest] = std::minmax_element(first, first + perColumn);
        const int x = static_cast<int>(plot.left()) + column;
        // Starting values no drawn pixel can have: in a column without any line pixel they remain
        // and make the check below fail.
        int top = image.height();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) == chartLineColour().rgb()) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        // Only the height matters here, so the point is asked for as the only one of a chart.
        const double highestY = chartPoint(plot, 0, 1, *highest).y();
        const double lowestY = chartPoint(plot, 0, 1, *lowest).y();
        // One pixel of rounding is allowed at either end. The stroke may reach further, as it also
        // has to join the neighbouring columns.
        QVERIFY2(top <= highestY + 1 && bottom >= lowestY - 1,
                 qPrintable(QStringLiteral("column %1 drawn from %2 to %3, its entries lie from %4 to %5")
                                .arg(column).arg(top).arg(bottom).arg(highestY).arg(lowestY)));
    }
}

void HistoryChartTest::descriptionTellsWhatTheChartShows_data()
{
    QTest::addColumn<std::vector<double>>("percentages");
    QTest::addColumn<QString>("description");
    QTest::addRow("none") << std::vector<double>{} << QStringLiteral("Noch keine Ergebnisse.");
    QTest::addRow("one") << std::vector<double>{75.0} << QStringLiteral("1 Ergebnis: 75,0\u00A0% (gut-).");
    // The last against the one before, in percentage points joined to their number.
    QTest::addRow("three days, the last lower") << std::vector<double>{75.0, 50.0, 20.0}
                                                << QStringLiteral("3 Ergebnisse, das letzte: 20,0\u00A0% (mangelhaft-), "
                                                                  "30,0\u00A0Prozentpunkte weniger als das vorige.");
    QTest::addRow("the last higher") << std::vector<double>{40.0, 100.0}
                                     << QStringLiteral("2 Ergebnisse, das letzte: 100,0\u00A0% (sehr gut), "
                                                       "60,0\u00A0Prozentpunkte mehr als das vorige.");
    // Only the last two count: the 50 before them does not appear in the sentence.
    QTest::addRow("the same") << std::vector<double>{50.0, 80.0, 80.0}
                              << QStringLiteral("3 Ergebnisse, das letzte: 80,0\u00A0% (gut), so viel wie das vorige.");
    // What reads the same to one decimal is the same, not "0,0 Prozentpunkte mehr".
    QTest::addRow("a hair apart") << std::vector<double>{66.66, 66.67}
                                  << QStringLiteral("2 Ergebnisse, das letzte: 66,7\u00A0% (befriedigend), so viel wie "
                                                    "das vorige.");
}

void HistoryChartTest::descriptionTellsWhatTheChartShows()
{
    QFETCH(std::vector<double>, percentages);
    // QTEST compares with the value of the named column in the current row.
    QTEST(historyChartDescription(percentages), "description");
}

// Gives the test a GUI application object, which painting needs as soon as fonts are involved.
QTEST_MAIN(HistoryChartTest)
#include "tst_historychart.moc"
