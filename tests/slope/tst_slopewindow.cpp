// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scoreboardwindow.h"
#include "generator.h"
#include "slopetask.h"
#include "trainer.h"
#include "mainwindow.h"
#include "slopewindow.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>
#include <utility>

using namespace quimbel::test;

using quimbel::test::drawnAfterSeeding;
using quimbel::test::FixedTick;

namespace {

const QString slopeInstruction = QStringLiteral(
    "Rechne den Wert m aus! In den Berechnungsfeldern den Zaehler- und Nennerwert eintragen! (Bruch als 0.25 oder 1/4)");
// The leading blanks are part of the caption: 14 blanks and 85 characters of text make the 99 that
// the intercept test checks.
const QString interceptInstruction = QString(14, QLatin1Char(' '))
    + QStringLiteral("Berechne den Wert des y-Achsenabschnittes! Ansatz und Rechnung werden nicht geprueft.");

// The order matters: the answer, the numerator and the denominator come first, and the clearing
// test skips exactly these three with mid(3). Fields are found by object name, and a name that no
// longer exists yields a null pointer that the callers would dereference.
QList<QLineEdit*> allEdits(SlopeWindow* window)
{
    return {window->findChild<QLineEdit*>(QStringLiteral("answerEdit")), window->findChild<QLineEdit*>(QStringLiteral("slopeNumerator")), window->findChild<QLineEdit*>(QStringLiteral("slopeDenominator")), window->findChild<QLineEdit*>(QStringLiteral("firstLineLeft")),
            window->findChild<QLineEdit*>(QStringLiteral("firstLineRight")), window->findChild<QLineEdit*>(QStringLiteral("firstLineStep")), window->findChild<QLineEdit*>(QStringLiteral("secondLineLeft")), window->findChild<QLineEdit*>(QStringLiteral("secondLineRight"))};
}

// The first task after a seeding, drawn by the real draw, and how many draws it took.
struct FirstTask {
    quimbel::PointPair pair;
    // Four for a task without a repeat, one more for each rejected Q.x.
    int draws = 0;
};
// Runs the same drawPointPair and randomBelow as the program, wrapped in a counting lambda, so
// tests can predict a task from a seed instead of hard-coding points that depend on the generator.
FirstTask firstTaskAfter(quint32 seed)
{
    return drawnAfterSeeding(seed, [] {
        FirstTask task;
        task.pair = quimbel::drawPointPair([&task](qint32 n) {
            ++task.draws;
            return quimbel::randomBelow(n);
        });
        return task;
    });
}

// Gives each field its own object name as text. It is never empty and differs from field to field,
// so a later check can tell both a cleared field and an untouched one.
void fillEverything(SlopeWindow* window)
{
    for (QLineEdit* edit : allEdits(window))
        edit->setText(edit->objectName());
}

// A tick whose first task needs at least one repeat of Q.x.
quint32 tickWithRepeatedQx()
{
    // Four draws make a task without a repeat.
    for (quint32 tick = 1;; ++tick)
        if (firstTaskAfter(tick).draws > 4)
            return tick;
}

} // namespace

// Drives the real window through its menu items and buttons. Tests that need a known task fix the
// tick, open the mode, reseed the shared generator and then click, while the same seed gives the
// expected result apart from the window.
class SlopeWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutAsDesigned_data();
    void layoutAsDesigned();
    void designCaptionsAndTabOrder();
    void closeButtonHidesTheWindow();
    void creationSeedsTheGenerator();
    void newPointsInSlopeMode();
    void newPointsRepeatsQxAndUsesOneDrawPerRepeat();
    void newPointsInInterceptModeShowsReducedSlope_data();
    void newPointsInInterceptModeShowsReducedSlope();
    void newPointsInInterceptModeShowsNegativeZero();
    void newPointsStayInTheirRanges();
    void answerFieldStaysClearOfTheSlope();
    void answerFieldTakesClicksWhereTheInstructionRunsUnderIt();
    void newPointsWithoutAModeDrawNothing();
    void clearingAnswersLeavesWorkingRows();
    void helpShowsThePicture();

