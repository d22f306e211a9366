/*
 * Drives Form4 with mouse clicks and typed text and reads the outcome from its labels, its canvas
 * pixels and the score table. A test opens the window in one of three modes through a menu item of
 * Form1, starts a task with Button3, clicks points or fills the fields, and has Button2 judge
 * them. Tasks are random, so helpers search for a seed that yields the wanted line: graph-drawing
 * tasks reseed the shared generator, equation tasks get a fixed tick count. The points of earlier
 * clicks outlive a test, which makes the position of the first test matter.
 */
#include "ausw.h"
#include "generator.h"
#include "graphtasks.h"
#include "modal.h"
#include "numtext.h"
#include "trainer.h"
#include "unit1.h"
#include "unit4.h"

#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

using quimbel::test::FixedTick;
using quimbel::test::scoreCell;

namespace {

const QColor white(255, 255, 255);
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);
const QColor green(0, 128, 0);

// Texts are compared whole. The second "der" appears only when the second point is wrong: "und 2.
// Punkt ist richtig", but "und der 2. Punkt ist falsch".
const QString bothRight = QStringLiteral("Der 1. Punkt ist richtig und 2. Punkt ist richtig");
const QString bothWrong = QStringLiteral("Der 1. Punkt ist falsch und der 2. Punkt ist falsch");
// The "x" stands at index 22, which equationFrameReadsAroundTheFields relies on. The caption
// expected by layout_data has a wider gap.
const QString equationFrame = QStringLiteral("y(x)=                 x +");

// The first seed after which the shared generator's next draws satisfy `fits`.
quint32 seedFor(const std::function<bool()>& fits)
{
    // The search has no upper end, so `fits` must be satisfiable: a slope or intercept that is
    // never drawn would keep it running. On return the generator has already moved past the
    // matching draws, and a caller who wants them again must seed once more.
    for (quint32 seed = 1;; ++seed) {
        quimbel::seedSharedGeneratorWith(seed);
        if (fits())
            return seed;
    }
}

// The graph-drawing task draws slope and intercept from the running sequence.
void makeGraphTask(qint32 slope, qint32 intercept)
{
    // The trial draw has used up the numbers, so the found seed is set again before the click
    // makes Form4 draw the same task. The window must already be in graph-drawing mode, and
    // nothing else may draw in between.
    quimbel::seedSharedGeneratorWith(seedFor([&] {
        const quimbel::LineTask task = quimbel::drawGraphTask();
        return task.slope == slope && task.intercept == intercept;
    }));
    QTest::mouseClick(Form4->Button3, Qt::LeftButton);
}

// The equation task seeds from the tick count before it draws.
quint32 tickForEquationTask(qint32 slope, qint32 intercept)
{
    // The result is meant for a FixedTick that stays alive until Button3 is clicked. Seeding the
    // generator directly would be lost when the task reseeds itself.
    return seedFor([&] {
        const quimbel::LineTask task = quimbel::drawFunctionEquationTask();
        return task.slope == slope && task.intercept == intercept;
    });
}

// In the graph-drawing and two-point modes Button3 also puts a random number into Edit1. This
// gives the number to expect there for a known tick.
qint32 numberForEdit1AfterSeeding(quint32 tick)
{
    return quimbel::test::drawnAfterSeeding(tick, quimbel::drawEntryNumber);
}

// Positions are relative to Form4 and coincide with canvas pixels, so one point serves for
// clicking and for reading colours.
void clickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(Form4, button, {}, at);
}

// Judging hides Button2 and a new task shows it again, so a second check in one test needs another
// task first.
void check()
{
    QTest::mouseClick(Form4->Button2, Qt::LeftButton);
}

// Reads the canvas image and not the screen, so pixels covered by Panel1 can be examined as well.
QColor pixel(int x, int y)
{
    return Form4->canvas().image().pixelColor(x, y);
}

QColor buttonFace()
{
    return Form4->palette().color(QPalette::Button);
}

// Both edges of the rectangle are included and colours must match exactly. The rectangle has to
// lie within the image, because pixelColor yields an invalid colour outside it.
int countOf(const QColor& colour, const QRect& area)
{
    const QImage& image = Form4->canvas().image();
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++found;
    return found;
}

// The "x" that marks a click stands at X - 2, Y - 7.
bool markedAt(QPoint click)
{
    // A click at 100/400 is looked for in columns 98 to 107 and rows 393 to 408. One black pixel
    // there is enough, so the exact shape of the glyph does not matter.
    return countOf(black, QRect(click.x() - 2, click.y() - 7, 10, 16)) > 0;
}

} // namespace

