// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "coordinatesystem.h"
#include "formcanvas.h"

#include <QGuiApplication>
#include <QTest>

#include <memory>

using quimbel::FormCanvas;

namespace {

// Checks drawCoordinateSystem by drawing on a blank canvas and reading the pixels back: red is
// grid, black is axes, marks and labels, white is untouched ground. Before a test or data row
// runs, init() supplies a new 600 by 550 canvas; the test draws on it and lets countAlong() and
// countInRect() count colours along a stretch or in an area. The expected positions follow from
// the arguments. The grid starts at 50/20, so the origin lies at column 50 - lowest x * unit and
// row 20 + highest y * unit; for -5 to 5 at 50 px that is 300/270.
const QColor white(255, 255, 255);
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);

struct Counts {
    int red = 0;
    int black = 0;
    int white = 0;
};

// Colours along a horizontal (from.y() == to.y()) or vertical stretch, both ends included.
Counts countAlong(const QImage& image, QPoint from, QPoint to)
{
    // Pixels of a fourth colour go into none of the counters, so the three can add up to less than
    // the length of the stretch.
    Counts counts;
    // The step leads right or down, so `from` has to be the left or upper end. The other way
    // round, `at` would move away from `to` and the loop would not end.
    const QPoint step = from.y() == to.y() ? QPoint(1, 0) : QPoint(0, 1);
    for (QPoint at = from;; at += step) {
        const QColor colour = image.pixelColor(at);
        if (colour == red)
            ++counts.red;
        else if (colour == black)
            ++counts.black;
        else if (colour == white)
            ++counts.white;
        // Compared after counting, so the last pixel is included: columns 295 to 305 give 11, and
        // a stretch of a single point gives 1.
        if (at == to)
            break;
    }
    return counts;
}

// Counts exact matches of one colour. skipColumn leaves out the column of an axis or mark running
// through the area; the default -1 excludes nothing in an area that starts at column 0 or further
// right.
int countInRect(const QImage& image, const QRect& area, const QColor& colour, int skipColumn = -1)
{
    int found = 0;
    // QRect::bottom() and right() name the last row and column inside, hence <=. QRect(297, 2, 8,
    // 6) covers columns 297 to 304 and rows 2 to 7.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (x != skipColumn && image.pixelColor(x, y) == colour)
                ++found;
    return found;
}

} // namespace

class CoordinateSystemTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void solidGridLines_data();
    void solidGridLines();
    void dottedGridLines_data();
    void dottedGridLines();
    void nothingRedOutsideTheGrid();
    void axesReachBeyondTheGrid();
    void marksOnTheAxes_data();
    void marksOnTheAxes();
    void labelsAndArrows();
    void noMarkAndNoLabelAtZero();
    void leavesThePenBlackAndSolidAndTheBrushAlone();
    void otherBoundsAndUnitSizes();
    void oddUnitSizeRoundsHalfLinesToEven();
    void emptyRangesDrawNoGrid();

private:
    // Replaced before each test and data row, so no ink from an earlier drawing can be counted.
    std::unique_ptr<FormCanvas> canvas_;
};

void CoordinateSystemTest::init()
{
    canvas_ = std::make_unique<FormCanvas>(QSize(600, 550), white);
    canvas_->setFont(QGuiApplication::font());
}

void CoordinateSystemTest::cleanup()
{
    canvas_.reset();
}

void CoordinateSystemTest::solidGridLines_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // Row 270 is left out because the x axis covers it in black, and column 300 below because of
    // the y axis.
    for (int row : {20, 70, 120, 170, 220, 320, 370, 420, 470, 520})
        QTest::addRow("row %d", row) << QPoint(50, row) << QPoint(550, row);
    for (int column : {50, 100, 150, 200, 250, 350, 400, 450, 500, 550})
        QTest::addRow("column %d", column) << QPoint(column, 20) << QPoint(column, 520);
}

