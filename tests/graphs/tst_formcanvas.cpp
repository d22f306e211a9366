// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formcanvas.h"

#include <QGuiApplication>
#include <QTest>

#include <functional>

using quimbel::FormCanvas;

namespace {

// Checks FormCanvas, a picture drawn on with a pen, a brush and a current pen position, by drawing
// and then reading single pixels of image(). Each test builds its own canvas, so the tests share
// nothing but these colours and may run in any order. Several compare two canvases instead of
// fixed pixels: a line limited to an area against the whole line, and a remembered drawing against
// the same steps done afresh. For the latter, scene() supplies the drawing and counts its runs,
// and startAgain() sets the state before it.
const QColor background(212, 208, 200);
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);
const QColor white(255, 255, 255);

} // namespace

class FormCanvasTest : public QObject {
    Q_OBJECT

private slots:
    void startsAndClearsInTheBrushColour();
    void linesIncludeBothEndsAndMoveThePen();
    void linesFarOutsideKeepTheirCourse_data();
    void linesFarOutsideKeepTheirCourse();
    void linesWithinAnAreaStopAtItsEdges_data();
    void linesWithinAnAreaStopAtItsEdges();
    void dottedLinesLeaveGaps();
    void rectangleCoversLeftTopUpToRightBottomExclusive();
    void textIsDrawnInThePenColourBelowItsTopLeftCorner();
    void resizingKeepsTheDrawing();
    void everyOperationNotifies();
    void drawsInLogicalPixelsAtTwiceTheRatio();
    void changingTheRatioKeepsTheDrawingInPlace();
    void rememberedDrawingMatchesDrawingAfresh_data();
    void rememberedDrawingMatchesDrawingAfresh();
};

void FormCanvasTest::startsAndClearsInTheBrushColour()
{
    FormCanvas canvas(QSize(40, 30), background);
    QCOMPARE(canvas.size(), QSize(40, 30));
    QCOMPARE(canvas.image().pixelColor(0, 0), background);
    QCOMPARE(canvas.image().pixelColor(39, 29), background);

    canvas.setPenColor(red);
    canvas.line(QPoint(0, 5), QPoint(39, 5));
    // The brush is changed between drawing and clearing: clear() must use the colour valid now,
    // not the one given to the constructor, and cover the red line.
    canvas.setBrushColor(white);
    canvas.clear();
    for (int x = 0; x < 40; ++x)
        QCOMPARE(canvas.image().pixelColor(x, 5), white);
}

void FormCanvasTest::linesIncludeBothEndsAndMoveThePen()
{
    FormCanvas canvas(QSize(40, 30), white);
    QCOMPARE(canvas.penColor(), black);
    QCOMPARE(canvas.penStyle(), Qt::SolidLine);
    canvas.moveTo(QPoint(5, 10));
    // Starts at the position set by moveTo() and leaves the pen at 20/10, where the next lineTo()
    // goes on; that corner pixel belongs to both lines.
    canvas.lineTo(QPoint(20, 10));
    canvas.lineTo(QPoint(20, 25));
    const QImage& image = canvas.image();
    QCOMPARE(image.pixelColor(4, 10), white);
    for (int x = 5; x <= 20; ++x)
        QCOMPARE(image.pixelColor(x, 10), black);
    QCOMPARE(image.pixelColor(21, 10), white);
    for (int y = 10; y <= 25; ++y)
        QCOMPARE(image.pixelColor(20, y), black);
    QCOMPARE(image.pixelColor(20, 26), white);
    // No smoothing: a diagonal leaves no grey pixels.
    canvas.line(QPoint(0, 0), QPoint(30, 7));
    // `image` was taken before the diagonal was drawn, so this loop relies on image() giving a
    // reference to the live picture and not a copy.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY(image.pixelColor(x, y) == black || image.pixelColor(x, y) == white);
}

void FormCanvasTest::linesFarOutsideKeepTheirCourse_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // Five rows per column: y = 5x + 5 and y = -5x + 5 of a 50-pixel frame at 300/270.
    QTest::addRow("rising, row 220") << QPoint(50, 1270) << QPoint(550, -1230) << 220 << 260;
    QTest::addRow("rising, top row") << QPoint(50, 1270) << QPoint(550, -1230) << 0 << 304;
    // Row 634 is the last one of the canvas: 636 / 5 = 127.2 columns from 50 give 177.
    QTest::addRow("rising, bottom row") << QPoint(50, 1270) << QPoint(550, -1230) << 634 << 177;
    QTest::addRow("falling, row 220") << QPoint(50, -1230) << QPoint(550, 1270) << 220 << 340;
    QTest::addRow("falling, top row") << QPoint(50, -1230) << QPoint(550, 1270) << 0 << 296;
    // Swapping the ends must not shift the line, so the expected column is that of the first row.
    QTest::addRow("drawn backwards") << QPoint(550, -1230) << QPoint(50, 1270) << 220 << 260;
    // The start lies far outside, so the ink has to begin at the canvas edge, column 0.
    QTest::addRow("horizontal from far left") << QPoint(-100000, 300) << QPoint(500, 300) << 300 << 0;
}