// QTest runs private slots in the order of their declaration, so moving a slot here changes what
// has been clicked before it.
class Unit4Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // First: relies on no click having been stored since the program started.
    void checkWithoutAnyClickJudgesThePixelOrigin();

    void layout_data();
    void layout();
    void windowDesign();
    void equationFrameReadsAroundTheFields();
    void backgroundIsPlainAtEveryOpening();
    void graphTaskShowsTermAndEmptyCoordinateSystem_data();
    void graphTaskShowsTermAndEmptyCoordinateSystem();
    void graphDrawingRound_data();
    void graphDrawingRound();
    void clicksArePairedAndJoined();
    void everyMouseButtonCounts_data();
    void everyMouseButtonCounts();
    void pressesOnThePanelAreNoClicks();
    void olderPointIsJudgedAfterASingleClick();
    void clicksBeyondTheSecondStoreNothing();
    void equationTaskDrawsTheLine_data();
    void equationTaskDrawsTheLine();
    void equationAnswersAreComparedExactly_data();
    void equationAnswersAreComparedExactly();
    void twoPointModeClearsAndJudgesNothing();
    void clearingKeepsTaskAndPoints();
    void drawingSurvivesRepaints();
    void graphLinesEndAtTheDrawingArea_data();
    void graphLinesEndAtTheDrawingArea();
    void fullRoundInAModalShowing();

private:
    void showForm();
    // Each mode as its menu item sets it; the window stays open for the test's steps.
    void openInGraphDrawingMode() { trainer_->open(Form1->MenuItem11, Form4); }
    void openInEquationMode() { trainer_->open(Form1->MenuItem10, Form4); }
    void openInTwoPointMode() { trainer_->open(Form1->MenuItem13, Form4); }

    // Lives from init to cleanup, once per data row. The score expectations count from zero and
    // rest on this fresh start.
    std::unique_ptr<quimbel::test::Trainer> trainer_;
};

void Unit4Test::init()
{
    trainer_ = std::make_unique<quimbel::test::Trainer>();
}

void Unit4Test::cleanup()
{
    // A copy, because the trainer is destroyed before the texts are checked. Checking first would
    // leave the trainer alive whenever an error was reported, since QVERIFY2 returns.
    const QStringList reported = trainer_->errors.texts;
    trainer_.reset();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

void Unit4Test::showForm()
{
    Form4->show();
    // A failing QVERIFY returns from this helper only; the calling test is marked as failed but
    // carries on. Waiting for exposure keeps the later clicks from reaching a window that is not
    // yet on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(Form4));
}

void Unit4Test::checkWithoutAnyClickJudgesThePixelOrigin()
{
    openInGraphDrawingMode();
    showForm();
    // At x = -6 this line has y = 5, which is 20 pixels from the stored y = 5.4. Whole slopes and
    // intercepts give whole values there, so no task comes closer than that, and the tolerance is
    // below 10 pixels.
    makeGraphTask(-1, -1);
    check();
    // Both stored points are still 0/0, i.e. x = -6, y = 5.4: off every task's graph.
    QCOMPARE(Form4->Label1->text(), bothWrong);
    // The first index selects the figure, 1 for right and 2 for wrong answers; the second selects
    // the kind of task, 1 for graph drawing and 2 for equations.
    QCOMPARE(scoreCell(2, 1), QStringLiteral("2"));
    QCOMPARE(scoreCell(1, 1), QStringLiteral("0"));
}

// A size of 0 by 0 means that only the position is compared. Edit2 has no row here; its place is
// checked in equationFrameReadsAroundTheFields.
void Unit4Test::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addRow("Label3") << "Label3" << QRect(11, 19, 0, 0)
                            << QStringLiteral("y(x)=                   x +");
    QTest::addRow("Edit1") << "Edit1" << QRect(48, 15, 37, 23) << QString();
    QTest::addRow("Label1") << "Label1" << QRect(240, 19, 0, 0) << QString();
    QTest::addRow("Label2") << "Label2" << QRect(440, 50, 0, 0) << QString();
    QTest::addRow("Button1") << "Button1" << QRect(8, 48, 223, 25) << QStringLiteral("Koordinatensystem &löschen");
    QTest::addRow("Button2") << "Button2" << QRect(240, 48, 75, 25) << QStringLiteral("&Prüfen");
    QTest::addRow("Button3") << "Button3" << QRect(320, 48, 112, 25) << QStringLiteral("Neuer &Punkt");
    QTest::addRow("BitBtn1") << "BitBtn1" << QRect(856, 43, 104, 30) << QStringLiteral("&Schließen");
}