private:
    // The slope mode and the intercept mode, each set by its menu item.
    void prepareSlopeMode(SlopeWindow* form) { trainer->open(mainWindow()->findChild<QAction*>(QStringLiteral("slopeItem")), form); }
    void prepareInterceptMode(SlopeWindow* form) { trainer->open(mainWindow()->findChild<QAction*>(QStringLiteral("interceptItem")), form); }

    // Owned per test run: built in init() and destroyed in cleanup(), so state does not carry over
    // from one data row to the next.
    std::unique_ptr<quimbel::test::Trainer> trainer;
    // Not owned; it is fetched after the trainer is built and dropped before the trainer goes.
    SlopeWindow* window = nullptr;
};

// QTest calls this before each test function and again before each data row. The trainer is
// created first, and the window is asked for only once it exists.
void SlopeWindowTest::init()
{
    trainer = std::make_unique<quimbel::test::Trainer>();
    window = slopeWindow();
}

void SlopeWindowTest::cleanup()
{
    window = nullptr;
    // Copied out because the recorder is a member of the trainer, which the next line destroys.
    const QStringList reported = trainer->errors.texts;
    trainer.reset();
    // Comes last because a failing QVERIFY2 returns from the function at once; placed earlier, it
    // would leave the trainer alive. Any recorded error text fails the test, even one that does
    // not look at errors itself.
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

void SlopeWindowTest::layoutAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");

    // Adds one row per control, named after the control itself, so a failure names the widget. The
    // geometry is relative to the named parent, not to the window.
    const auto control = [](const char* name, const char* parent, QRect geometry) {
        QTest::addRow("%s", name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << geometry;
    };
    control("pointPLabel", "SlopeWindow", QRect(192, 56, 73, 17));
    control("pointQLabel", "SlopeWindow", QRect(192, 109, 75, 17));
    control("quotientPanel", "SlopeWindow", QRect(128, 168, 203, 103));
    control("interceptPanel", "SlopeWindow", QRect(80, 175, 287, 96));
    control("helpPicture", "SlopeWindow", QRect(424, 8, 592, 376));
    control("controlPanel", "SlopeWindow", QRect(0, 392, 1016, 80));
    control("quotientCaption", "quotientPanel", QRect(40, 39, 40, 17));
    control("slopeNumerator", "quotientPanel", QRect(92, 12, 54, 23));
    control("fractionBar", "quotientPanel", QRect(91, 32, 82, 17));
    control("slopeDenominator", "quotientPanel", QRect(92, 57, 54, 23));
    control("firstLineLeft", "interceptPanel", QRect(15, 18, 94, 23));
    control("firstLineEquals", "interceptPanel", QRect(120, 24, 165, 17));
    control("firstLineRight", "interceptPanel", QRect(135, 20, 40, 23));
    control("firstLineStep", "interceptPanel", QRect(224, 20, 56, 23));
    control("secondLineLeft", "interceptPanel", QRect(47, 52, 62, 23));
    control("secondLineEquals", "interceptPanel", QRect(120, 60, 11, 17));
    control("secondLineRight", "interceptPanel", QRect(135, 54, 80, 23));
    control("answerCaption", "controlPanel", QRect(8, 19, 35, 17));
    control("answerEdit", "controlPanel", QRect(48, 15, 59, 23));
    // For a captioned label such as this one only the position (135, 19) is compared; the size in
    // the row is not used.
    control("messageLabel", "controlPanel", QRect(135, 19, 3, 16));
    control("clearButton", "controlPanel", QRect(8, 48, 223, 25));
    control("checkButton", "controlPanel", QRect(240, 48, 75, 25));
    control("newTaskButton", "controlPanel", QRect(320, 48, 112, 25));
    control("helpButton", "controlPanel", QRect(784, 48, 75, 25));
    control("closeButton", "controlPanel", QRect(897, 43, 104, 30));
}

void SlopeWindowTest::layoutAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QCOMPARE(window->size(), QSize(1024, 480));
    auto* widget = window->findChild<QWidget*>(name);
    QVERIFY(widget);
    // The parent is checked before the position because the coordinates mean nothing in another
    // parent: (8, 19) in the control panel is a different place from (8, 19) in the window.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // Captioned labels fit their text, so only their place is fixed.
    if (qobject_cast<QLabel*>(widget) && name != QStringLiteral("helpPicture"))
        QCOMPARE(widget->pos(), geometry.topLeft());
    else
        QCOMPARE(widget->geometry(), geometry);
    // In a Qt dialog, Enter typed in a field can press a default or auto-default button. No button
    // here may take that role.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
}