void FormCanvasTest::linesFarOutsideKeepTheirCourse()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, row);
    QFETCH(int, column);
    FormCanvas canvas(QSize(980, 635), white);
    canvas.line(from, to);
    QList<int> inked;
    for (int x = 0; x < 980; ++x)
        if (canvas.image().pixelColor(x, row) == black)
            inked << x;
    QVERIFY(!inked.isEmpty());
    // The leftmost inked column is compared. A line cut off at the edge with a rounded slope would
    // show up here as a shift.
    QCOMPARE(inked.first(), column);
}

void FormCanvasTest::linesWithinAnAreaStopAtItsEdges_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // Steep lines of a 50-pixel frame at 300/270 and one that stays inside.
    QTest::addRow("5x + 5") << QPoint(50, 1270) << QPoint(550, -1230);
    QTest::addRow("-3x + 4") << QPoint(50, -680) << QPoint(550, 820);
    QTest::addRow("4x - 5, backwards") << QPoint(550, -480) << QPoint(50, 1520);
    QTest::addRow("inside") << QPoint(60, 100) << QPoint(500, 400);
}

void FormCanvasTest::linesWithinAnAreaStopAtItsEdges()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    const QRect area(0, 0, 600, 550);
    FormCanvas whole(QSize(980, 635), white);
    whole.line(from, to);
    // The same size and line as `whole`, so any difference between the two pictures comes from the
    // limit.
    FormCanvas cut(QSize(980, 635), white);
    cut.lineWithin(area, from, to);
    // Inside the area pixel for pixel the same line, outside nothing; the pen ends at `to`.
    QCOMPARE(cut.image().copy(area), whole.image().copy(area));
    for (int y = 0; y < 635; ++y)
        for (int x = 0; x < 980; ++x)
            if (!area.contains(x, y) && cut.image().pixelColor(x, y) != white)
                QFAIL(qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
    // Draws one pixel further from wherever the pen is, to show that it stands at `to` and not
    // where the line was cut.
    cut.lineTo(to + QPoint(0, 1));
    // The pixel is compared where `to` lies inside the area, as in the row "inside", where 500/401
    // must be black.
    QVERIFY(!area.contains(to) || cut.image().pixelColor(to + QPoint(0, 1)) == black);
}

void FormCanvasTest::dottedLinesLeaveGaps()
{
    FormCanvas canvas(QSize(60, 10), white);
    canvas.setPenColor(red);
    canvas.setPenStyle(Qt::DotLine);
    canvas.line(QPoint(0, 4), QPoint(59, 4));
    int inked = 0;
    int gaps = 0;
    for (int x = 0; x < 60; ++x)
        (canvas.image().pixelColor(x, 4) == red ? inked : gaps) += 1;
    QVERIFY2(inked >= 15, qPrintable(QString::number(inked)));
    QVERIFY2(gaps >= 15, qPrintable(QString::number(gaps)));
    // The pattern begins with ink, so the start of a dotted line is visible.
    QCOMPARE(canvas.image().pixelColor(0, 4), red);
}

void FormCanvasTest::rectangleCoversLeftTopUpToRightBottomExclusive()
{
    FormCanvas canvas(QSize(20, 20), background);
    canvas.setBrushColor(white);
    // The far corner is not part of the shape: it covers columns 2 to 11 and rows 3 to 8, with the
    // outline in the pen colour and the inside in the brush colour.
    canvas.rectangle(QPoint(2, 3), QPoint(12, 9));
    const QImage& image = canvas.image();
    QCOMPARE(image.pixelColor(2, 3), black);
    QCOMPARE(image.pixelColor(11, 8), black);
    QCOMPARE(image.pixelColor(11, 3), black);
    QCOMPARE(image.pixelColor(2, 8), black);
    QCOMPARE(image.pixelColor(5, 5), white);
    QCOMPARE(image.pixelColor(12, 5), background);
    QCOMPARE(image.pixelColor(5, 9), background);
    QCOMPARE(image.pixelColor(1, 5), background);
}