void Unit4Test::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    auto* control = Form4->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), Form4->Panel1);
    // Positions are relative to Panel1, not to the window, hence the small y values although the
    // panel starts at row 552.
    QCOMPARE(control->pos(), geometry.topLeft());
    // Labels size themselves to their text.
    if (!geometry.size().isEmpty())
        QCOMPARE(control->size(), geometry.size());
    // Reading the generic property lets one line serve labels, edit fields and buttons alike.
    QCOMPARE(control->property("text").toString(), caption);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        // In a dialog an auto-default button can be pressed by Enter from an edit field; here
        // Enter must not trigger a button.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
}

void Unit4Test::equationFrameReadsAroundTheFields()
{
    // y(x)= [slope] x + [intercept]: Edit1 in the gap before "x", Edit2 right of the "+".
    openInEquationMode();
    const QFontMetrics metrics = Form4->Label3->fontMetrics();
    const int textLeft = Form4->Label3->x();
    const int prefixEnd = textLeft + metrics.horizontalAdvance(QStringLiteral("y(x)="));
    // The first 22 characters are everything before the "x", so their width gives the column where
    // it starts.
    const int xStart = textLeft + metrics.horizontalAdvance(equationFrame.left(22));
    const int plusEnd = textLeft + metrics.horizontalAdvance(equationFrame);
    QCOMPARE(Form4->Edit1->geometry(), QRect(48, 15, 37, 23));
    QVERIFY(Form4->Edit1->x() >= prefixEnd);
    // QRect::right() is the last column inside the field, 48 + 37 - 1 = 84, so "less than" means
    // that not even one column overlaps the "x".
    QVERIFY(Form4->Edit1->geometry().right() < xStart);
    QVERIFY2(Form4->Edit2->x() >= plusEnd, qPrintable(QStringLiteral("%1 < %2").arg(Form4->Edit2->x()).arg(plusEnd)));
    // Our font sets the frame as narrow as designed: the intercept field keeps its place.
    QCOMPARE(Form4->Edit2->geometry(), QRect(120, 16, 43, 23));
    // The frame label lies beneath the fields.
    QCOMPARE(Form4->Panel1->childAt(Form4->Edit2->geometry().center()), Form4->Edit2);
}

void Unit4Test::windowDesign()
{
    QCOMPARE(Form4->size(), QSize(980, 635));
    QCOMPARE(Form4->windowTitle(), QStringLiteral("Form4"));
    QCOMPARE(Form4->Panel1->parentWidget(), Form4);
    QCOMPARE(Form4->Panel1->geometry(), QRect(8, 552, 969, 80));
    QCOMPARE(Form4->Panel1->frameShape(), QFrame::Panel);
    QCOMPARE(Form4->Panel1->frameShadow(), QFrame::Raised);
    QVERIFY(Form4->Panel1->autoFillBackground());
    // The close icon is looked up when the window first comes on the screen, not at start.
    QVERIFY(Form4->BitBtn1->icon().isNull());
    // The focus chain is the order in which Tab moves: along the buttons, through both fields, and
    // to the close button at the end.
    QCOMPARE(Form4->Button1->nextInFocusChain(), Form4->Button2);
    QCOMPARE(Form4->Button2->nextInFocusChain(), Form4->Button3);
    QCOMPARE(Form4->Button3->nextInFocusChain(), Form4->Edit1);
    QCOMPARE(Form4->Edit1->nextInFocusChain(), Form4->Edit2);
    QCOMPARE(Form4->Edit2->nextInFocusChain(), Form4->BitBtn1);
    QCOMPARE(Form4->focusWidget(), Form4->Button1);
    QCOMPARE(Form4->ANZ, 0);

    showForm();
    QVERIFY(!Form4->BitBtn1->icon().isNull());
    QTest::mouseClick(Form4->BitBtn1, Qt::LeftButton);
    QVERIFY(!Form4->isVisible());
}

void Unit4Test::backgroundIsPlainAtEveryOpening()
{
    QCOMPARE(pixel(10, 10), buttonFace());
    // The last pixel of the 980 by 635 canvas: the background must be filled right into the
    // corner, even before the window was ever shown.
    QCOMPARE(pixel(979, 634), buttonFace());
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(2, 3);
    QCOMPARE(pixel(10, 10), white);
    // Hiding and showing again is what wipes the canvas. The second pixel checked afterwards,
    // 100/20, lies on a red grid line while a task is drawn, so it shows that the grid is gone
    // too.
    Form4->hide();
    showForm();
    QCOMPARE(pixel(10, 10), buttonFace());
    QCOMPARE(pixel(100, 20), buttonFace());
    // The task itself stays.
    QCOMPARE(Form4->Label3->text(), QStringLiteral("y(x) = 2x + 3"));
}