// Checks the state before any mode is set: placeholder captions without coordinates and an empty
// message. Opening a mode and drawing a task replace several of these texts, so this test opens
// neither.
void SlopeWindowTest::designCaptionsAndTabOrder()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Form5"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("pointPLabel"))->text(), QStringLiteral("P (    |    )"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("pointQLabel"))->text(), QStringLiteral("Q (    |    )"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("quotientCaption"))->text(), QStringLiteral("m =  "));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("fractionBar"))->text(), QString(9, QLatin1Char('_')));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("firstLineEquals"))->text(), QLatin1Char('=') + QString(30, QLatin1Char(' ')) + QLatin1Char('|'));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("secondLineEquals"))->text(), QStringLiteral("="));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("answerCaption"))->text(), QStringLiteral("m = "));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), QString());
    QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("clearButton"))->text(), QStringLiteral("Alle Eingaben &löschen"));
    QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("checkButton"))->text(), QStringLiteral("&Prüfen"));
    QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("newTaskButton"))->text(), QStringLiteral("Neuer &Punkt"));
    QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("helpButton"))->text(), QStringLiteral("&Hilfe"));
    QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("closeButton"))->text(), QStringLiteral("&Schließen"));
    // The window is not shown yet, so isVisible() would be false; isVisibleTo() asks whether the
    // picture would appear along with the window.
    QVERIFY(window->findChild<QLabel*>(QStringLiteral("helpPicture"))->isVisibleTo(window));

    window->show();
    // Focus can only be read reliably once the window is active, so the focus check further down
    // depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The close icon and the help picture come with the first showing.
    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("closeButton"))->icon().isNull());
    QVERIFY(!window->findChild<QLabel*>(QStringLiteral("helpPicture"))->pixmap().isNull());
    QCOMPARE(QApplication::focusWidget(), window->findChild<QPushButton*>(QStringLiteral("clearButton")));
    QStringList chain;
    QWidget* next = window->findChild<QPushButton*>(QStringLiteral("clearButton"));
    // The focus chain is a ring through the window's widgets, so the walk ends when it is back at
    // the start. The do-while form records the starting button before the first comparison.
    do {
        // Labels, panels and other widgets that Tab does not stop at are also in the ring and are
        // left out.
        if (next->focusPolicy() & Qt::TabFocus)
            chain << next->objectName();
        next = next->nextInFocusChain();
    } while (next != window->findChild<QPushButton*>(QStringLiteral("clearButton")));
    // Tab order does not follow the layout: the left field of the first line is followed by the
    // step field, and its right field comes last.
    QCOMPARE(chain, QStringList({"clearButton", "checkButton", "newTaskButton", "answerEdit", "closeButton", "helpButton", "slopeNumerator", "slopeDenominator",
                                 "firstLineLeft", "firstLineStep", "secondLineLeft", "secondLineRight", "firstLineRight"}));
}