void FormCanvasTest::textIsDrawnInThePenColourBelowItsTopLeftCorner()
{
    FormCanvas canvas(QSize(60, 40), white);
    canvas.setFont(QGuiApplication::font());
    canvas.setPenColor(red);
    canvas.textOut(QPoint(20, 10), QStringLiteral("x"));
    const QImage& image = canvas.image();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Allowing just the two colours rules out smoothed edges. The position check below
            // adds that no ink lies left of or above the given point.
            QVERIFY(colour == red || colour == white);
            if (colour == red) {
                ++inked;
                QVERIFY(x >= 20 && y >= 10);
            }
        }
    }
    // Without this the test would also pass if no text were drawn at all.
    QVERIFY(inked > 3);
}

void FormCanvasTest::resizingKeepsTheDrawing()
{
    FormCanvas canvas(QSize(20, 20), background);
    canvas.line(QPoint(0, 0), QPoint(19, 0));
    canvas.resize(QSize(40, 30));
    QCOMPARE(canvas.size(), QSize(40, 30));
    QCOMPARE(canvas.image().pixelColor(19, 0), black);
    // The added area takes the brush colour, here the one from the constructor, while the old
    // pixels stay at the top left.
    QCOMPARE(canvas.image().pixelColor(20, 0), background);
    QCOMPARE(canvas.image().pixelColor(39, 29), background);
}

void FormCanvasTest::everyOperationNotifies()
{
    FormCanvas canvas(QSize(20, 20), background);
    int notified = 0;
    canvas.setChangeNotifier([&notified] { ++notified; });
    canvas.line(QPoint(0, 0), QPoint(5, 5));
    canvas.rectangle(QPoint(1, 1), QPoint(4, 4));
    canvas.textOut(QPoint(1, 1), QStringLiteral("1"));
    canvas.clear();
    // One call per operation, including the rectangle, which consists of outline and filling but
    // is reported once.
    QCOMPARE(notified, 4);
}

void FormCanvasTest::drawsInLogicalPixelsAtTwiceTheRatio()
{
    FormCanvas canvas(QSize(40, 30), white);
    canvas.setDevicePixelRatio(2.0);
    QCOMPARE(canvas.size(), QSize(40, 30));
    // The image has the size in device pixels, while size() goes on reporting logical ones.
    QCOMPARE(canvas.image().size(), QSize(80, 60));
    // A line along logical row 10 from column 5 to 20 covers device rows 20 and 21,
    // columns 10 to 41; a line far outside is cut in logical pixels as at 100 %.
    canvas.line(QPoint(5, 10), QPoint(20, 10));
    canvas.line(QPoint(-1000, 25), QPoint(1000, 25));
    const QImage& image = canvas.image();
    // The last logical column 20 takes up device columns 40 and 41, so the line ends at 41 and not
    // at 40.
    for (int x = 10; x <= 41; ++x) {
        QCOMPARE(image.pixelColor(x, 20), black);
        QCOMPARE(image.pixelColor(x, 21), black);
    }
    QCOMPARE(image.pixelColor(9, 20), white);
    QCOMPARE(image.pixelColor(42, 20), white);
    QCOMPARE(image.pixelColor(20, 19), white);
    QCOMPARE(image.pixelColor(20, 22), white);
    // Logical row 25 is device rows 50 and 51; first and last column are inked because the line
    // goes beyond both edges.
    QCOMPARE(image.pixelColor(0, 50), black);
    QCOMPARE(image.pixelColor(79, 51), black);
    // The rectangle ends before its right and bottom edge, in logical pixels.
    canvas.setBrushColor(red);
    canvas.rectangle(QPoint(30, 0), QPoint(35, 5));
    // The rectangle covers logical columns 30 to 34, which are device columns 60 to 69. Logical
    // column 35 starts at 70 and must have stayed white.
    QCOMPARE(image.pixelColor(2 * 32, 2 * 2), red);
    QCOMPARE(image.pixelColor(2 * 35, 2 * 2), white);
}

void FormCanvasTest::changingTheRatioKeepsTheDrawingInPlace()
{
    FormCanvas canvas(QSize(20, 20), white);
    canvas.line(QPoint(0, 5), QPoint(19, 5));
    canvas.setDevicePixelRatio(2.0);
    QCOMPARE(canvas.devicePixelRatio(), 2.0);
    // Existing ink is scaled with the ratio: row 5 becomes rows 10 and 11, and going back to 1.0
    // gives the single row 5 again.
    QCOMPARE(canvas.image().pixelColor(10, 10), black);
    QCOMPARE(canvas.image().pixelColor(10, 11), black);
    QCOMPARE(canvas.image().pixelColor(10, 12), white);
    canvas.setDevicePixelRatio(1.0);
    QCOMPARE(canvas.image().size(), QSize(20, 20));
    QCOMPARE(canvas.image().pixelColor(10, 5), black);
    QCOMPARE(canvas.image().pixelColor(10, 6), white);
}