void CoordinateSystemTest::solidGridLines()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    quimbel::drawCoordinateSystem(*canvas_, -5, 5, -5, 5, 50);
    const QImage& image = canvas_->image();
    const Counts counts = countAlong(image, from, to);
    // Unbroken: only the axes, their marks and labels lie over it in black.
    QCOMPARE(counts.white, 0);
    // Where the line meets an axis, the mark takes 11 pixels and a label may touch it too. A limit
    // of 30 out of 501 pixels leaves room for both.
    QVERIFY2(counts.black <= 30, qPrintable(QString::number(counts.black)));
    const QPoint step = from.y() == to.y() ? QPoint(1, 0) : QPoint(0, 1);
    // The line has to end exactly at the edge of the grid: in row 20, columns 50 and 550 are red
    // while 49 and 551 are not.
    QCOMPARE(image.pixelColor(from), red);
    QCOMPARE(image.pixelColor(to), red);
    QVERIFY(image.pixelColor(from - step) != red);
    QVERIFY(image.pixelColor(to + step) != red);
}

void CoordinateSystemTest::dottedGridLines_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // These are the half units: row 45 is 270 - 45 = 225 px above the origin, which is y = 4.5.
    for (int row : {45, 95, 145, 195, 245, 295, 345, 395, 445, 495})
        QTest::addRow("row %d", row) << QPoint(50, row) << QPoint(550, row);
    for (int column : {75, 125, 175, 225, 275, 325, 375, 425, 475, 525})
        QTest::addRow("column %d", column) << QPoint(column, 20) << QPoint(column, 520);
}

void CoordinateSystemTest::dottedGridLines()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    quimbel::drawCoordinateSystem(*canvas_, -5, 5, -5, 5, 50);
    const Counts counts = countAlong(canvas_->image(), from, to);
    // Of the 501 pixels the two bounds claim 400 together. The rest is slack for the dot pattern
    // and for the lines that cross this one.
    QVERIFY2(counts.red >= 150, qPrintable(QString::number(counts.red)));
    QVERIFY2(counts.white >= 250, qPrintable(QString::number(counts.white)));
    // Beside a dotted line there is no second one.
    const QPoint aside = from.y() == to.y() ? QPoint(0, 1) : QPoint(1, 0);
    // Two pixels aside, the crossing lines still leave some red: ten solid ones and at most ten
    // dotted ones, so up to 20 pixels.
    const Counts besides = countAlong(canvas_->image(), from + aside + aside, to + aside + aside);
    QVERIFY(besides.red < 30);
}

void CoordinateSystemTest::nothingRedOutsideTheGrid()
{
    quimbel::drawCoordinateSystem(*canvas_, -5, 5, -5, 5, 50);
    const QImage& image = canvas_->image();
    // A QRect built from two points contains both corners, so column 550 and row 520 still count
    // as grid.
    const QRect grid(QPoint(50, 20), QPoint(550, 520));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!grid.contains(x, y))
                QVERIFY2(image.pixelColor(x, y) != red, qPrintable(QStringLiteral("%1/%2").arg(x).arg(y)));
}

void CoordinateSystemTest::axesReachBeyondTheGrid()
{
    quimbel::drawCoordinateSystem(*canvas_, -5, 5, -5, 5, 50);
    const QImage& image = canvas_->image();
    const Counts yAxis = countAlong(image, QPoint(300, 4), QPoint(300, 530));
    // Rows 4 to 530 are 530 - 4 + 1 = 527 pixels, ten of them below the last grid row 520.
    QCOMPARE(yAxis.black, 527);
    QCOMPARE(image.pixelColor(300, 531), white);
    const Counts xAxis = countAlong(image, QPoint(40, 270), QPoint(565, 270));
    QCOMPARE(xAxis.black, 526);
    QCOMPARE(image.pixelColor(39, 270), white);
}

void CoordinateSystemTest::marksOnTheAxes_data()
{
    QTest::addColumn<int>("unit");
    for (int unit : {-5, -4, -3, -2, -1, 1, 2, 3, 4, 5})
        QTest::addRow("%d", unit) << unit;
}