void Unit4Test::graphTaskShowsTermAndEmptyCoordinateSystem_data()
{
    QTest::addColumn<qint32>("slope");
    QTest::addColumn<qint32>("intercept");
    QTest::addColumn<QString>("term");
    QTest::addRow("-3x + 4") << -3 << 4 << "y(x) = -3x + 4";
    // A zero slope drops the whole x part but leaves the blanks around it, hence two blanks before
    // the minus sign. The next row shows that a slope of 1 is written without its digit and an
    // intercept of 0 not at all.
    QTest::addRow("slope 0") << 0 << -2 << "y(x) =  - 2";
    QTest::addRow("x") << 1 << 0 << "y(x) = x";
    QTest::addRow("-5x - 5") << -5 << -5 << "y(x) = -5x - 5";
}

void Unit4Test::graphTaskShowsTermAndEmptyCoordinateSystem()
{
    QFETCH(qint32, slope);
    QFETCH(qint32, intercept);
    QFETCH(QString, term);
    // The tick must be pinned before the task starts, because the number in Edit1 is drawn after
    // seeding from it.
    const FixedTick tick(4242);
    const qint32 expectedNumber = numberForEdit1AfterSeeding(4242);
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(slope, intercept);

    QCOMPARE(Form4->Label3->text(), term);
    QCOMPARE(Form4->Label1->text(), QStringLiteral("Klicke zwei Punkte auf der Geraden an"));
    QVERIFY(Form4->Button2->isVisible());
    QCOMPARE(Form4->Edit1->text(), quimbel::integerText(expectedNumber));

    // White area with a black outline up to 599/549, the button face beyond.
    QCOMPARE(pixel(0, 0), black);
    QCOMPARE(pixel(599, 549), black);
    QCOMPARE(pixel(10, 10), white);
    QCOMPARE(pixel(600, 10), buttonFace());
    QCOMPARE(pixel(10, 550), buttonFace());
    // Row 20 is the grid line for y = 5, since (270 - 20) / 50 = 5. The next pixel, 300/100, lies
    // on the y axis.
    QCOMPARE(pixel(100, 20), red);
    QCOMPARE(pixel(300, 100), black);
    // The graph itself is not drawn: two quadrants free of axes and labels hold no black.
    QCOMPARE(countOf(black, QRect(QPoint(320, 25), QPoint(545, 260))), 0);
    // Each task in the table would cross at least one of the two rectangles: -3x + 4 passes
    // 320/130, the line at -2 runs along row 370, x passes 320/250 and -5x - 5 passes 275/395.
    QCOMPARE(countOf(black, QRect(QPoint(55, 295), QPoint(275, 515))), 0);
    // Drawing the grid changes the colours, so this checks that pen and brush are put back for
    // whatever is drawn next.
    QCOMPARE(Form4->canvas().penColor(), black);
    QCOMPARE(Form4->canvas().brushColor(), buttonFace());
}

void Unit4Test::graphDrawingRound_data()
{
    // The task is y = -3x + 4: through 300/70 (x = 0), 325/145 (x = 0.5), 350/220 (x = 1).
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("wrong");
    QTest::addRow("both on the graph") << QPoint(300, 70) << QPoint(350, 220) << bothRight << "2" << "0";
    QTest::addRow("9 px above and below") << QPoint(300, 61) << QPoint(350, 229) << bothRight << "2" << "0";
    // The two points may coincide; each is judged on its own and both count.
    QTest::addRow("same pixel twice") << QPoint(325, 145) << QPoint(325, 145) << bothRight << "2" << "0";
    QTest::addRow("second 11 px off") << QPoint(300, 70) << QPoint(350, 231)
                                      << "Der 1. Punkt ist richtig und der 2. Punkt ist falsch" << "1" << "1";
    // A vertical distance of 9 pixels still counts as right and one of exactly 10 does not, so the
    // limit itself is excluded.
    QTest::addRow("first exactly 10 px off") << QPoint(300, 80) << QPoint(350, 220)
                                             << "Der 1. Punkt ist falsch und 2. Punkt ist richtig" << "1" << "1";
    // At x = -4 the line has y = 16 and at x = 4 it has y = -8, both outside the drawing area and
    // hundreds of pixels from the clicks.
    QTest::addRow("both far off") << QPoint(100, 100) << QPoint(500, 500) << bothWrong << "0" << "2";
}

