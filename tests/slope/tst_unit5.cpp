/*
 * Drives the window Form5 through its widgets and compares what it draws and shows with values
 * worked out separately. For exact values, the expected task comes from the same draw function,
 * run after seeding with a chosen number. The test pins the tick to that number, opens the window
 * in a mode and calls FormCreate to seed again, so a click on Button3 must give the same points.
 * The tick has to be pinned before FormCreate, or the window would draw from another sequence. A
 * fresh trainer surrounds each test, and cleanup fails the test if that trainer recorded an error.
 */
#include "ausw.h"
#include "generator.h"
#include "slopetask.h"
#include "trainer.h"
#include "unit1.h"
#include "unit5.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <utility>

using quimbel::test::drawnAfterSeeding;
using quimbel::test::FixedTick;

namespace {

const QString slopeInstruction = QStringLiteral(
    "Rechne den Wert m aus! In den Berechnungsfeldern den Zaehler- und Nennerwert eintragen! (Bruch als 0.25 oder 1/4)");
// The 14 leading blanks and the 85 characters of text make 99, the length that the intercept test
// checks, so a change to either part needs a new number there.
const QString interceptInstruction = QString(14, QLatin1Char(' '))
    + QStringLiteral("Berechne den Wert des y-Achsenabschnittes! Ansatz und Rechnung werden nicht geprueft.");

// The order counts: clearingAnswersLeavesWorkingRows takes mid(3) of this list to get Edit4 to
// Edit8, the fields that Button1 must leave alone.
QList<QLineEdit*> allEdits(TForm5* window)
{
    return {window->Edit1, window->Edit2, window->Edit3, window->Edit4,
            window->Edit5, window->Edit6, window->Edit7, window->Edit8};
}

// The first task after a seeding, drawn by the real draw, and how many draws it took.
struct FirstTask {
    quimbel::PointPair pair;
    int draws = 0;
};
FirstTask firstTaskAfter(quint32 seed)
{
    return drawnAfterSeeding(seed, [] {
        FirstTask task;
        // The counting wrapper passes n on to randomBelow unchanged, so the sequence is the one
        // the window draws from and the points stay comparable.
        task.pair = quimbel::drawPointPair([&task](qint32 n) {
            ++task.draws;
            return quimbel::randomBelow(n);
        });
        return task;
    });
}

void fillEverything(TForm5* window)
{
    // With its own name in each field, a later check for empty text means something, and a kept
    // text shows which field it belongs to.
    for (QLineEdit* edit : allEdits(window))
        edit->setText(edit->objectName());
}

// A tick whose first task needs at least one repeat of Q.X.
quint32 tickWithRepeatedQx()
{
    // Four draws make a task without a repeat.
    for (quint32 tick = 1;; ++tick)
        if (firstTaskAfter(tick).draws > 4)
            return tick;
}

} // namespace

class TestUnit5 : public QObject {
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
    void newPointsWithAnotherCaptionDrawsNothing();
    void clearingAnswersLeavesWorkingRows();
    void helpShowsThePicture();

private:
    // The slope mode and the intercept mode, each set by its menu item.
    void prepareSlopeMode(TForm5* form) { trainer->open(Form1->MenuItem12, form); }
    void prepareInterceptMode(TForm5* form) { trainer->open(Form1->MenuItem8, form); }

    std::unique_ptr<quimbel::test::Trainer> trainer;
    TForm5* window = nullptr;
};

void TestUnit5::init()
{
    trainer = std::make_unique<quimbel::test::Trainer>();
    window = Form5;
}

