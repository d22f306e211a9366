// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scoreboardwindow.h"
#include "generator.h"
#include "graphtasks.h"
#include "modal.h"
#include "numtext.h"
#include "trainer.h"
#include "mainwindow.h"
#include "graphwindow.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

using namespace quimbel::test;

using quimbel::test::FixedTick;
using quimbel::test::scoreCell;

namespace {

// Plays rounds in the real graph window with simulated clicks and keys, then reads labels, score
// cells and canvas pixels to see what happened. Each test gets a new Trainer from init, opens the
// window in one of three modes, shows it, makes a task, clicks or types, and checks. Tasks are
// random, so the helpers search for a seed that yields the wanted slope and intercept: graph tasks
// take it from the running sequence, equation tasks from a fixed tick count. Pixel positions
// follow from the origin at 300/270 and 50 pixels per unit. Colours are matched exactly, with no
// tolerance.
const QColor white(255, 255, 255);
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);
const QColor green(0, 128, 0);

// Whole labels are compared with these texts, so every blank counts, as does the missing \"der\"
// before \"2. Punkt\" in the right form.
const QString bothRight = QStringLiteral("Der 1. Punkt ist richtig und 2. Punkt ist richtig");
const QString bothWrong = QStringLiteral("Der 1. Punkt ist falsch und der 2. Punkt ist falsch");
const QString equationFrame = QStringLiteral("y(x)=                 x +");

// The first seed after which the shared generator's next draws satisfy `fits`.
quint32 seedFor(const std::function<bool()>& fits)
{
    // Tries the seeds in turn and returns only when one fits, so a task outside the drawn range,
    // such as a graph task with slope 5, would keep the loop running. The generator is left behind
    // the draws that fits made, and a caller who wants those draws must seed again.
    for (quint32 seed = 1;; ++seed) {
        quimbel::seedSharedGeneratorWith(seed);
        if (fits())
            return seed;
    }
}

// The graph-drawing task draws slope and intercept from the running sequence.
void makeGraphTask(qint32 slope, qint32 intercept)
{
    // The search has already used up the matching draws. Seeding once more with the seed it found
    // puts the generator back in front of them, so that the button click below draws the same
    // pair.
    quimbel::seedSharedGeneratorWith(seedFor([&] {
        const quimbel::LineTask task = quimbel::drawGraphTask();
        return task.slope == slope && task.intercept == intercept;
    }));
    QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
}

// The equation task seeds from the tick count before it draws.
quint32 tickForEquationTask(qint32 slope, qint32 intercept)
{
    // Gives a seed to hand to FixedTick, which must be in place before the new-task button is
    // clicked. Slope and intercept may each be -5 to 5 here, one more at the top than for a graph
    // task.
    return seedFor([&] {
        const quimbel::LineTask task = quimbel::drawFunctionEquationTask();
        return task.slope == slope && task.intercept == intercept;
    });
}

// Predicts the number that a new task writes into slopeEdit in the graph-drawing and two-point
// modes, where it is drawn after a seeding with the tick count.
qint32 numberForEdit1AfterSeeding(quint32 tick)
{
    return quimbel::test::drawnAfterSeeding(tick, quimbel::drawEntryNumber);
}

void clickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // The event goes straight to the window in window coordinates, which are also the canvas
    // coordinates, so a click position can be used unchanged for reading pixels.
    QTest::mouseClick(graphWindow(), button, {}, at);
}

void check()
{
    // The button is hidden after each check, so a test that checks twice needs a new task in
    // between, or has to show the button itself.
    QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);
}

QColor pixel(int x, int y)
{
    // Reads the canvas image and not the screen, so the panel and its controls never cover what is
    // read here.
    return graphWindow()->canvas().image().pixelColor(x, y);
}

QColor buttonFace()
{
    // The background colour depends on the platform and style, so it is taken from the window's
    // palette instead of being a constant.
    return graphWindow()->palette().color(QPalette::Button);
}

int countOf(const QColor& colour, const QRect& area)
{
    const QImage& image = graphWindow()->canvas().image();
    int found = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // comparisons with <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++found;
    return found;
}

// The "x" that marks a click stands at X - 2, Y - 7.
bool markedAt(QPoint click)
{
    // One black pixel in the 10 by 16 box is enough. A click used with this helper should keep
    // clear of the black axes, outline and labels, or their pixels would be counted as the mark.
    return countOf(black, QRect(click.x() - 2, click.y() - 7, 10, 16)) > 0;
}

} // namespace

class GraphWindowTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init before and cleanup after every test function, and for each row of a data
    // table as well.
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
    void openInGraphDrawingMode() { trainer_->open(mainWindow()->findChild<QAction*>(QStringLiteral("graphDrawingItem")), graphWindow()); }
    void openInEquationMode() { trainer_->open(mainWindow()->findChild<QAction*>(QStringLiteral("functionEquationItem")), graphWindow()); }
    void openInTwoPointMode() { trainer_->open(mainWindow()->findChild<QAction*>(QStringLiteral("twoPointsItem")), graphWindow()); }

    // Holds the state of one test. The score checks rely on its renewal, since they expect counts
    // that start from 0.
    std::unique_ptr<quimbel::test::Trainer> trainer_;
};

void GraphWindowTest::init()
{
    trainer_ = std::make_unique<quimbel::test::Trainer>();
}

void GraphWindowTest::cleanup()
{
    // The texts are copied first because the reset destroys the object that holds them. The reset
    // comes before the check, as a failing QVERIFY2 returns at once and would leave the old
    // Trainer in place.
    const QStringList reported = trainer_->errors.texts;
    trainer_.reset();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

// Shows the window without a modal loop, so that a test can go on step by step. Waiting for the
// exposure matters because isVisible() on a control is true only while its window is shown.
void GraphWindowTest::showForm()
{
    graphWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(graphWindow()));
}

// QTest runs the slots in the order of their declaration, so the place of this one at the head of
// the list is part of the test.
void GraphWindowTest::checkWithoutAnyClickJudgesThePixelOrigin()
{
    openInGraphDrawingMode();
    showForm();
    // The line -x - 1 has the value 5 at x = -6, which is row 20. The unset point in row 0 misses
    // it by 20 pixels, so both points are wrong and the wrong count rises by 2.
    makeGraphTask(-1, -1);
    check();
    // Both stored points are still 0/0, i.e. x = -6, y = 5.4: off every task's graph.
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), bothWrong);
    QCOMPARE(scoreCell(2, 1), QStringLiteral("2"));
    QCOMPARE(scoreCell(1, 1), QStringLiteral("0"));
}

// Positions are relative to the control panel. A size of 0 by 0 marks a label whose size depends
// on the font and is not compared.
void GraphWindowTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    // This is the caption before any mode is opened. Its gap is wider than the one in
    // equationFrame, which the equation mode sets later.
    QTest::addRow("functionLabel") << "functionLabel" << QRect(11, 19, 0, 0)
                            << QStringLiteral("y(x)=                   x +");
    QTest::addRow("slopeEdit") << "slopeEdit" << QRect(48, 15, 37, 23) << QString();
    QTest::addRow("messageLabel") << "messageLabel" << QRect(240, 19, 0, 0) << QString();
    QTest::addRow("spareLabel") << "spareLabel" << QRect(440, 50, 0, 0) << QString();
    QTest::addRow("clearButton") << "clearButton" << QRect(8, 48, 223, 25) << QStringLiteral("Koordinatensystem &löschen");
    QTest::addRow("checkButton") << "checkButton" << QRect(240, 48, 75, 25) << QStringLiteral("&Prüfen");
    QTest::addRow("newTaskButton") << "newTaskButton" << QRect(320, 48, 112, 25) << QStringLiteral("Neuer &Punkt");
    QTest::addRow("closeButton") << "closeButton" << QRect(856, 43, 104, 30) << QStringLiteral("&Schließen");
}

void GraphWindowTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    auto* control = graphWindow()->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), graphWindow()->findChild<QFrame*>(QStringLiteral("controlPanel")));
    QCOMPARE(control->pos(), geometry.topLeft());
    // Labels size themselves to their text.
    if (!geometry.size().isEmpty())
        QCOMPARE(control->size(), geometry.size());
    // Labels, line edits and buttons share no base class with a text() method, so the caption is
    // read as a property. The ampersand that marks a button's shortcut is part of it.
    QCOMPARE(control->property("text").toString(), caption);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        // In a dialog an automatic default button would react to the Enter key, so typing an
        // answer and pressing Enter could trigger a button unasked.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
}

