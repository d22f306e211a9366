// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawingarea.h"
#include "graphtaskseed.h"
#include "screenreader.h"
#include "trainer.h"
#include "mainwindow.h"
#include "graphwindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quimbel::test;

using quimbel::test::FixedTick;
using quimbel::test::scoreCell;

namespace {

// Checks that the graph window's drawing can be worked with the keyboard just as with the mouse.
// init() starts a Trainer, openFocused() opens a task through its menu action and tabs to the
// DrawingArea, and pressArrows() moves its cross. The central test has placeTwoPoints() play the
// same round once by keys and once by mouse and compares the two Outcomes down to the pixels.
// Other tests cover the tab order, the painting of the cross, mouse presses and the events for
// screen readers. cleanup() ends the Trainer and fails the test if errors were reported.
const QColor crossColour(0, 0, 255);

// Looked up anew on each call instead of being kept, because a test may replace the Trainer, and
// with it the windows, halfway through.
DrawingArea* drawing()
{
    return graphWindow()->findChild<DrawingArea*>(QStringLiteral("drawingArea"));
}

// "R" moves right, "r" one pixel right (with Shift); likewise L, U, D.
void pressArrows(const QString& keys)
{
    // The case of the letter decides about Shift and its upper-case form about the direction.
    // Other characters are skipped. Each press goes to whatever has the focus at that moment, so
    // the drawing must be focused beforehand.
    for (QChar key : keys) {
        const Qt::KeyboardModifiers shift = key.isLower() ? Qt::ShiftModifier : Qt::NoModifier;
        switch (key.toUpper().toLatin1()) {
        case 'R':
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, shift);
            break;
        case 'L':
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, shift);
            break;
        case 'U':
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, shift);
            break;
        case 'D':
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, shift);
            break;
        default:
            break;
        }
    }
}

// At namespace scope because the handler below is a plain function with no object to write to. It
// keeps its content between tests, so a test has to clear it before listening.
std::vector<QAccessible::Event> descriptionEvents;

void recordDescriptionEvents(QAccessibleEvent* event)
{
    // Other widgets and other kinds of event are filtered out, so the size of the list is the
    // number of description changes of the drawing.
    if (event->object() == drawing() && event->type() == QAccessible::DescriptionChanged)
        descriptionEvents.push_back(event->type());
}

// What a round of placing points leaves behind, to compare keyboard with mouse.
struct Outcome {
    // Held by value like the other fields, so an Outcome stays usable after the Trainer and its
    // windows are gone.
    QImage drawing;
    QPoint lastClick;
    int clickCount;
    QString verdict;
    QString right;
    QString wrong;
};

} // namespace

class DrawingAreaTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reachedWithTabAfterTheDesignedControls();
    void crossMovesByGridStepsAndPixels_data();
    void crossMovesByGridStepsAndPixels();
    void placingIsALeftClickAtTheCross_data();
    void placingIsALeftClickAtTheCross();
    void crossAndFrameLieOverTheDrawingOnly();
    void mousePressesGoToTheWindow();
    void aMovedCrossIsReported();

private:
    void openFocused(QAction* item);
    Outcome placeTwoPoints(QAction* item, bool byKeyboard, int placeKey);
    // Owns the running application under test; resetting it takes the windows down.
    std::unique_ptr<quimbel::test::Trainer> trainer_;
};

void DrawingAreaTest::init()
{
    trainer_ = std::make_unique<quimbel::test::Trainer>();
}

void DrawingAreaTest::cleanup()
{
    // The texts are copied first because they go with the Trainer. The check comes last because a
    // failing QVERIFY2 returns at once, and the Trainer has to be gone by then.
    const QStringList reported = trainer_->errors.texts;
    trainer_.reset();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

void DrawingAreaTest::openFocused(QAction* item)
{
    trainer_->open(item, graphWindow());
    graphWindow()->activateWindow();
    // Key presses depend on the focus, and focusWidget() names a widget only in an active window,
    // so activation is awaited here.
    QVERIFY(QTest::qWaitForWindowActive(graphWindow()));
    // The close button stands directly before the drawing in the focus chain, so one Tab from it
    // must arrive there.
    graphWindow()->findChild<QPushButton*>(QStringLiteral("closeButton"))->setFocus();
    QTest::keyClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), drawing());
}