void Unit4Test::graphDrawingRound()
{
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    QFETCH(QString, verdict);
    QFETCH(QString, right);
    QFETCH(QString, wrong);
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);
    clickAt(first);
    clickAt(second);
    // The second click completes the pair and sets the count back to 0, while the two points stay
    // stored for judging.
    QCOMPARE(Form4->ANZ, 0);
    check();

    QCOMPARE(Form4->Label1->text(), verdict);
    QVERIFY(!Form4->Button2->isVisible());
    QCOMPARE(scoreCell(1, 1), right);
    QCOMPARE(scoreCell(2, 1), wrong);
    QCOMPARE(scoreCell(4, 1), right);
    QCOMPARE(scoreCell(1, 2), QStringLiteral("0"));
    // The correct graph in green over everything, across the whole x range.
    QCOMPARE(pixel(325, 145), green);
    // x = 0.9 gives y = 1.3, which is row 270 - 65 = 205; 400/370 further down is x = 2, y = -2.
    QCOMPARE(pixel(345, 205), green);
    QCOMPARE(pixel(350, 220), green);
    QCOMPARE(pixel(400, 370), green);
    QCOMPARE(Form4->canvas().penColor(), black);
}

void Unit4Test::clicksArePairedAndJoined()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);

    clickAt(QPoint(100, 400));
    QCOMPARE(Form4->ANZ, 1);
    // A and B hold the latest click, whichever of the pair it belongs to.
    QCOMPARE(Form4->A, 100);
    QCOMPARE(Form4->B, 400);
    QVERIFY(markedAt(QPoint(100, 400)));

    clickAt(QPoint(200, 450));
    QCOMPARE(Form4->ANZ, 0);
    QCOMPARE(Form4->A, 200);
    QCOMPARE(Form4->B, 450);
    QVERIFY(markedAt(QPoint(200, 450)));
    // Joined one pixel higher: from 100/399 to 200/449.
    QCOMPARE(pixel(152, 425), black);
    QVERIFY(pixel(152, 426) != black);
    QVERIFY(pixel(152, 424) != black);

    // A third click starts a new pair and is not joined to the second.
    clickAt(QPoint(400, 100));
    QCOMPARE(Form4->ANZ, 1);
    QVERIFY(markedAt(QPoint(400, 100)));
    // A line from 200/450 to 400/100 would pass column 260 at about row 345, in the middle of this
    // rectangle.
    QCOMPARE(countOf(black, QRect(258, 338, 5, 12)), 0);
}

void Unit4Test::everyMouseButtonCounts_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addRow("left") << Qt::LeftButton;
    QTest::addRow("right") << Qt::RightButton;
    QTest::addRow("middle") << Qt::MiddleButton;
}

void Unit4Test::everyMouseButtonCounts()
{
    QFETCH(Qt::MouseButton, button);
    // Two-point mode draws no coordinate system, so black pixels around the click can come only
    // from its mark.
    openInTwoPointMode();
    showForm();
    clickAt(QPoint(150, 150), button);
    QCOMPARE(Form4->ANZ, 1);
    QCOMPARE(Form4->A, 150);
    QCOMPARE(Form4->B, 150);
    QVERIFY(markedAt(QPoint(150, 150)));
}

void Unit4Test::pressesOnThePanelAreNoClicks()
{
    openInTwoPointMode();
    showForm();
    QTest::mouseClick(Form4->Panel1, Qt::LeftButton, {}, QPoint(600, 40));
    QTest::mouseClick(Form4->Label3, Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(Form4->ANZ, 0);
    // Without clicks the canvas is plain in this mode, so a single black pixel anywhere would mean
    // that a press on the panel or the label got through.
    QCOMPARE(countOf(black, QRect(0, 0, 980, 635)), 0);
}

void Unit4Test::olderPointIsJudgedAfterASingleClick()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);
    clickAt(QPoint(300, 70));
    clickAt(QPoint(350, 220));
    check();
    QCOMPARE(Form4->Label1->text(), bothRight);

    // y = x + 2 goes through 300/170, but not through the older 350/220.
    makeGraphTask(1, 2);
    QCOMPARE(Form4->ANZ, 0);
    // This click replaces the first point only. The second is still 350/220 from the previous
    // round, where y = x + 2 would need row 120.
    clickAt(QPoint(300, 170));
    QCOMPARE(Form4->ANZ, 1);
    check();
    QCOMPARE(Form4->Label1->text(), QStringLiteral("Der 1. Punkt ist richtig und der 2. Punkt ist falsch"));
    // The table adds up over tasks: two right before plus one now, and one wrong.
    QCOMPARE(scoreCell(1, 1), QStringLiteral("3"));
    QCOMPARE(scoreCell(2, 1), QStringLiteral("1"));
    // A task does not reset the count of the unfinished pair.
    makeGraphTask(0, 0);
    QCOMPARE(Form4->ANZ, 1);
}