// The label is a single text with a gap for the first field, so the fit depends on the font. The
// test measures the text's parts and compares them with the positions of the fields.
void GraphWindowTest::equationFrameReadsAroundTheFields()
{
    // y(x)= [slope] x + [intercept]: slopeEdit in the gap before "x", interceptEdit right of the "+".
    openInEquationMode();
    const QFontMetrics metrics = graphWindow()->findChild<QLabel*>(QStringLiteral("functionLabel"))->fontMetrics();
    const int textLeft = graphWindow()->findChild<QLabel*>(QStringLiteral("functionLabel"))->x();
    const int prefixEnd = textLeft + metrics.horizontalAdvance(QStringLiteral("y(x)="));
    // The first 22 characters are the 5 of \"y(x)=\" and the 17 blanks after it, so this is where
    // the \"x\" begins. A change to the text of equationFrame needs a new count here.
    const int xStart = textLeft + metrics.horizontalAdvance(equationFrame.left(22));
    const int plusEnd = textLeft + metrics.horizontalAdvance(equationFrame);
    QCOMPARE(graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit"))->geometry(), QRect(48, 15, 37, 23));
    QVERIFY(graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit"))->x() >= prefixEnd);
    // right() is the last column inside the field, 48 + 37 - 1 = 84, so the field has to end
    // before the \"x\" starts.
    QVERIFY(graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit"))->geometry().right() < xStart);
    QVERIFY2(graphWindow()->findChild<QLineEdit*>(QStringLiteral("interceptEdit"))->x() >= plusEnd, qPrintable(QStringLiteral("%1 < %2").arg(graphWindow()->findChild<QLineEdit*>(QStringLiteral("interceptEdit"))->x()).arg(plusEnd)));
    // Our font sets the frame as narrow as designed: the intercept field keeps its place.
    QCOMPARE(graphWindow()->findChild<QLineEdit*>(QStringLiteral("interceptEdit"))->geometry(), QRect(120, 16, 43, 23));
    // The frame label lies beneath the fields.
    QCOMPARE(graphWindow()->findChild<QFrame*>(QStringLiteral("controlPanel"))->childAt(graphWindow()->findChild<QLineEdit*>(QStringLiteral("interceptEdit"))->geometry().center()), graphWindow()->findChild<QLineEdit*>(QStringLiteral("interceptEdit")));
}

// The first part looks at the window before it is shown, and this order is needed: the icon is
// still empty and the focus is where the design put it.
void GraphWindowTest::windowDesign()
{
    QCOMPARE(graphWindow()->size(), QSize(980, 635));
    QCOMPARE(graphWindow()->windowTitle(), QStringLiteral("Form4"));
    QCOMPARE(graphWindow()->findChild<QFrame*>(QStringLiteral("controlPanel"))->parentWidget(), graphWindow());
    QCOMPARE(graphWindow()->findChild<QFrame*>(QStringLiteral("controlPanel"))->geometry(), QRect(8, 552, 969, 80));
    QCOMPARE(graphWindow()->findChild<QFrame*>(QStringLiteral("controlPanel"))->frameShape(), QFrame::Panel);
    QCOMPARE(graphWindow()->findChild<QFrame*>(QStringLiteral("controlPanel"))->frameShadow(), QFrame::Raised);
    QVERIFY(graphWindow()->findChild<QFrame*>(QStringLiteral("controlPanel"))->autoFillBackground());
    // The close icon is looked up when the window first comes on the screen, not at start.
    QVERIFY(graphWindow()->findChild<QPushButton*>(QStringLiteral("closeButton"))->icon().isNull());
    // Each pair must be direct neighbours in the tab order, so a new control placed between two of
    // them makes this chain fail.
    QCOMPARE(graphWindow()->findChild<QPushButton*>(QStringLiteral("clearButton"))->nextInFocusChain(), graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton")));
    QCOMPARE(graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->nextInFocusChain(), graphWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton")));
    QCOMPARE(graphWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton"))->nextInFocusChain(), graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit")));
    QCOMPARE(graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit"))->nextInFocusChain(), graphWindow()->findChild<QLineEdit*>(QStringLiteral("interceptEdit")));
    QCOMPARE(graphWindow()->findChild<QLineEdit*>(QStringLiteral("interceptEdit"))->nextInFocusChain(), graphWindow()->findChild<QPushButton*>(QStringLiteral("closeButton")));
    QCOMPARE(graphWindow()->focusWidget(), graphWindow()->findChild<QPushButton*>(QStringLiteral("clearButton")));
    QCOMPARE(graphWindow()->clickCount(), 0);

    showForm();
    QVERIFY(!graphWindow()->findChild<QPushButton*>(QStringLiteral("closeButton"))->icon().isNull());
    QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    QVERIFY(!graphWindow()->isVisible());
}

// Opening the window wipes the drawing but not the task: the coordinate system is gone after
// hiding and showing, while the caption is still there.
void GraphWindowTest::backgroundIsPlainAtEveryOpening()
{
    QCOMPARE(pixel(10, 10), buttonFace());
    // The last pixel of the 980 by 635 canvas, so the fill is known to reach the far corner.
    QCOMPARE(pixel(979, 634), buttonFace());
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(2, 3);
    QCOMPARE(pixel(10, 10), white);
    graphWindow()->hide();
    showForm();
    QCOMPARE(pixel(10, 10), buttonFace());
    QCOMPARE(pixel(100, 20), buttonFace());
    // The task itself stays.
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("functionLabel"))->text(), QStringLiteral("y(x) = 2x + 3"));
}

// Includes slope 0, whose caption has two blanks after the equals sign, and slope 1, whose caption
// has no digit.
void GraphWindowTest::graphTaskShowsTermAndEmptyCoordinateSystem_data()
{
    QTest::addColumn<qint32>("slope");
    QTest::addColumn<qint32>("intercept");
    QTest::addColumn<QString>("term");
    QTest::addRow("-3x + 4") << -3 << 4 << "y(x) = -3x + 4";
    QTest::addRow("slope 0") << 0 << -2 << "y(x) =  - 2";
    QTest::addRow("x") << 1 << 0 << "y(x) = x";
    QTest::addRow("-5x - 5") << -5 << -5 << "y(x) = -5x - 5";
}

void GraphWindowTest::graphTaskShowsTermAndEmptyCoordinateSystem()
{
    QFETCH(qint32, slope);
    QFETCH(qint32, intercept);
    QFETCH(QString, term);
    // The tick is fixed before the task is made because the number in slopeEdit depends on it. The
    // task itself does not, as it comes from the sequence that makeGraphTask seeds.
    const FixedTick tick(4242);
    const qint32 expectedNumber = numberForEdit1AfterSeeding(4242);
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(slope, intercept);

    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("functionLabel"))->text(), term);
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), QStringLiteral("Klicke zwei Punkte auf der Geraden an"));
    QVERIFY(graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
    QCOMPARE(graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit"))->text(), quimbel::integerText(expectedNumber));

    // White area with a black outline up to 599/549, the button face beyond.
    QCOMPARE(pixel(0, 0), black);
    // The outline's last pixel is 599/549, so the drawing area is 600 by 550 pixels and starts at
    // 0/0.
    QCOMPARE(pixel(599, 549), black);
    QCOMPARE(pixel(10, 10), white);
    QCOMPARE(pixel(600, 10), buttonFace());
    QCOMPARE(pixel(10, 550), buttonFace());
    // Column 100 and row 20 stand for x = -4 and y = 5, a crossing of whole units on the red grid.
    // Column 300 below is the black y axis.
    QCOMPARE(pixel(100, 20), red);
    QCOMPARE(pixel(300, 100), black);
    // The graph itself is not drawn: two quadrants free of axes and labels hold no black.
    QCOMPARE(countOf(black, QRect(QPoint(320, 25), QPoint(545, 260))), 0);
    QCOMPARE(countOf(black, QRect(QPoint(55, 295), QPoint(275, 515))), 0);
    // The colours must be back at their defaults after drawing, or the next mark or line would be
    // painted in a leftover colour.
    QCOMPARE(graphWindow()->canvas().penColor(), black);
    QCOMPARE(graphWindow()->canvas().brushColor(), buttonFace());
}

void GraphWindowTest::graphDrawingRound_data()
{
    // The task is y = -3x + 4: through 300/70 (x = 0), 325/145 (x = 0.5), 350/220 (x = 1).
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("wrong");
    QTest::addRow("both on the graph") << QPoint(300, 70) << QPoint(350, 220) << bothRight << "2" << "0";
    // One click is 9 pixels above row 70 and the other 9 below row 220, the largest distances that
    // still count.
    QTest::addRow("9 px above and below") << QPoint(300, 61) << QPoint(350, 229) << bothRight << "2" << "0";
    // The two points need not differ, so clicking the same pixel twice earns two right answers.
    QTest::addRow("same pixel twice") << QPoint(325, 145) << QPoint(325, 145) << bothRight << "2" << "0";
    QTest::addRow("second 11 px off") << QPoint(300, 70) << QPoint(350, 231)
                                      << "Der 1. Punkt ist richtig und der 2. Punkt ist falsch" << "1" << "1";
    // Row 80 is exactly 10 pixels below the graph's row 70, and the limit itself is already wrong.
    QTest::addRow("first exactly 10 px off") << QPoint(300, 80) << QPoint(350, 220)
                                             << "Der 1. Punkt ist falsch und 2. Punkt ist richtig" << "1" << "1";
    QTest::addRow("both far off") << QPoint(100, 100) << QPoint(500, 500) << bothWrong << "0" << "2";
}

void GraphWindowTest::graphDrawingRound()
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
    // The second click completes the pair and sets the count back to 0, while both points stay
    // stored for the check.
    QCOMPARE(graphWindow()->clickCount(), 0);
    check();

    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), verdict);
    QVERIFY(!graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
    QCOMPARE(scoreCell(1, 1), right);
    QCOMPARE(scoreCell(2, 1), wrong);
    // In these rounds cell 4 shows the same figure as the right count. Cell 1 in column 2 belongs
    // to the equation exercise and must not move.
    QCOMPARE(scoreCell(4, 1), right);
    QCOMPARE(scoreCell(1, 2), QStringLiteral("0"));
    // The correct graph in green over everything, across the whole x range.
    QCOMPARE(pixel(325, 145), green);
    // Column 345 is x = 0.9, where -3x + 4 is 1.3 and the row is 270 - 65 = 205.
    QCOMPARE(pixel(345, 205), green);
    QCOMPARE(pixel(350, 220), green);
    QCOMPARE(pixel(400, 370), green);
    QCOMPARE(graphWindow()->canvas().penColor(), black);
}