namespace {

// A small scene that changes brush, pen style and pen position and leaves dotted and solid lines.
std::function<void()> scene(FormCanvas& canvas, int& runs)
{
    // Canvas and counter are captured by reference, so both must outlive the returned function.
    // The pen colour is not set here, so the result depends on the one the caller chose.
    return [&canvas, &runs] {
        ++runs;
        canvas.setBrushColor(white);
        canvas.rectangle(QPoint(2, 2), QPoint(30, 20));
        canvas.setPenStyle(Qt::DotLine);
        canvas.line(QPoint(0, 25), QPoint(39, 25));
        canvas.setPenStyle(Qt::SolidLine);
        // Leaves the pen at 35/28 with a solid style and a white brush; the test later checks that
        // this state comes back with the picture.
        canvas.line(QPoint(5, 5), QPoint(35, 28));
    };
}

// Clears to `clearTo`, takes the pen and moves it, and draws a line first when asked.
void startAgain(FormCanvas& canvas, const QColor& clearTo, const QColor& pen, bool drawFirst)
{
    // Has to come before clear(), which fills with the current brush.
    canvas.setBrushColor(clearTo);
    canvas.clear();
    canvas.setPenColor(pen);
    canvas.moveTo(QPoint(7, 7));
    // Adds ink after the clearing, so the ground is no longer the plain one on which the
    // remembered drawing began.
    if (drawFirst)
        canvas.line(QPoint(0, 29), QPoint(39, 29));
}

} // namespace

void FormCanvasTest::rememberedDrawingMatchesDrawingAfresh_data()
{
    QTest::addColumn<QColor>("clearTo");
    QTest::addColumn<QColor>("pen");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("drawFirst");
    QTest::addColumn<bool>("runsAgain");
    // The one case where the drawing may be put back without running. Each row below changes a
    // single condition, and that alone must make it run again.
    QTest::addRow("same start: put back") << background << black << QStringLiteral("scene") << false << false;
    QTest::addRow("cleared to another colour") << white << black << QStringLiteral("scene") << false << true;
    QTest::addRow("another pen") << background << red << QStringLiteral("scene") << false << true;
    QTest::addRow("another key") << background << black << QStringLiteral("other") << false << true;
    QTest::addRow("drawn on since clearing") << background << black << QStringLiteral("scene") << true << true;
}

void FormCanvasTest::rememberedDrawingMatchesDrawingAfresh()
{
    QFETCH(QColor, clearTo);
    QFETCH(QColor, pen);
    QFETCH(QString, key);
    QFETCH(bool, drawFirst);
    QFETCH(bool, runsAgain);

    FormCanvas canvas(QSize(40, 30), background);
    int runs = 0;
    // Lets the first drawing start from a freshly cleared canvas, the same condition startAgain()
    // creates for the second.
    canvas.clear();
    canvas.drawRemembered(QStringLiteral("scene"), scene(canvas, runs));
    // Disturbs both pen and picture, so state left over from the first run cannot pass for a
    // restored one.
    canvas.setPenColor(red);
    canvas.line(QPoint(1, 1), QPoint(3, 28));
    startAgain(canvas, clearTo, pen, drawFirst);
    canvas.drawRemembered(key, scene(canvas, runs));
    // The counter rises when the function really runs: 1 means that the second call used the
    // remembered picture.
    QCOMPARE(runs, runsAgain ? 2 : 1);

    // The same steps on a canvas that remembers nothing.
    FormCanvas fresh(QSize(40, 30), background);
    int freshRuns = 0;
    startAgain(fresh, clearTo, pen, drawFirst);
    // Called directly, without drawRemembered(), to give the result the other canvas has to match.
    scene(fresh, freshRuns)();

    QCOMPARE(canvas.image(), fresh.image());
    // Putting back the pixels is not enough: code drawing afterwards relies on the pen and brush
    // that the scene would have left.
    QCOMPARE(canvas.penColor(), fresh.penColor());
    QCOMPARE(canvas.penStyle(), fresh.penStyle());
    QCOMPARE(canvas.brushColor(), fresh.brushColor());
    // The pen stands where the drawing left it.
    canvas.lineTo(QPoint(39, 0));
    fresh.lineTo(QPoint(39, 0));
    QCOMPARE(canvas.image(), fresh.image());
}

// The text test needs the application object created here for its font; the moc output follows
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(FormCanvasTest)
#include "tst_formcanvas.moc"