void DrawingAreaTest::reachedWithTabAfterTheDesignedControls()
{
    QVERIFY(drawing());
    QCOMPARE(drawing()->parentWidget(), graphWindow());
    QCOMPARE(drawing()->geometry(), QRect(0, 0, 600, 550));
    // TabFocus means that Tab reaches the drawing but a click does not focus it.
    QCOMPARE(drawing()->focusPolicy(), Qt::TabFocus);
    QCOMPARE(graphWindow()->findChild<QPushButton*>(QStringLiteral("closeButton"))->nextInFocusChain(), drawing());
    openFocused(mainWindow()->findChild<QAction*>(QStringLiteral("graphDrawingItem")));
    QTest::keyClick(drawing(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), graphWindow()->findChild<QPushButton*>(QStringLiteral("clearButton")));
}

void DrawingAreaTest::crossMovesByGridStepsAndPixels_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QPoint>("cross");
    QTest::addColumn<QString>("description");
    // The origin is at 300/270 with 50 px per unit. A plain arrow moves 25 px, half a unit, and
    // one with Shift moves 1 px, which is 0.02 units. So "RRU" ends at 300 + 50 and 270 - 25.
    QTest::addRow("starts at the origin") << "" << QPoint(300, 270) << "Punkt bei x = 0, y = 0";
    QTest::addRow("half units") << "RRU" << QPoint(350, 245) << "Punkt bei x = 1, y = 0,5";
    QTest::addRow("negative halves") << "LLLD" << QPoint(225, 295) << "Punkt bei x = -1,5, y = -0,5";
    QTest::addRow("pixels with Shift") << "ruu" << QPoint(301, 268) << "Punkt bei x = 0,02, y = 0,04";
    // Four steps up reach row 170 and two pixels down row 172: (270 - 172) / 50 = 1.96.
    QTest::addRow("grid and pixels") << "RRRRUUUUdd" << QPoint(400, 172) << "Punkt bei x = 2, y = 1,96";
    // At the edge the cross keeps to the last half unit inside the drawing, so the arrows
    // lead back along the grid.
    QTest::addRow("kept at the top left") << QString(20, QLatin1Char('L')) + QString(20, QLatin1Char('U'))
                                          << QPoint(0, 20) << "Punkt bei x = -6, y = 5";
    // The drawing ends at column 599 and row 549. Eleven steps reach 575 and 545; a twelfth would
    // give 600 and 570, both outside, so the remaining presses change nothing.
    QTest::addRow("kept at the bottom right") << QString(20, QLatin1Char('R')) + QString(20, QLatin1Char('D'))
                                              << QPoint(575, 545) << "Punkt bei x = 5,5, y = -5,5";
    // Eleven presses reach 575 and two have no effect. The step back must lead to 550 at once,
    // without first using up the surplus presses.
    QTest::addRow("back from the right edge") << QString(13, QLatin1Char('R')) + QStringLiteral("L")
                                              << QPoint(550, 270) << "Punkt bei x = 5, y = 0";
    QTest::addRow("back from the bottom edge") << QString(12, QLatin1Char('D')) + QStringLiteral("U")
                                               << QPoint(300, 520) << "Punkt bei x = 0, y = -5";
    // After pixel steps, an arrow goes to the next grid line that way.
    QTest::addRow("pixels, then right") << "rrrR" << QPoint(325, 270) << "Punkt bei x = 0,5, y = 0";
    QTest::addRow("pixels, then left") << "rrrL" << QPoint(300, 270) << "Punkt bei x = 0, y = 0";
    // Two pixels up give row 268, the arrow goes on to 245, one pixel down gives 246, and the last
    // arrow returns to 270.
    QTest::addRow("pixels, then up and down") << "uuUdD" << QPoint(300, 270) << "Punkt bei x = 0, y = 0";
    // The pixel steps go past the last grid line to 580. No further line lies inside, so the arrow
    // to the right brings the cross back to 575.
    QTest::addRow("pixels at the edge, then right") << QString(12, QLatin1Char('R')) + QStringLiteral("rrrrrR")
                                                    << QPoint(575, 270) << "Punkt bei x = 5,5, y = 0";
}