void GraphWindowTest::clicksArePairedAndJoined()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);

    clickAt(QPoint(100, 400));
    QCOMPARE(graphWindow()->clickCount(), 1);
    QCOMPARE(graphWindow()->lastClick().x(), 100);
    QCOMPARE(graphWindow()->lastClick().y(), 400);
    QVERIFY(markedAt(QPoint(100, 400)));

    clickAt(QPoint(200, 450));
    QCOMPARE(graphWindow()->clickCount(), 0);
    QCOMPARE(graphWindow()->lastClick().x(), 200);
    QCOMPARE(graphWindow()->lastClick().y(), 450);
    QVERIFY(markedAt(QPoint(200, 450)));
    // Joined one pixel higher: from 100/399 to 200/449.
    QCOMPARE(pixel(152, 425), black);
    QVERIFY(pixel(152, 426) != black);
    QVERIFY(pixel(152, 424) != black);

    // A third click starts a new pair and is not joined to the second.
    clickAt(QPoint(400, 100));
    QCOMPARE(graphWindow()->clickCount(), 1);
    QVERIFY(markedAt(QPoint(400, 100)));
    // A line from 200/449 to 400/99 would drop 1.75 rows per column and cross this box near
    // 260/344.
    QCOMPARE(countOf(black, QRect(258, 338, 5, 12)), 0);
}