void CoordinateSystemTest::marksOnTheAxes()
{
    QFETCH(int, unit);
    quimbel::drawCoordinateSystem(*canvas_, -5, 5, -5, 5, 50);
    const QImage& image = canvas_->image();
    // Rows grow downwards while y grows upwards, hence the minus: unit 5 is row 20 and unit -5 is
    // row 520.
    const int row = 270 - 50 * unit;
    QCOMPARE(countAlong(image, QPoint(295, row), QPoint(305, row)).black, 11);
    QCOMPARE(image.pixelColor(294, row), red);
    QCOMPARE(image.pixelColor(306, row), red);
    const int column = 300 + 50 * unit;
    QCOMPARE(countAlong(image, QPoint(column, 265), QPoint(column, 275)).black, 11);
    // The pixel above the mark is compared but not the one below it, because the label's area
    // begins there, at row 276.
    QCOMPARE(image.pixelColor(column, 264), red);

    // Labels: y labels left of the axis, x labels below it.
    const int yLabelLeft = unit > 0 ? 282 : 280;
    QVERIFY(countInRect(image, QRect(yLabelLeft, row - 8, 12, 7), black) > 0);
    QCOMPARE(countInRect(image, QRect(0, row - 8, yLabelLeft, 16), black), 0);
    // The mark's own column is skipped, so the black found here has to come from the label.
    QVERIFY(countInRect(image, QRect(column - 3, 276, 12, 12), black, column) > 0);
}

void CoordinateSystemTest::labelsAndArrows()
{
    quimbel::drawCoordinateSystem(*canvas_, -5, 5, -5, 5, 50);
    const QImage& image = canvas_->image();
    // "^" at 297/2 and "y" at 305/0, clear of the axis itself.
    QVERIFY(countInRect(image, QRect(297, 2, 8, 6), black, 300) > 0);
    QVERIFY(countInRect(image, QRect(305, 0, 10, 16), black) > 0);
    // ">" at 558/263 and "x" at 564/275, beyond the end of the grid.
    QVERIFY(countInRect(image, QRect(558, 263, 8, 7), black) > 0);
    QVERIFY(countInRect(image, QRect(564, 276, 10, 14), black) > 0);
    // These rows end at 268, above the axis in row 270, so the gap between the last grid column
    // and the arrowhead must be free of black.
    QCOMPARE(countInRect(image, QRect(551, 250, 6, 19), black), 0);
}

void CoordinateSystemTest::noMarkAndNoLabelAtZero()
{
    quimbel::drawCoordinateSystem(*canvas_, -5, 5, -5, 5, 50);
    const QImage& image = canvas_->image();
    // Where "0" would stand left of the origin and below it.
    QCOMPARE(countInRect(image, QRect(280, 255, 14, 14), black), 0);
    QCOMPARE(countInRect(image, QRect(296, 276, 10, 14), black, 300), 0);
}

void CoordinateSystemTest::leavesThePenBlackAndSolidAndTheBrushAlone()
{
    const QColor brush(1, 2, 3);
    // Both colours differ from what drawing needs: the pen has to go from green to black, while
    // the odd brush colour has to be there again afterwards.
    canvas_->setBrushColor(brush);
    canvas_->setPenColor(Qt::green);
    quimbel::drawCoordinateSystem(*canvas_, -5, 5, -5, 5, 50);
    QCOMPARE(canvas_->penColor(), black);
    QCOMPARE(canvas_->penStyle(), Qt::SolidLine);
    QCOMPARE(canvas_->brushColor(), brush);
}