// The window is opened through the menu first, so the final check sees a change from shown to
// hidden.
void SlopeWindowTest::closeButtonHidesTheWindow()
{
    prepareSlopeMode(window);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

void SlopeWindowTest::creationSeedsTheGenerator()
{
    // The reference sequence is taken first, before the generator is put into a different state
    // below.
    const QList<qint32> expected = drawnAfterSeeding(4711, [] {
        QList<qint32> draws;
        for (int i = 0; i < 5; ++i)
            draws << quimbel::randomBelow(100);
        return draws;
    });
    FixedTick tick(4711);
    // Seeds with another value on purpose: if the constructor did not seed from the tick, the
    // numbers below would continue the sequence of seed 1 and miss the expected ones.
    quimbel::seedSharedGeneratorWith(1);
    // Constructed for its side effect on the shared generator; it is not shown.
    SlopeWindow created(nullptr);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(quimbel::randomBelow(100), expected[i]);
}

void SlopeWindowTest::newPointsInSlopeMode()
{
    FixedTick tick(20240);
    prepareSlopeMode(window);
    // Reseeded after the mode is open, so numbers used up by opening the window cannot shift the
    // task that the click draws.
    quimbel::seedSharedGenerator();
    // The fields must hold text beforehand, or the check for empty fields at the end would prove
    // nothing.
    fillEverything(window);
    // Worked out between the reseeding and the click, so the test relies on drawnAfterSeeding
    // leaving the shared generator at the start of the seed's sequence.
    const quimbel::PointPair task = firstTaskAfter(20240).pair;

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);

    QCOMPARE(window->task().P.x, task.P.x);
    QCOMPARE(window->task().P.y, task.P.y);
    QCOMPARE(window->task().Q.x, task.Q.x);
    QCOMPARE(window->task().Q.y, task.Q.y);
    // The captions are put together here by hand and not with pointCaption, so an error in that
    // function would not cancel itself out.
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("pointPLabel"))->text(), QStringLiteral("P( %1 | %2 )").arg(task.P.x).arg(task.P.y));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("pointQLabel"))->text(), QStringLiteral("Q( %1 | %2 )").arg(task.Q.x).arg(task.Q.y));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), slopeInstruction);
    // The spelling differs from the design caption "m = ": the mode sets its own text without
    // blanks.
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("answerCaption"))->text(), QStringLiteral("m="));
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
    for (QLineEdit* edit : allEdits(window))
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
}

// Checks the repeat of Q.x in the window itself. Equal points alone would not show how many
// numbers were used, so the number drawn after the task is compared as well.
void SlopeWindowTest::newPointsRepeatsQxAndUsesOneDrawPerRepeat()
{
    const quint32 seed = tickWithRepeatedQx();
    FixedTick tick(seed);
    prepareSlopeMode(window);
    quimbel::seedSharedGenerator();
    // Takes the task and the number right after it from the same seed. With one repeat the task
    // uses five draws, so nextDraw is the sixth.
    const auto [task, nextDraw] = drawnAfterSeeding(seed, [] {
        const quimbel::PointPair pair = quimbel::drawPointPair(quimbel::randomBelow);
        return std::pair{pair, quimbel::randomBelow(1000)};
    });

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);

    QCOMPARE(window->task().Q.x, task.Q.x);
    QCOMPARE(window->task().Q.y, task.Q.y);
    QVERIFY(window->task().Q.x != window->task().P.x);
    // Matches only if the click stopped at the same place in the sequence; an extra or a missing
    // draw would shift this number.
    QCOMPARE(quimbel::randomBelow(1000), nextDraw);
}

void SlopeWindowTest::newPointsInInterceptModeShowsReducedSlope_data()
{
    // Rise and run are the wanted slope in lowest terms with a positive run; the test looks for a
    // drawn task that has this slope.
    QTest::addColumn<int>("rise");
    QTest::addColumn<int>("run");
    QTest::addColumn<QString>("caption");

    QTest::addRow("fraction") << 1 << 2 << QStringLiteral("y(x) = 1/2 x +");
    QTest::addRow("negative fraction") << -2 << 3 << QStringLiteral("y(x) = -2/3 x +");
    QTest::addRow("whole") << 2 << 1 << QStringLiteral("y(x) = 2 x +");
    QTest::addRow("zero") << 0 << 1 << QStringLiteral("y(x) = 0 x +");
}