void GraphWindowTest::everyMouseButtonCounts_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addRow("left") << Qt::LeftButton;
    QTest::addRow("right") << Qt::RightButton;
    QTest::addRow("middle") << Qt::MiddleButton;
}

void GraphWindowTest::everyMouseButtonCounts()
{
    QFETCH(Qt::MouseButton, button);
    // This mode opens on a plain background without axes or labels, so the black pixels that
    // markedAt finds come from the mark.
    openInTwoPointMode();
    showForm();
    clickAt(QPoint(150, 150), button);
    QCOMPARE(graphWindow()->clickCount(), 1);
    QCOMPARE(graphWindow()->lastClick().x(), 150);
    QCOMPARE(graphWindow()->lastClick().y(), 150);
    QVERIFY(markedAt(QPoint(150, 150)));
}

// Qt passes a mouse event that a child widget ignores on to its parent. The window must not take
// such a press on the panel or on a label for a click in the drawing area.
void GraphWindowTest::pressesOnThePanelAreNoClicks()
{
    openInTwoPointMode();
    showForm();
    QTest::mouseClick(graphWindow()->findChild<QFrame*>(QStringLiteral("controlPanel")), Qt::LeftButton, {}, QPoint(600, 40));
    QTest::mouseClick(graphWindow()->findChild<QLabel*>(QStringLiteral("functionLabel")), Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(graphWindow()->clickCount(), 0);
    // The background is plain here, so a single black pixel anywhere would be a mark.
    QCOMPARE(countOf(black, QRect(0, 0, 980, 635)), 0);
}

void GraphWindowTest::olderPointIsJudgedAfterASingleClick()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);
    clickAt(QPoint(300, 70));
    clickAt(QPoint(350, 220));
    check();
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), bothRight);

    // y = x + 2 goes through 300/170, but not through the older 350/220.
    makeGraphTask(1, 2);
    QCOMPARE(graphWindow()->clickCount(), 0);
    clickAt(QPoint(300, 170));
    QCOMPARE(graphWindow()->clickCount(), 1);
    check();
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), QStringLiteral("Der 1. Punkt ist richtig und der 2. Punkt ist falsch"));
    // The counts carry on from the first round: 2 + 1 right answers and 0 + 1 wrong.
    QCOMPARE(scoreCell(1, 1), QStringLiteral("3"));
    QCOMPARE(scoreCell(2, 1), QStringLiteral("1"));
    // A task does not reset the count of the unfinished pair.
    makeGraphTask(0, 0);
    QCOMPARE(graphWindow()->clickCount(), 1);
}