void DrawingAreaTest::crossMovesByGridStepsAndPixels()
{
    QFETCH(QString, keys);
    QFETCH(QPoint, cross);
    QFETCH(QString, description);
    openFocused(mainWindow()->findChild<QAction*>(QStringLiteral("graphDrawingItem")));
    pressArrows(keys);
    QCOMPARE(drawing()->cross(), cross);
    QCOMPARE(QAccessible::queryAccessibleInterface(drawing())->text(QAccessible::Description), description);
    QCOMPARE(QAccessible::queryAccessibleInterface(drawing())->text(QAccessible::Name), QStringLiteral("Koordinatensystem"));
    // Moving places nothing.
    QCOMPARE(graphWindow()->clickCount(), 0);
}

// Plays one round and returns what it left. placeKey matters for the keyboard round alone; the
// mouse round clicks the same two points on the window itself.
Outcome DrawingAreaTest::placeTwoPoints(QAction* item, bool byKeyboard, int placeKey)
{
    // The graph-drawing task is y = -3x + 4: 350/220 (x = 1, y = 1) lies on it, 375/170
    // (x = 1.5, y = 2) two and a half units above it. The cross starts at the origin.
    const QPoint onGraph(350, 220);
    const QPoint offGraph(375, 170);
    openFocused(item);
    // The caption of the button tells the graph-drawing task from the others. seedForGraphTask()
    // uses up draws while searching, so the generator is seeded once more with its result, right
    // before the click that sets the task.
    if (graphWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton"))->text() == QStringLiteral("Neue &Funktion"))
        quimbel::seedSharedGeneratorWith(quimbel::test::seedForGraphTask(-3, 4));
    QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    if (byKeyboard) {
        // Clicking the button may have taken the focus, and pressArrows() types into the focused
        // widget.
        drawing()->setFocus();
        // Two steps right and two up lead from 300/270 to 350/220, which is onGraph; "RUU" then
        // leads on to 375/170, which is offGraph.
        pressArrows(QStringLiteral("RRUU"));
        QTest::keyClick(drawing(), Qt::Key(placeKey));
        pressArrows(QStringLiteral("RUU"));
        QTest::keyClick(drawing(), Qt::Key(placeKey));
    } else {
        QTest::mouseClick(graphWindow(), Qt::LeftButton, {}, onGraph);
        QTest::mouseClick(graphWindow(), Qt::LeftButton, {}, offGraph);
    }
    // Tasks without a visible check button are left as they stand after the second point.
    if (graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible())
        QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);
    return {graphWindow()->canvas().image(), graphWindow()->lastClick(), graphWindow()->clickCount(), graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), scoreCell(1, 1), scoreCell(2, 1)};
}

void DrawingAreaTest::placingIsALeftClickAtTheCross_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("placeKey");
    for (const char* item : {"graphDrawingItem", "functionEquationItem", "twoPointsItem"}) {
        // The key travels as an int because the column has that type; placeTwoPoints() turns it
        // back into a Qt::Key.
        QTest::addRow("%s Return", item) << item << int(Qt::Key_Return);
        QTest::addRow("%s Enter", item) << item << int(Qt::Key_Enter);
        QTest::addRow("%s Space", item) << item << int(Qt::Key_Space);
    }
}

void DrawingAreaTest::placingIsALeftClickAtTheCross()
{
    QFETCH(QString, item);
    QFETCH(int, placeKey);
    // The equation task seeds from the tick count.
    const FixedTick tick(2024);
    const Outcome byKeys = placeTwoPoints(mainWindow()->findChild<QAction*>(item), true, placeKey);
    QCOMPARE(drawing()->cross(), QPoint(375, 170));

    // The windows of one run go before the next run creates its own.
    QVERIFY(trainer_->errors.texts.isEmpty());
    // Assigning alone would build the new Trainer while the old one still exists, so the old one
    // is released first.
    trainer_.reset();
    trainer_ = std::make_unique<quimbel::test::Trainer>();
    const Outcome byMouse = placeTwoPoints(mainWindow()->findChild<QAction*>(item), false, placeKey);

    QCOMPARE(byKeys.lastClick, QPoint(375, 170));
    QCOMPARE(byKeys.lastClick, byMouse.lastClick);
    QCOMPARE(byKeys.clickCount, byMouse.clickCount);
    QCOMPARE(byKeys.verdict, byMouse.verdict);
    QCOMPARE(byKeys.right, byMouse.right);
    QCOMPARE(byKeys.wrong, byMouse.wrong);
    // Same marks, same joining line, same green graph: the very same pixels.
    QVERIFY(byKeys.drawing == byMouse.drawing);
    // Here the task is known from the seed, so the verdict can be compared with a fixed text and
    // not just between the two rounds.
    if (item == QLatin1String("graphDrawingItem"))
        QCOMPARE(byKeys.verdict, QStringLiteral("Der 1. Punkt ist richtig und der 2. Punkt ist falsch"));
}