void SlopeWindowTest::newPointsInInterceptModeShowsReducedSlope()
{
    QFETCH(int, rise);
    QFETCH(int, run);
    QFETCH(QString, caption);
    // A tick whose first task has the wanted slope, with the differences not yet reduced
    // where possible; a zero slope reached from the right reads "-0".
    quint32 seed = 1;
    quimbel::PointPair task;
    // Tries seeds upwards from 1 until the first task fits. There is no upper limit, so a new row
    // needs a slope that the point ranges can produce.
    for (;; ++seed) {
        task = firstTaskAfter(seed).pair;
        const int dy = task.Q.y - task.P.y;
        const int dx = task.Q.x - task.P.x;
        // Cross-multiplying compares the slopes without division: for 1/2, a rise of 2 over a run
        // of 4 gives 2*2 == 1*4. Runs of 1 and -1 are passed over unless the slope is zero, so the
        // whole slope 2 is met as 4/2 or larger and really has to be reduced.
        if (dy * run == rise * dx && (rise != 0 || dx > 0) && (dx < -1 || dx > 1 || rise == 0))
            break;
    }
    FixedTick tick(seed);
    prepareInterceptMode(window);
    quimbel::seedSharedGenerator();
    // Any text will do; it must be gone after the new task, which the last check confirms.
    window->findChild<QLineEdit*>(QStringLiteral("firstLineLeft"))->setText(QStringLiteral("y = 2x + c"));

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);

    QCOMPARE(window->task().P.x, task.P.x);
    QCOMPARE(window->task().Q.y, task.Q.y);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("answerCaption"))->text(), caption);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), interceptInstruction);
    // Pins the length separately, so a change in the leading blanks is caught even if the constant
    // above is edited along with the window's text.
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("messageLabel"))->text().size(), 99);
    QVERIFY(window->findChild<QLineEdit*>(QStringLiteral("firstLineLeft"))->text().isEmpty());
}

void SlopeWindowTest::newPointsInInterceptModeShowsNegativeZero()
{
    quint32 seed = 1;
    while (true) {
        const quimbel::PointPair task = firstTaskAfter(seed).pair;
        // Equal heights with Q left of P: a rise of 0 over a negative run, the one case in which
        // the zero carries a minus sign.
        if (task.Q.y == task.P.y && task.Q.x < task.P.x)
            break;
        ++seed;
    }
    FixedTick tick(seed);
    prepareInterceptMode(window);
    quimbel::seedSharedGenerator();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("answerCaption"))->text(), QStringLiteral("y(x) = -0 x +"));
}

// The caption grows with the slope, as "y(x) = -8/9 x +" is longer than "y(x) = 2 x +", and the
// answer field has to move with it. Many random tasks are tried because the width depends on the
// text and the font.
void SlopeWindowTest::answerFieldStaysClearOfTheSlope()
{
    prepareInterceptMode(window);
    bool sawLongSlope = false;
    for (int i = 0; i < 200; ++i) {
        window->newTask();
        // Remembers whether a fraction turned up, since fractions give the long captions; without
        // one the loop would have tested just the easy case.
        sawLongSlope = sawLongSlope || window->findChild<QLabel*>(QStringLiteral("answerCaption"))->text().contains(QLatin1Char('/'));
        QVERIFY2(window->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->x() > window->findChild<QLabel*>(QStringLiteral("answerCaption"))->geometry().right(), qPrintable(window->findChild<QLabel*>(QStringLiteral("answerCaption"))->text()));
        // In the design the field stands at 48. In this mode it starts at 88 or further right, and
        // its height in the panel stays at 15.
        QVERIFY(window->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->x() >= 88);
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->y(), 15);
    }
    QVERIFY(sawLongSlope);
}

void SlopeWindowTest::answerFieldTakesClicksWhereTheInstructionRunsUnderIt()
{
    // messageLabel starts at column 135, inside the answer field moved to 88 (88..147).
    prepareInterceptMode(window);
    window->newTask();
    const QRect field = window->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->geometry();
    // A precondition of the test: without an overlap the hit test below would pass whatever the
    // stacking order.
    QVERIFY(field.intersects(window->findChild<QLabel*>(QStringLiteral("messageLabel"))->geometry()));
    // childAt() returns the topmost child at a point, so the field has to be stacked above the
    // label. With the field at 88 and 59 wide, the probed column is 144, beyond the label's start
    // at 135.
    QCOMPARE(window->findChild<QFrame*>(QStringLiteral("controlPanel"))->childAt(QPoint(field.right() - 2, field.center().y())), window->findChild<QLineEdit*>(QStringLiteral("answerEdit")));
}