void GraphWindowTest::clicksBeyondTheSecondStoreNothing()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);
    // The same window in two-point mode, the task kept: clicks are marked, never paired.
    openInTwoPointMode();
    clickAt(QPoint(300, 70));
    clickAt(QPoint(350, 220));
    clickAt(QPoint(100, 100));
    clickAt(QPoint(500, 500));
    // In this mode the count is not set back after two clicks. The last click is still recorded
    // each time, but clicks three and four do not replace the two stored points.
    QCOMPARE(graphWindow()->clickCount(), 4);
    QCOMPARE(graphWindow()->lastClick().x(), 500);
    QCOMPARE(graphWindow()->lastClick().y(), 500);
    QVERIFY(markedAt(QPoint(100, 100)));
    QVERIFY(markedAt(QPoint(500, 500)));
    // A line joining the first two clicks would run from 300/69 to 350/219 and pass this box near
    // 325/144.
    QCOMPARE(countOf(black, QRect(320, 135, 10, 15)), 0);

    // Back in the graph-drawing mode, the check judges the first two clicks.
    openInGraphDrawingMode();
    // The button is shown by hand and not through a new task, so that the task and the points from
    // before are the ones judged.
    graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->setVisible(true);
    check();
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), bothRight);
}

// The second point of each row lies close beside the line. For the steep lines it is only 2
// columns away, which catches a line that is drawn too thick or slightly shifted.
void GraphWindowTest::equationTaskDrawsTheLine_data()
{
    QTest::addColumn<qint32>("slope");
    QTest::addColumn<qint32>("intercept");
    QTest::addColumn<QPoint>("onTheLine");
    QTest::addColumn<QPoint>("besideTheLine");
    // Column 310 is x = 0.2, where 2x - 1 is -0.6 and the row is 270 + 30 = 300.
    QTest::addRow("2x - 1") << 2 << -1 << QPoint(310, 300) << QPoint(310, 290);
    QTest::addRow("horizontal at 3") << 0 << 3 << QPoint(75, 120) << QPoint(75, 110);
    QTest::addRow("-5x + 5") << -5 << 5 << QPoint(310, 70) << QPoint(312, 70);
    QTest::addRow("steepest, 5x + 5") << 5 << 5 << QPoint(260, 220) << QPoint(262, 220);
}