void DrawingAreaTest::crossAndFrameLieOverTheDrawingOnly()
{
    openFocused(mainWindow()->findChild<QAction*>(QStringLiteral("graphDrawingItem")));
    quimbel::seedSharedGeneratorWith(quimbel::test::seedForGraphTask(2, 1));
    QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    drawing()->setFocus();
    // Taken after the task is set, so a later difference could only come from moving or painting
    // the cross.
    const QImage before = graphWindow()->canvas().image();
    pressArrows(QStringLiteral("RRRUUU"));
    const QPoint cross = drawing()->cross();
    QCOMPARE(cross, QPoint(375, 195));
    QCOMPARE(graphWindow()->canvas().image(), before);

    // grab() renders the window with its children, so the cross shows here although the canvas
    // image does not contain it.
    const QImage focused = graphWindow()->grab().toImage();
    const qreal ratio = focused.devicePixelRatio();
    // Positions are logical but the grabbed image has device pixels, hence the factor. Four pixels
    // off the centre lie on the arms of the cross.
    QCOMPARE(focused.pixelColor((cross + QPoint(4, 0)) * ratio), crossColour);
    QCOMPARE(focused.pixelColor((cross + QPoint(0, -4)) * ratio), crossColour);
    graphWindow()->findChild<QPushButton*>(QStringLiteral("clearButton"))->setFocus();
    const QImage unfocused = graphWindow()->grab().toImage();
    // With the focus elsewhere the cross must no longer be painted, while its position stays the
    // same.
    QVERIFY(unfocused.pixelColor((cross + QPoint(4, 0)) * ratio) != crossColour);
    QCOMPARE(graphWindow()->canvas().image(), before);
}

void DrawingAreaTest::mousePressesGoToTheWindow()
{
    trainer_->open(mainWindow()->findChild<QAction*>(QStringLiteral("twoPointsItem")), graphWindow());
    // The window system hands a press to the widget under the pointer: none but the window.
    for (const QPoint at : {QPoint(0, 0), QPoint(300, 270), QPoint(599, 549)})
        QCOMPARE(graphWindow()->childAt(at), nullptr);
    QTest::mouseClick(graphWindow(), Qt::RightButton, {}, QPoint(120, 130));
    QCOMPARE(graphWindow()->clickCount(), 1);
    QCOMPARE(graphWindow()->lastClick().x(), 120);
    QCOMPARE(graphWindow()->lastClick().y(), 130);
    // A click gives the drawing no focus and leaves the cross where it was.
    QVERIFY(!drawing()->hasFocus());
    QCOMPARE(drawing()->cross(), QPoint(300, 270));
}

void DrawingAreaTest::aMovedCrossIsReported()
{
    openFocused(mainWindow()->findChild<QAction*>(QStringLiteral("functionEquationItem")));
    QVERIFY(quimbel::test::listenAsScreenReader(recordDescriptionEvents));
    // Opening and focusing came before; from here on, the list is to hold just the two moves.
    descriptionEvents.clear();
    pressArrows(QStringLiteral("R"));
    pressArrows(QStringLiteral("d"));
    // Listening ends before the description is queried, so the query cannot add to the events. The
    // moves lead to 325/271: 25 / 50 = 0.5 and -1 / 50 = -0.02.
    quimbel::test::stopListening();
    // What a screen reader reads at the cross.
    QCOMPARE(QAccessible::queryAccessibleInterface(drawing())->text(QAccessible::Description),
             QStringLiteral("Punkt bei x = 0,5, y = -0,02"));
    // One event per move, whether by a grid step or a pixel. QCOMPARE wants the same type on both
    // sides, hence std::size_t.
    QCOMPARE(descriptionEvents.size(), std::size_t{2});
}

QTEST_MAIN(DrawingAreaTest)
#include "tst_drawingarea.moc"