void TestUnit5::cleanup()
{
    window = nullptr;
    // The texts are copied because the trainer goes away before they are judged. QVERIFY2 returns
    // from the function on failure, so with the check first, the old trainer would still be alive
    // while the next init builds its successor.
    const QStringList reported = trainer->errors.texts;
    trainer.reset();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

void TestUnit5::layoutAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");

    const auto control = [](const char* name, const char* parent, QRect geometry) {
        QTest::addRow("%s", name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << geometry;
    };
    // Positions are relative to the parent named in the second column, not to the window: Edit2 at
    // (92, 12) in Panel2 at (128, 168) lies at (220, 180) in the window.
    control("Label1", "TForm5", QRect(192, 56, 73, 17));
    control("Label2", "TForm5", QRect(192, 109, 75, 17));
    control("Panel2", "TForm5", QRect(128, 168, 203, 103));
    control("Panel3", "TForm5", QRect(80, 175, 287, 96));
    control("Image1", "TForm5", QRect(424, 8, 592, 376));
    control("Panel1", "TForm5", QRect(0, 392, 1016, 80));
    control("Label3", "Panel2", QRect(40, 39, 40, 17));
    control("Edit2", "Panel2", QRect(92, 12, 54, 23));
    control("Label6", "Panel2", QRect(91, 32, 82, 17));
    control("Edit3", "Panel2", QRect(92, 57, 54, 23));
    control("Edit4", "Panel3", QRect(15, 18, 94, 23));
    control("Label7", "Panel3", QRect(120, 24, 165, 17));
    control("Edit5", "Panel3", QRect(135, 20, 40, 23));
    control("Edit6", "Panel3", QRect(224, 20, 56, 23));
    control("Edit7", "Panel3", QRect(47, 52, 62, 23));
    control("Label8", "Panel3", QRect(120, 60, 11, 17));
    control("Edit8", "Panel3", QRect(135, 54, 80, 23));
    control("Label4", "Panel1", QRect(8, 19, 35, 17));
    control("Edit1", "Panel1", QRect(48, 15, 59, 23));
    control("Label5", "Panel1", QRect(135, 19, 3, 16));
    control("Button1", "Panel1", QRect(8, 48, 223, 25));
    control("Button2", "Panel1", QRect(240, 48, 75, 25));
    control("Button3", "Panel1", QRect(320, 48, 112, 25));
    control("Button4", "Panel1", QRect(784, 48, 75, 25));
    control("BitBtn1", "Panel1", QRect(897, 43, 104, 30));
}

void TestUnit5::layoutAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QCOMPARE(window->size(), QSize(1024, 480));
    auto* widget = window->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // Captioned labels fit their text, so only their place is fixed.
    if (qobject_cast<QLabel*>(widget) && name != QStringLiteral("Image1"))
        QCOMPARE(widget->pos(), geometry.topLeft());
    else
        QCOMPARE(widget->geometry(), geometry);
    // Inside a QDialog, Qt makes push buttons auto-default unless told otherwise, and Return in a
    // line edit would then press one of them.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
}

void TestUnit5::designCaptionsAndTabOrder()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Form5"));
    QCOMPARE(window->Label1->text(), QStringLiteral("P (    |    )"));
    QCOMPARE(window->Label2->text(), QStringLiteral("Q (    |    )"));
    QCOMPARE(window->Label3->text(), QStringLiteral("m =  "));
    QCOMPARE(window->Label6->text(), QString(9, QLatin1Char('_')));
    QCOMPARE(window->Label7->text(), QLatin1Char('=') + QString(30, QLatin1Char(' ')) + QLatin1Char('|'));
    QCOMPARE(window->Label8->text(), QStringLiteral("="));
    QCOMPARE(window->Label4->text(), QStringLiteral("m = "));
    QCOMPARE(window->Label5->text(), QString());
    QCOMPARE(window->Button1->text(), QStringLiteral("Alle Eingaben &löschen"));
    QCOMPARE(window->Button2->text(), QStringLiteral("&Prüfen"));
    QCOMPARE(window->Button3->text(), QStringLiteral("Neuer &Punkt"));
    QCOMPARE(window->Button4->text(), QStringLiteral("&Hilfe"));
    QCOMPARE(window->BitBtn1->text(), QStringLiteral("&Schließen"));
    QVERIFY(window->Image1->isVisibleTo(window));

    window->show();
    // There is no focus widget until a window of the application is active, so the focus check
    // below has to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The close icon and the help picture come with the first showing.
    QVERIFY(!window->BitBtn1->icon().isNull());
    QVERIFY(!window->Image1->pixmap().isNull());
    QCOMPARE(QApplication::focusWidget(), window->Button1);
    QStringList chain;
    QWidget* next = window->Button1;
    // The focus chain is a ring that can also hold widgets where Tab does not stop. Those without
    // the TabFocus bit are skipped, and the walk ends on coming back to Button1, where it began.
    do {
        if (next->focusPolicy() & Qt::TabFocus)
            chain << next->objectName();
        next = next->nextInFocusChain();
    } while (next != window->Button1);
    QCOMPARE(chain, QStringList({"Button1", "Button2", "Button3", "Edit1", "BitBtn1", "Button4", "Edit2", "Edit3",
                                 "Edit4", "Edit6", "Edit7", "Edit8", "Edit5"}));
}