void GraphWindowTest::equationTaskDrawsTheLine()
{
    QFETCH(qint32, slope);
    QFETCH(qint32, intercept);
    QFETCH(QPoint, onTheLine);
    QFETCH(QPoint, besideTheLine);
    // The tick stays fixed as long as this object lives, so it is created before the click on the
    // new-task button, whose handler seeds from it.
    const FixedTick tick(tickForEquationTask(slope, intercept));
    openInEquationMode();
    showForm();
    // The fields are filled beforehand, so finding them empty later shows that the new task
    // cleared them.
    graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit"))->setText(QStringLiteral("9"));
    graphWindow()->findChild<QLineEdit*>(QStringLiteral("interceptEdit"))->setText(QStringLiteral("9"));
    QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);

    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), QStringLiteral("Gebe die Zuordnungsvorschrift der Funktion an"));
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("functionLabel"))->text(), equationFrame);
    QVERIFY(graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit"))->text().isEmpty());
    QVERIFY(graphWindow()->findChild<QLineEdit*>(QStringLiteral("interceptEdit"))->text().isEmpty());
    QVERIFY(graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
    QCOMPARE(pixel(onTheLine.x(), onTheLine.y()), black);
    QVERIFY(pixel(besideTheLine.x(), besideTheLine.y()) != black);
    QCOMPARE(pixel(100, 20), red);
    QCOMPARE(graphWindow()->canvas().brushColor(), buttonFace());
}

// Intercept 0 is chosen for its many spellings: \"+0\", \"-0\" and \"00\" all have the right value
// and all count as wrong.
void GraphWindowTest::equationAnswersAreComparedExactly_data()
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

void GraphWindowTest::equationAnswersAreComparedExactly()
{
    QFETCH(QString, slope);
    QFETCH(QString, intercept);
    QFETCH(QString, verdict);
    QFETCH(QString, right);
    QFETCH(QString, wrong);
    const FixedTick tick(tickForEquationTask(-3, 0));
    openInEquationMode();
    showForm();
    QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    // Typed key by key, so that blanks and signs have to pass through the field as they would from
    // a user.
    QTest::keyClicks(graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit")), slope);
    QTest::keyClicks(graphWindow()->findChild<QLineEdit*>(QStringLiteral("interceptEdit")), intercept);
    check();

    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), verdict);
    QVERIFY(!graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
    // The equation exercise counts in column 2. The last two comparisons make sure that nothing
    // lands in the column for clicked points.
    QCOMPARE(scoreCell(1, 2), right);
    QCOMPARE(scoreCell(2, 2), wrong);
    QCOMPARE(scoreCell(4, 2), right);
    QCOMPARE(scoreCell(1, 1), QStringLiteral("0"));
    QCOMPARE(scoreCell(2, 1), QStringLiteral("0"));
}

// A graph task is made first, so there is a caption, a message and a task that the two-point mode
// could wrongly change or judge.
void GraphWindowTest::twoPointModeClearsAndJudgesNothing()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);
    const QString verdictBefore = graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();

    openInTwoPointMode();
    const FixedTick tick(99);
    QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    QVERIFY(graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
    // Hidden since the graph-drawing mode, and filled all the same.
    QVERIFY(!graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit"))->isVisible());
    QCOMPARE(graphWindow()->findChild<QLineEdit*>(QStringLiteral("slopeEdit"))->text(), quimbel::integerText(numberForEdit1AfterSeeding(99)));
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("functionLabel"))->text(), QStringLiteral("y(x) = -3x + 4"));
    // Every pixel of the canvas has the background colour, so the new task here wipes the
    // coordinate system and draws no other.
    QCOMPARE(countOf(buttonFace(), QRect(0, 0, 980, 635)), 980 * 635);

    clickAt(QPoint(200, 200));
    clickAt(QPoint(260, 230));
    clickAt(QPoint(320, 260));
    QVERIFY(markedAt(QPoint(260, 230)));
    // A line joining the first two clicks would run from 200/199 to 260/229 and pass through
    // 230/214.
    QCOMPARE(pixel(230, 214), buttonFace());
    check();
    QVERIFY(!graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
    // The check hides its button but leaves the message and the scores alone, and no green graph
    // appears.
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), verdictBefore);
    QCOMPARE(scoreCell(1, 1), QStringLiteral("0"));
    QCOMPARE(scoreCell(2, 1), QStringLiteral("0"));
    QCOMPARE(countOf(green, QRect(0, 0, 980, 635)), 0);
}

// The clear button wipes only the drawing. The task, the stored points and the message stay, so a
// check afterwards still has something to judge.
void GraphWindowTest::clearingKeepsTaskAndPoints()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);
    clickAt(QPoint(300, 70));
    clickAt(QPoint(350, 220));
    QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("clearButton")), Qt::LeftButton);

    QCOMPARE(countOf(buttonFace(), QRect(0, 0, 980, 635)), 980 * 635);
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("functionLabel"))->text(), QStringLiteral("y(x) = -3x + 4"));
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), QStringLiteral("Klicke zwei Punkte auf der Geraden an"));
    QCOMPARE(graphWindow()->clickCount(), 0);
    QCOMPARE(graphWindow()->lastClick().x(), 350);
    QCOMPARE(graphWindow()->lastClick().y(), 220);
    QVERIFY(graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());

    // This starts a new pair and replaces the first point. At x = 2 the graph is in row 370, 30
    // pixels above the click, so the first point is wrong while the second, still 350/220, is
    // right.
    clickAt(QPoint(400, 400));
    QVERIFY(markedAt(QPoint(400, 400)));
    check();
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), QStringLiteral("Der 1. Punkt ist falsch und 2. Punkt ist richtig"));
    QCOMPARE(pixel(325, 145), green);
}