void Unit4Test::clicksBeyondTheSecondStoreNothing()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);
    // The same window in two-point mode: clicks are marked, never paired.
    Form4->Button3->setText(QStringLiteral("&Neue Punkte"));
    clickAt(QPoint(300, 70));
    clickAt(QPoint(350, 220));
    clickAt(QPoint(100, 100));
    clickAt(QPoint(500, 500));
    QCOMPARE(Form4->ANZ, 4);
    // A and B follow the latest click even when it is not stored as a point for judging.
    QCOMPARE(Form4->A, 500);
    QCOMPARE(Form4->B, 500);
    QVERIFY(markedAt(QPoint(100, 100)));
    QVERIFY(markedAt(QPoint(500, 500)));
    // The line joining the first two clicks would pass near 325/144, inside this rectangle.
    QCOMPARE(countOf(black, QRect(320, 135, 10, 15)), 0);

    // Back to graph-drawing behaviour, so that check judges the stored points. Both are right,
    // which shows that 100/100 and 500/500 did not replace them.
    Form4->Button3->setText(QStringLiteral("Neue &Funktion"));
    check();
    QCOMPARE(Form4->Label1->text(), bothRight);
}

void Unit4Test::equationTaskDrawsTheLine_data()
{
    QTest::addColumn<qint32>("slope");
    QTest::addColumn<qint32>("intercept");
    QTest::addColumn<QPoint>("onTheLine");
    QTest::addColumn<QPoint>("besideTheLine");
    // x = 0.2 gives y = -0.6, which is row 270 + 30 = 300. Ten rows higher the line is clearly
    // gone.
    QTest::addRow("2x - 1") << 2 << -1 << QPoint(310, 300) << QPoint(310, 290);
    QTest::addRow("horizontal at 3") << 0 << 3 << QPoint(75, 120) << QPoint(75, 110);
    // At slope -5 the line drops five rows per column, so the comparison point lies two columns to
    // the side, where the line has already reached row 80.
    QTest::addRow("-5x + 5") << -5 << 5 << QPoint(310, 70) << QPoint(312, 70);
    QTest::addRow("steepest, 5x + 5") << 5 << 5 << QPoint(260, 220) << QPoint(262, 220);
}

void Unit4Test::equationTaskDrawsTheLine()
{
    QFETCH(qint32, slope);
    QFETCH(qint32, intercept);
    QFETCH(QPoint, onTheLine);
    QFETCH(QPoint, besideTheLine);
    const FixedTick tick(tickForEquationTask(slope, intercept));
    openInEquationMode();
    showForm();
    // The fields are filled beforehand because an empty field would not show that the new task
    // clears them.
    Form4->Edit1->setText(QStringLiteral("9"));
    Form4->Edit2->setText(QStringLiteral("9"));
    QTest::mouseClick(Form4->Button3, Qt::LeftButton);

    QCOMPARE(Form4->Label1->text(), QStringLiteral("Gebe die Zuordnungsvorschrift der Funktion an"));
    QCOMPARE(Form4->Label3->text(), equationFrame);
    QVERIFY(Form4->Edit1->text().isEmpty());
    QVERIFY(Form4->Edit2->text().isEmpty());
    QVERIFY(Form4->Button2->isVisible());
    QCOMPARE(pixel(onTheLine.x(), onTheLine.y()), black);
    QVERIFY(pixel(besideTheLine.x(), besideTheLine.y()) != black);
    QCOMPARE(pixel(100, 20), red);
    QCOMPARE(Form4->canvas().brushColor(), buttonFace());
}

// Answers are compared as text, not as numbers: "-03", " -3" and "+0" have the right value and
// still count as wrong. Slope and intercept are judged separately, so each row scores two answers.
void Unit4Test::equationAnswersAreComparedExactly_data()
{
    // The drawn line is y = -3x + 0.
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("intercept");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("wrong");
    const QString both = QStringLiteral("Die Steigung ist richtig und der y-Achsenabschnitt ist richtig");
    const QString slopeOnly = QStringLiteral("Die Steigung ist richtig und der y-Achsenabschnitt ist falsch");
    const QString interceptOnly = QStringLiteral("Die Steigung ist falsch und der y-Achsenabschnitt ist richtig");
    const QString neither = QStringLiteral("Die Steigung ist falsch und der y-Achsenabschnitt ist falsch");
    QTest::addRow("exact") << "-3" << "0" << both << "2" << "0";
    QTest::addRow("blank before") << " -3" << "0" << interceptOnly << "1" << "1";
    QTest::addRow("blank after") << "-3 " << "0" << interceptOnly << "1" << "1";
    QTest::addRow("leading zero") << "-03" << "0" << interceptOnly << "1" << "1";
    QTest::addRow("plus zero") << "-3" << "+0" << slopeOnly << "1" << "1";
    QTest::addRow("minus zero") << "-3" << "-0" << slopeOnly << "1" << "1";
    QTest::addRow("both empty") << "" << "" << neither << "0" << "2";
    QTest::addRow("sign lost") << "3" << "00" << neither << "0" << "2";
}