void SlopeWindowTest::newPointsStayInTheirRanges()
{
    prepareSlopeMode(window);
    // Sets drop duplicates, so after the loop they hold just the distinct values seen.
    QSet<qint32> px, py, qx, qy;
    // Enough rounds to meet every value: with even draws, the chance that a given one of eleven
    // values is missed 400 times is (10/11)^400, far below one in a billion.
    for (int i = 0; i < 400; ++i) {
        window->newTask();
        px << window->task().P.x;
        py << window->task().P.y;
        qx << window->task().Q.x;
        qy << window->task().Q.y;
        QVERIFY(window->task().Q.x != window->task().P.x);
    }
    // Both ends are included, so range(-4, 4) has nine values.
    const auto range = [](int low, int high) {
        QSet<qint32> values;
        for (int v = low; v <= high; ++v)
            values << v;
        return values;
    };
    // Equality checks both directions: no value outside the range was drawn, and none inside it
    // was missing.
    QCOMPARE(px, range(-5, 5));
    QCOMPARE(py, range(-5, 5));
    QCOMPARE(qx, range(-4, 4));
    QCOMPARE(qy, range(-4, 4));
}

void SlopeWindowTest::newPointsWithoutAModeDrawNothing()
{
    // The first number of this seed. If it is still the next one after the click, the button has
    // drawn nothing.
    const qint32 firstDraw = drawnAfterSeeding(5, [] { return quimbel::randomBelow(1000); });
    FixedTick tick(5);
    // Shown without a mode, as no menu command leaves it.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    quimbel::seedSharedGenerator();
    fillEverything(window);

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);

    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
    for (QLineEdit* edit : allEdits(window))
        QVERIFY(edit->text().isEmpty());
    // The points keep their design placeholders, although the same click has cleared the fields
    // and left the check button visible.
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("pointPLabel"))->text(), QStringLiteral("P (    |    )"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), QString());
    QCOMPARE(quimbel::randomBelow(1000), firstDraw);
}

void SlopeWindowTest::clearingAnswersLeavesWorkingRows()
{
    prepareInterceptMode(window);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    fillEverything(window);
    // Kept for comparison, because clearing must leave the instruction of the running task in
    // place.
    const QString instruction = window->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("clearButton")), Qt::LeftButton);

    QVERIFY(window->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->text().isEmpty());
    QVERIFY(window->findChild<QLineEdit*>(QStringLiteral("slopeNumerator"))->text().isEmpty());
    QVERIFY(window->findChild<QLineEdit*>(QStringLiteral("slopeDenominator"))->text().isEmpty());
    // Skips the first three entries of allEdits, which the button clears. The rows for the pupil's
    // working must still hold their own object names.
    for (QLineEdit* edit : allEdits(window).mid(3))
        QCOMPARE(edit->text(), edit->objectName());
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), instruction);
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
}

void SlopeWindowTest::helpShowsThePicture()
{
    prepareSlopeMode(window);
    // Opening a mode hides the picture, although it is visible in the design state; otherwise the
    // click below would have nothing to show.
    QVERIFY(!window->findChild<QLabel*>(QStringLiteral("helpPicture"))->isVisible());
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("helpButton")), Qt::LeftButton);
    QVERIFY(window->findChild<QLabel*>(QStringLiteral("helpPicture"))->isVisible());

    // Shown at its own size from the top-left corner, cut off by the control.
    const QImage shown = window->findChild<QLabel*>(QStringLiteral("helpPicture"))->grab().toImage();
    const QImage picture = window->findChild<QLabel*>(QStringLiteral("helpPicture"))->pixmap().toImage();
    // The picture is one column wider and 29 rows taller than the label, so it is cut off at the
    // right and the bottom. Scaling it to fit would move its pixels and fail the comparison below.
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("helpPicture"))->pixmap().deviceIndependentSize(), QSizeF(593, 405));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("helpPicture"))->size(), QSize(592, 376));
    // The grabbed image is in device pixels: at a ratio of 2, the point (118, 216) is read at
    // (236, 432).
    const qreal ratio = shown.devicePixelRatio();
    // Probes two opposite corners and two points between them; (591, 375) is the last pixel inside
    // the label.
    for (const QPoint at : {QPoint(0, 0), QPoint(118, 216), QPoint(300, 20), QPoint(591, 375)}) {
        const QPoint scaled(qRound(at.x() * ratio), qRound(at.y() * ratio));
        QCOMPARE(shown.pixelColor(scaled), picture.pixelColor(scaled));
    }
}

QTEST_MAIN(SlopeWindowTest)
#include "tst_slopewindow.moc"