void GraphWindowTest::drawingSurvivesRepaints()
{
    openInGraphDrawingMode();
    showForm();
    makeGraphTask(-3, 4);
    clickAt(QPoint(300, 70));
    graphWindow()->repaint();
    // The strip ends above the panel, which starts at row 552, so that no control covers the
    // drawing. Two QImages with different formats are never equal, hence the conversion before the
    // comparison.
    const QImage shown = graphWindow()->grab(QRect(0, 0, 980, 550)).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, graphWindow()->canvas().image().copy(0, 0, 980, 550));
    QCOMPARE(shown.pixelColor(100, 20), red);
    QVERIFY(markedAt(QPoint(300, 70)));

    // The green graph ends at the drawing area's edge (row 549 near column 460); it would run
    // on through 475/595 under the panel and show again below it.
    clickAt(QPoint(350, 220));
    check();
    // Row 549 is y = -5.58, which -3x + 4 reaches at about x = 3.19, near column 460.
    QVERIFY(countOf(green, QRect(455, 549, 10, 1)) > 0);
    QCOMPARE(pixel(475, 595), buttonFace());
    // This picture shows the window as the user sees it, with the panel and the few rows below it,
    // whereas the checks before it read the canvas.
    const QImage belowArea = graphWindow()->grab(QRect(0, 550, 980, 85)).toImage();
    for (int y = 0; y < belowArea.height(); ++y)
        for (int x = 0; x < belowArea.width(); ++x)
            QVERIFY(belowArea.pixelColor(x, y) != green);
}

void GraphWindowTest::graphLinesEndAtTheDrawingArea_data()
{
    QTest::addColumn<bool>("equationMode");
    QTest::addColumn<qint32>("slope");
    QTest::addColumn<qint32>("intercept");
    QTest::addColumn<QColor>("colour");
    // The rows in graph-drawing mode must keep to slopes and intercepts from -5 to 4, because
    // makeGraphTask finds no seed for a 5. The equation rows may use 5.
    QTest::addRow("green graph, -3x + 4") << false << -3 << 4 << green;
    QTest::addRow("green graph, 4x - 5") << false << 4 << -5 << green;
    QTest::addRow("drawn line, 5x + 5") << true << 5 << 5 << black;
    QTest::addRow("drawn line, -5x - 5") << true << -5 << -5 << black;
}

void GraphWindowTest::graphLinesEndAtTheDrawingArea()
{
    QFETCH(bool, equationMode);
    QFETCH(qint32, slope);
    QFETCH(qint32, intercept);
    QFETCH(QColor, colour);
    // Created for both modes, though only the equation mode takes its task from the tick. The
    // search also moves the shared generator on, which does no harm as makeGraphTask seeds it
    // again.
    const FixedTick tick(tickForEquationTask(slope, intercept));
    if (equationMode) {
        openInEquationMode();
        showForm();
        QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    } else {
        openInGraphDrawingMode();
        showForm();
        makeGraphTask(slope, intercept);
        // The point 300/270 lies on neither graph, being 200 and 250 pixels off. The green graph
        // is drawn after a wrong verdict too, so the points do not matter here.
        clickAt(QPoint(300, 270));
        clickAt(QPoint(300, 270));
        check();
    }
    // The line reaches the area's bottom edge and nothing of it lies outside the area.
    const QRect area(0, 0, 600, 550);
    QVERIFY(countOf(colour, QRect(50, 549, 501, 1)) > 0);
    const QImage& image = graphWindow()->canvas().image();
    // Looks at the whole canvas, including the part that the panel covers on the screen, where a
    // line running too far would otherwise go unnoticed.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!area.contains(x, y) && image.pixelColor(x, y) == colour)
                QFAIL(qPrintable(QStringLiteral("line at %1, %2").arg(x).arg(y)));
}

void GraphWindowTest::fullRoundInAModalShowing()
{
    openInGraphDrawingMode();
    showForm();
    // Makes a drawing and hides the window before the modal opening, so that the plain pixel
    // checked inside shows that exec() wiped it too. The mode set by the menu item is kept
    // meanwhile.
    makeGraphTask(2, 1);
    graphWindow()->hide();

    const QDialog* shown = nullptr;
    // exec() does not return while the dialog is open, so the round is played by the second
    // function, which runs inside the modal loop. The dialog it is given is remembered and
    // compared afterwards.
    const bool opened = quimbel::test::runInModal([] { graphWindow()->exec(); }, [&](QDialog* dialog) {
        shown = dialog;
        QCOMPARE(pixel(10, 10), buttonFace());
        makeGraphTask(2, 1);
        // The task is y = 2x + 1, which passes through 0/1 at pixel 300/220 and 1/3 at pixel
        // 350/120.
        clickAt(QPoint(300, 220));
        clickAt(QPoint(350, 120));
        check();
        QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), bothRight);
    });
    QVERIFY(opened);
    QCOMPARE(shown, graphWindow());
    QVERIFY(!graphWindow()->isVisible());
    // Read after the window has closed, so the scores are known to outlast the modal round.
    QCOMPARE(scoreCell(1, 1), QStringLiteral("2"));
    QCOMPARE(scoreCell(4, 1), QStringLiteral("2"));
}

QTEST_MAIN(GraphWindowTest)
#include "tst_graphwindow.moc"