void Unit4Test::equationAnswersAreComparedExactly()
{
    QFETCH(QString, slope);
    QFETCH(QString, intercept);
    QFETCH(QString, verdict);
    QFETCH(QString, right);
    QFETCH(QString, wrong);
    // Found and fixed before the click on Button3, which seeds from the tick and then draws slope
    // and intercept.
    const FixedTick tick(tickForEquationTask(-3, 0));
    openInEquationMode();
    showForm();
    QTest::mouseClick(Form4->Button3, Qt::LeftButton);
    // Typed key by key as a user would, not set directly. An empty string sends no key and leaves
    // the field empty.
    QTest::keyClicks(Form4->Edit1, slope);
    QTest::keyClicks(Form4->Edit2, intercept);
    check();

    QCOMPARE(Form4->Label1->text(), verdict);
    QVERIFY(!Form4->Button2->isVisible());
    QCOMPARE(scoreCell(1, 2), right);
    QCOMPARE(scoreCell(2, 2), wrong);
    QCOMPARE(scoreCell(4, 2), right);
    // The graph-drawing figures must stay at zero, as equation answers go to their own part of the
    // table.
    QCOMPARE(scoreCell(1, 1), QStringLiteral("0"));
    QCOMPARE(scoreCell(2, 1), QStringLiteral("0"));
}

void Unit4Test::twoPointModeClearsAndJudgesNothing()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);
    // Kept for comparison: two-point mode writes no verdict of its own, so whatever Label1 shows
    // now must still be there after check.
    const QString verdictBefore = Form4->Label1->text();

    openInTwoPointMode();
    const FixedTick tick(99);
    QTest::mouseClick(Form4->Button3, Qt::LeftButton);
    QVERIFY(Form4->Button2->isVisible());
    // Hidden since the graph-drawing mode, and filled all the same.
    QVERIFY(!Form4->Edit1->isVisible());
    QCOMPARE(Form4->Edit1->text(), quimbel::integerText(numberForEdit1AfterSeeding(99)));
    QCOMPARE(Form4->Label3->text(), QStringLiteral("y(x) = -3x + 4"));
    // Every pixel must have the background colour, so grid, outline and axes of the earlier task
    // are all gone.
    QCOMPARE(countOf(buttonFace(), QRect(0, 0, 980, 635)), 980 * 635);

    clickAt(QPoint(200, 200));
    clickAt(QPoint(260, 230));
    clickAt(QPoint(320, 260));
    QVERIFY(markedAt(QPoint(260, 230)));
    // Joined clicks would put a black line here: 199 + 30 / 2 = 214.
    QCOMPARE(pixel(230, 214), buttonFace());
    check();
    QVERIFY(!Form4->Button2->isVisible());
    QCOMPARE(Form4->Label1->text(), verdictBefore);
    QCOMPARE(scoreCell(1, 1), QStringLiteral("0"));
    QCOMPARE(scoreCell(2, 1), QStringLiteral("0"));
    QCOMPARE(countOf(green, QRect(0, 0, 980, 635)), 0);
}

void Unit4Test::clearingKeepsTaskAndPoints()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);
    clickAt(QPoint(300, 70));
    clickAt(QPoint(350, 220));
    QTest::mouseClick(Form4->Button1, Qt::LeftButton);

    QCOMPARE(countOf(buttonFace(), QRect(0, 0, 980, 635)), 980 * 635);
    QCOMPARE(Form4->Label3->text(), QStringLiteral("y(x) = -3x + 4"));
    QCOMPARE(Form4->Label1->text(), QStringLiteral("Klicke zwei Punkte auf der Geraden an"));
    QCOMPARE(Form4->ANZ, 0);
    QCOMPARE(Form4->A, 350);
    QCOMPARE(Form4->B, 220);
    QVERIFY(Form4->Button2->isVisible());

    // The pair was complete, so this click becomes the first point of a new one and 350/220
    // remains the second. At x = 2 the line is at row 370, 30 pixels away, hence first wrong and
    // second right.
    clickAt(QPoint(400, 400));
    QVERIFY(markedAt(QPoint(400, 400)));
    check();
    QCOMPARE(Form4->Label1->text(), QStringLiteral("Der 1. Punkt ist falsch und 2. Punkt ist richtig"));
    // The correct graph is drawn on check even though the coordinate system has been cleared away.
    QCOMPARE(pixel(325, 145), green);
}