void CoordinateSystemTest::otherBoundsAndUnitSizes()
{
    // x from -2 to 3, y from -1 to 4, 20 px per unit: origin at 90/100.
    quimbel::drawCoordinateSystem(*canvas_, -2, 3, -1, 4, 20);
    const QImage& image = canvas_->image();
    // Row 100 and column 90 are the axes here and therefore missing from the lists.
    for (int row : {120, 80, 60, 40, 20}) {
        QCOMPARE(countAlong(image, QPoint(50, row), QPoint(150, row)).white, 0);
        QVERIFY(image.pixelColor(151, row) != red);
    }
    for (int column : {50, 70, 110, 130, 150})
        QCOMPARE(countAlong(image, QPoint(column, 20), QPoint(column, 120)).white, 0);
    for (int row : {110, 90, 70, 50, 30})
        QVERIFY(countAlong(image, QPoint(51, row), QPoint(69, row)).red > 0);
    for (int column : {60, 80, 100, 120, 140})
        QVERIFY(countAlong(image, QPoint(column, 21), QPoint(column, 39)).red > 0);
    // Axes through the origin, from row 4 to 10 below the grid and from 10 left to 15 right.
    QCOMPARE(countAlong(image, QPoint(90, 4), QPoint(90, 130)).black, 127);
    QCOMPARE(countAlong(image, QPoint(40, 100), QPoint(165, 100)).black, 126);
    QCOMPARE(image.pixelColor(90, 131), white);
}

void CoordinateSystemTest::oddUnitSizeRoundsHalfLinesToEven()
{
    // 25 px per unit: half units at 32.5 and 57.5 (rows), 62.5 and 87.5 (columns).
    quimbel::drawCoordinateSystem(*canvas_, -1, 1, -1, 1, 25);
    const QImage& image = canvas_->image();
    // Both halves go to the even neighbour, 32.5 to 32 and 57.5 to 58. Columns 51 to 61 lie
    // between the solid column 50 and the dotted column 62, so red found there belongs to the row
    // itself.
    for (int row : {32, 58})
        QVERIFY(countAlong(image, QPoint(51, row), QPoint(61, row)).red > 0);
    // The odd neighbours must stay free, or the line would have been rounded the other way or
    // drawn two pixels wide.
    for (int row : {33, 57})
        QCOMPARE(countAlong(image, QPoint(51, row), QPoint(61, row)).red, 0);
    for (int column : {62, 88})
        QVERIFY(countAlong(image, QPoint(column, 21), QPoint(column, 31)).red > 0);
    for (int column : {63, 87})
        QCOMPARE(countAlong(image, QPoint(column, 21), QPoint(column, 31)).red, 0);
}

void CoordinateSystemTest::emptyRangesDrawNoGrid()
{
    // Highest below lowest in both directions: no grid, no marks, only the axes.
    quimbel::drawCoordinateSystem(*canvas_, 3, 2, 3, 2, 50);
    const QImage& image = canvas_->image();
    QCOMPARE(countInRect(image, image.rect(), red), 0);
    // Origin at -100/120; the x axis runs from column 40 back to 15.
    QCOMPARE(countAlong(image, QPoint(15, 120), QPoint(40, 120)).black, 26);

    // Called by hand for a second blank canvas, since the black axes of the first drawing would
    // otherwise remain.
    init();
    // Only the x range empty (origin at 0/70): the horizontal lines at rows 20 and 120
    // and the dotted ones at 45 and 95 are all the red there is.
    quimbel::drawCoordinateSystem(*canvas_, 1, 0, -1, 1, 50);
    const QImage& partly = canvas_->image();
    // Left of column 6 lie the y axis and its marks.
    QCOMPARE(countAlong(partly, QPoint(6, 20), QPoint(50, 20)).red, 45);
    QCOMPARE(countAlong(partly, QPoint(6, 120), QPoint(50, 120)).red, 45);
    // A vertical grid line would put red into other rows, so this shows that the empty x range
    // yields none.
    for (int y = 0; y < partly.height(); ++y)
        for (int x = 0; x < partly.width(); ++x)
            if (partly.pixelColor(x, y) == red)
                QVERIFY2(y == 20 || y == 45 || y == 95 || y == 120, qPrintable(QStringLiteral("%1/%2").arg(x).arg(y)));
}

// Supplies the application object that init() needs for its font. The moc output is included below
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(CoordinateSystemTest)
#include "tst_coordinatesystem.moc"