void TestUnit5::closeButtonHidesTheWindow()
{
    prepareSlopeMode(window);
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

void TestUnit5::creationSeedsTheGenerator()
{
    const QList<qint32> expected = drawnAfterSeeding(4711, [] {
        QList<qint32> draws;
        for (int i = 0; i < 5; ++i)
            draws << quimbel::randomBelow(100);
        return draws;
    });
    FixedTick tick(4711);
    // Puts the generator into another known state first. Without this line, leftover seeding could
    // make the draws match; with it, they match 4711 because the constructor seeds again from the
    // tick.
    quimbel::seedSharedGeneratorWith(1);
    TForm5 created;
    for (int i = 0; i < 5; ++i)
        QCOMPARE(quimbel::randomBelow(100), expected[i]);
}

void TestUnit5::newPointsInSlopeMode()
{
    FixedTick tick(20240);
    prepareSlopeMode(window);
    // The window existed before the tick was pinned, so FormCreate is called by hand to seed
    // again, this time from 20240.
    window->FormCreate(window);
    fillEverything(window);
    // This runs after FormCreate has seeded and before the click draws, so the test also relies on
    // drawnAfterSeeding leaving the shared generator at the start of the same sequence.
    const quimbel::PointPair task = firstTaskAfter(20240).pair;

    QTest::mouseClick(window->Button3, Qt::LeftButton);

    QCOMPARE(window->P.X, task.P.X);
    QCOMPARE(window->P.Y, task.P.Y);
    QCOMPARE(window->Q.X, task.Q.X);
    QCOMPARE(window->Q.Y, task.Q.Y);
    QCOMPARE(window->Label1->text(), QStringLiteral("P( %1 | %2 )").arg(task.P.X).arg(task.P.Y));
    QCOMPARE(window->Label2->text(), QStringLiteral("Q( %1 | %2 )").arg(task.Q.X).arg(task.Q.Y));
    QCOMPARE(window->Label5->text(), slopeInstruction);
    QCOMPARE(window->Label4->text(), QStringLiteral("m="));
    QVERIFY(window->Button2->isVisible());
    for (QLineEdit* edit : allEdits(window))
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
}

void TestUnit5::newPointsRepeatsQxAndUsesOneDrawPerRepeat()
{
    const quint32 seed = tickWithRepeatedQx();
    FixedTick tick(seed);
    prepareSlopeMode(window);
    window->FormCreate(window);
    // After the pair, one more number is drawn as a probe for the generator's position. If the
    // window drew more or fewer numbers than the model, the last comparison of this test would
    // most likely see another value.
    const auto [task, nextDraw] = drawnAfterSeeding(seed, [] {
        const quimbel::PointPair pair = quimbel::drawPointPair(quimbel::randomBelow);
        return std::pair{pair, quimbel::randomBelow(1000)};
    });

    QTest::mouseClick(window->Button3, Qt::LeftButton);

    QCOMPARE(window->Q.X, task.Q.X);
    QCOMPARE(window->Q.Y, task.Q.Y);
    QVERIFY(window->Q.X != window->P.X);
    QCOMPARE(quimbel::randomBelow(1000), nextDraw);
}

void TestUnit5::newPointsInInterceptModeShowsReducedSlope_data()
{
    QTest::addColumn<int>("rise");
    QTest::addColumn<int>("run");
    QTest::addColumn<QString>("caption");

    QTest::addRow("fraction") << 1 << 2 << QStringLiteral("y(x) = 1/2 x +");
    QTest::addRow("negative fraction") << -2 << 3 << QStringLiteral("y(x) = -2/3 x +");
    QTest::addRow("whole") << 2 << 1 << QStringLiteral("y(x) = 2 x +");
    QTest::addRow("zero") << 0 << 1 << QStringLiteral("y(x) = 0 x +");
}

void TestUnit5::newPointsInInterceptModeShowsReducedSlope()
{
    QFETCH(int, rise);
    QFETCH(int, run);
    QFETCH(QString, caption);
    // A tick whose first task has the wanted slope, with the differences not yet reduced
    // where possible; a zero slope reached from the right reads "-0".
    quint32 seed = 1;
    quimbel::PointPair task;
    // Slopes are compared by cross-multiplying, which avoids rounding. For 1/2, the points P(-2|1)
    // and Q(2|3) give dy 2 and dx 4, and 2 * 2 equals 1 * 4, so the window has to reduce 2/4 for
    // its caption. A dx of 1 or -1 is passed over unless the slope is zero.
    for (;; ++seed) {
        task = firstTaskAfter(seed).pair;
        const int dy = task.Q.Y - task.P.Y;
        const int dx = task.Q.X - task.P.X;
        if (dy * run == rise * dx && (rise != 0 || dx > 0) && (dx < -1 || dx > 1 || rise == 0))
            break;
    }
    FixedTick tick(seed);
    prepareInterceptMode(window);
    window->FormCreate(window);
    window->Edit4->setText(QStringLiteral("y = 2x + c"));

    QTest::mouseClick(window->Button3, Qt::LeftButton);

    QCOMPARE(window->P.X, task.P.X);
    QCOMPARE(window->Q.Y, task.Q.Y);
    QCOMPARE(window->Label4->text(), caption);
    QCOMPARE(window->Label5->text(), interceptInstruction);
    QCOMPARE(window->Label5->text().size(), 99);
    QVERIFY(window->Edit4->text().isEmpty());
}

void TestUnit5::newPointsInInterceptModeShowsNegativeZero()
{
    quint32 seed = 1;
    while (true) {
        const quimbel::PointPair task = firstTaskAfter(seed).pair;
        // Equal heights with Q to the left of P, as in P(3|2) and Q(-1|2), give a rise of 0 over a
        // run of -4. The caption keeps the minus sign of that run, whereas a run to the right
        // gives a plain 0.
        if (task.Q.Y == task.P.Y && task.Q.X < task.P.X)
            break;
        ++seed;
    }
    FixedTick tick(seed);
    prepareInterceptMode(window);
    window->FormCreate(window);
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    QCOMPARE(window->Label4->text(), QStringLiteral("y(x) = -0 x +"));
}

void TestUnit5::answerFieldStaysClearOfTheSlope()
{
    prepareInterceptMode(window);
    bool sawLongSlope = false;
    for (int i = 0; i < 200; ++i) {
        window->Button3Click(window->Button3);
        sawLongSlope = sawLongSlope || window->Label4->text().contains(QLatin1Char('/'));
        // right() is the last column inside the label, x + width - 1, so a strictly greater x
        // means that the two share no column.
        QVERIFY2(window->Edit1->x() > window->Label4->geometry().right(), qPrintable(window->Label4->text()));
        QVERIFY(window->Edit1->x() >= 88);
        QCOMPARE(window->Edit1->y(), 15);
    }
    QVERIFY(sawLongSlope);
}

void TestUnit5::answerFieldTakesClicksWhereTheInstructionRunsUnderIt()
{
    // Label5 starts at column 135, inside the answer field moved to 88 (88..147).
    prepareInterceptMode(window);
    window->Button3Click(window->Button3);
    const QRect field = window->Edit1->geometry();
    QVERIFY(field.intersects(window->Label5->geometry()));
    // With the field at 88 and 59 wide, this point is at column 144, to the right of the label's
    // start at 135. childAt returns the topmost child there, so a label stacked above the field
    // would be found instead and would take the clicks.
    QCOMPARE(window->Panel1->childAt(QPoint(field.right() - 2, field.center().y())), window->Edit1);
}

void TestUnit5::newPointsStayInTheirRanges()
{
    prepareSlopeMode(window);
    // Comparing whole sets catches two things at once: a value outside the range adds a member,
    // and a value that is never drawn leaves a gap. In 400 rounds, each of 11 values comes up
    // about 36 times if the draw is even.
    QSet<qint32> px, py, qx, qy;
    for (int i = 0; i < 400; ++i) {
        window->Button3Click(window->Button3);
        px << window->P.X;
        py << window->P.Y;
        qx << window->Q.X;
        qy << window->Q.Y;
        QVERIFY(window->Q.X != window->P.X);
    }
    const auto range = [](int low, int high) {
        QSet<qint32> values;
        for (int v = low; v <= high; ++v)
            values << v;
        return values;
    };
    QCOMPARE(px, range(-5, 5));
    QCOMPARE(py, range(-5, 5));
    QCOMPARE(qx, range(-4, 4));
    QCOMPARE(qy, range(-4, 4));
}

void TestUnit5::newPointsWithAnotherCaptionDrawsNothing()
{
    const qint32 firstDraw = drawnAfterSeeding(5, [] { return quimbel::randomBelow(1000); });
    FixedTick tick(5);
    prepareSlopeMode(window);
    // Changing the title alone takes the window out of the slope mode. The click still clears the
    // fields and shows Button2, but no task is drawn, so the labels keep their design texts.
    window->setWindowTitle(QStringLiteral("Steigung berechnen "));
    window->FormCreate(window);
    fillEverything(window);

    QTest::mouseClick(window->Button3, Qt::LeftButton);

    QVERIFY(window->Button2->isVisible());
    for (QLineEdit* edit : allEdits(window))
        QVERIFY(edit->text().isEmpty());
    QCOMPARE(window->Label1->text(), QStringLiteral("P (    |    )"));
    QCOMPARE(window->Label5->text(), QString());
    QCOMPARE(quimbel::randomBelow(1000), firstDraw);
}

void TestUnit5::clearingAnswersLeavesWorkingRows()
{
    prepareInterceptMode(window);
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    fillEverything(window);
    const QString instruction = window->Label5->text();

    QTest::mouseClick(window->Button1, Qt::LeftButton);

    QVERIFY(window->Edit1->text().isEmpty());
    QVERIFY(window->Edit2->text().isEmpty());
    QVERIFY(window->Edit3->text().isEmpty());
    // Button1 clears the answer fields Edit1 to Edit3 and keeps the working rows, while a new task
    // clears all eight fields.
    for (QLineEdit* edit : allEdits(window).mid(3))
        QCOMPARE(edit->text(), edit->objectName());
    QCOMPARE(window->Label5->text(), instruction);
    QVERIFY(window->Button2->isVisible());
}

void TestUnit5::helpShowsThePicture()
{
    prepareSlopeMode(window);
    // Opening through the menu hides the picture that is visible by design, so the click on
    // Button4 is what brings it back.
    QVERIFY(!window->Image1->isVisible());
    QTest::mouseClick(window->Button4, Qt::LeftButton);
    QVERIFY(window->Image1->isVisible());

    // Shown at its own size from the top-left corner, cut off by the control.
    const QImage shown = window->Image1->grab().toImage();
    const QImage picture = window->Image1->pixmap().toImage();
    QCOMPARE(window->Image1->pixmap().deviceIndependentSize(), QSizeF(593, 405));
    QCOMPARE(window->Image1->size(), QSize(592, 376));
    const qreal ratio = shown.devicePixelRatio();
    // The picture is 593 by 405 and the control 592 by 376, so one column and 29 rows are cut off.
    // A centred picture would be shifted by about 14 rows, and a scaled one would drift further
    // off towards (591, 375), the last visible pixel.
    for (const QPoint at : {QPoint(0, 0), QPoint(118, 216), QPoint(300, 20), QPoint(591, 375)}) {
        const QPoint scaled(qRound(at.x() * ratio), qRound(at.y() * ratio));
        QCOMPARE(shown.pixelColor(scaled), picture.pixelColor(scaled));
    }
}

QTEST_MAIN(TestUnit5)
#include "tst_unit5.moc"