void Unit4Test::drawingSurvivesRepaints()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);
    clickAt(QPoint(300, 70));
    Form4->repaint();
    // Only the top 550 rows are grabbed because Panel1 begins at row 552 and would hide the
    // canvas. The format is converted since QImage treats images of different formats as unequal.
    const QImage shown = Form4->grab(QRect(0, 0, 980, 550)).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, Form4->canvas().image().copy(0, 0, 980, 550));
    QCOMPARE(shown.pixelColor(100, 20), red);
    QVERIFY(markedAt(QPoint(300, 70)));

    // The green graph ends at the drawing area's edge (row 549 near column 460); it would run
    // on through 475/595 under the panel and show again below it.
    clickAt(QPoint(350, 220));
    check();
    QVERIFY(countOf(green, QRect(455, 549, 10, 1)) > 0);
    QCOMPARE(pixel(475, 595), buttonFace());
    // A grab of the window with its controls, rows 550 to 634, so it shows what a user would see
    // and not only what the canvas holds.
    const QImage belowArea = Form4->grab(QRect(0, 550, 980, 85)).toImage();
    for (int y = 0; y < belowArea.height(); ++y)
        for (int x = 0; x < belowArea.width(); ++x)
            QVERIFY(belowArea.pixelColor(x, y) != green);
}

void Unit4Test::graphLinesEndAtTheDrawingArea_data()
{
    QTest::addColumn<bool>("equationMode");
    QTest::addColumn<qint32>("slope");
    QTest::addColumn<qint32>("intercept");
    QTest::addColumn<QColor>("colour");
    // Row 549 is y = -5.58. This line gets there near column 460 and 4x - 5 near column 293, so
    // both leave the area through its bottom edge.
    QTest::addRow("green graph, -3x + 4") << false << -3 << 4 << green;
    QTest::addRow("green graph, 4x - 5") << false << 4 << -5 << green;
    QTest::addRow("drawn line, 5x + 5") << true << 5 << 5 << black;
    QTest::addRow("drawn line, -5x - 5") << true << -5 << -5 << black;
}

void Unit4Test::graphLinesEndAtTheDrawingArea()
{
    QFETCH(bool, equationMode);
    QFETCH(qint32, slope);
    QFETCH(qint32, intercept);
    QFETCH(QColor, colour);
    // The tick matters for the drawn-line rows only; in graph-drawing mode the task comes from the
    // seed set by makeGraphTask.
    const FixedTick tick(tickForEquationTask(slope, intercept));
    if (equationMode) {
        openInEquationMode();
        showForm();
        QTest::mouseClick(Form4->Button3, Qt::LeftButton);
    } else {
        openInGraphDrawingMode();
        showForm();
        makeGraphTask(slope, intercept);
        // The green graph appears with the check, whatever the verdict, so the position of these
        // two clicks is of no importance.
        clickAt(QPoint(300, 270));
        clickAt(QPoint(300, 270));
        check();
    }
    // The line reaches the area's bottom edge and nothing of it lies outside the area.
    const QRect area(0, 0, 600, 550);
    QVERIFY(countOf(colour, QRect(50, 549, 501, 1)) > 0);
    const QImage& image = Form4->canvas().image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!area.contains(x, y) && image.pixelColor(x, y) == colour)
                QFAIL(qPrintable(QStringLiteral("line at %1, %2").arg(x).arg(y)));
}

void Unit4Test::fullRoundInAModalShowing()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(2, 1);
    // Hidden first so that exec brings the window up anew. The pixel check inside shows that this
    // showing, too, starts with a plain background.
    Form4->hide();

    const QDialog* shown = nullptr;
    // The second function works on the dialog while exec is still running in the first. A QCOMPARE
    // in it returns from that function only, so the checks after the call run in either case.
    const bool opened = quimbel::test::runInModal([] { Form4->exec(); }, [&](QDialog* dialog) {
        shown = dialog;
        QCOMPARE(pixel(10, 10), buttonFace());
        makeGraphTask(2, 1);
        // Both lie on y = 2x + 1: x = 0 gives y = 1 at row 220, x = 1 gives y = 3 at row 120.
        clickAt(QPoint(300, 220));
        clickAt(QPoint(350, 120));
        check();
        QCOMPARE(Form4->Label1->text(), bothRight);
    });
    QVERIFY(opened);
    QCOMPARE(shown, Form4);
    QVERIFY(!Form4->isVisible());
    // The score is read after the dialog has closed, so it must have reached the table and not
    // just the window.
    QCOMPARE(scoreCell(1, 1), QStringLiteral("2"));
    QCOMPARE(scoreCell(4, 1), QStringLiteral("2"));
}

QTEST_MAIN(Unit4Test)
#include "tst_unit4.moc"
