// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawingarea.h"
#include "graphtaskseed.h"
#include "trainer.h"
#include "mainwindow.h"
#include "graphwindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quimbel::test;

using quimbel::test::scoreCell;

// Run with QT_SCALE_FACTOR=2: every logical pixel of the window is two by two device pixels.
namespace {

const QColor red(255, 0, 0);
const QColor white(255, 255, 255);
const QColor black(0, 0, 0);

// Coordinates count device pixels of the backing image, since QImage::pixelColor ignores the
// device pixel ratio. Logical pixel 110/20 therefore begins at 220/40 and also takes in 221/41.
QColor devicePixel(int x, int y)
{
    return graphWindow()->canvas().image().pixelColor(x, y);
}

} // namespace

class GraphWindowHighDpiTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void drawingHasTwiceTheLogicalPixels();
    void gridLinesCoverTheirLogicalPixels();
    void clicksAreJudgedInLogicalPixels_data();
    void clicksAreJudgedInLogicalPixels();
    void keyboardPlacesAtTheSameLogicalPixel();
    void gridNumbersAreDrawnAtFullResolution();

private:
    void openWithTask(qint32 slope, qint32 intercept);
    std::unique_ptr<quimbel::test::Trainer> trainer_;
};

void GraphWindowHighDpiTest::init()
{
    trainer_ = std::make_unique<quimbel::test::Trainer>();
}

// The error texts are copied before the trainer that holds them is destroyed. The QVERIFY2 comes
// last because it returns on failure, and the trainer must be gone by then.
void GraphWindowHighDpiTest::cleanup()
{
    const QStringList reported = trainer_->errors.texts;
    trainer_.reset();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

// The seed is set after the window is open and directly before the click, so that the task drawn
// by newTaskButton starts from the first number of the seeded sequence.
void GraphWindowHighDpiTest::openWithTask(qint32 slope, qint32 intercept)
{
    trainer_->open(mainWindow()->findChild<QAction*>(QStringLiteral("graphDrawingItem")), graphWindow());
    quimbel::seedSharedGeneratorWith(quimbel::test::seedForGraphTask(slope, intercept));
    QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
}

void GraphWindowHighDpiTest::drawingHasTwiceTheLogicalPixels()
{
    // Checks the precondition of the whole class first: without the scale factor the ratio is not
    // 2 and the device coordinates used below mean nothing.
    QCOMPARE(graphWindow()->devicePixelRatioF(), 2.0);
    openWithTask(-3, 4);
    QCOMPARE(graphWindow()->size(), QSize(980, 635));
    QCOMPARE(graphWindow()->canvas().size(), QSize(980, 635));
    QCOMPARE(graphWindow()->canvas().image().size(), QSize(1960, 1270));
    QCOMPARE(graphWindow()->canvas().image().devicePixelRatio(), 2.0);
}

void GraphWindowHighDpiTest::gridLinesCoverTheirLogicalPixels()
{
    openWithTask(-3, 4);
    // The red line at row 20 fills device rows 40 and 41 (here at logical column 110,
    // between the vertical lines); the white area lies around it.
    QCOMPARE(devicePixel(220, 40), red);
    // The opposite corner of the same two by two block. With the white checks at rows 39 and 42
    // this pins the line to exactly one logical pixel of thickness.
    QCOMPARE(devicePixel(221, 41), red);
    QCOMPARE(devicePixel(220, 39), white);
    QCOMPARE(devicePixel(220, 42), white);
    // The black outline of the white area runs along logical column 599 and row 549.
    QCOMPARE(devicePixel(1198, 1000), black);
    QCOMPARE(devicePixel(1199, 1000), black);
    // Device column 1200 is the left half of logical column 600, the first one outside the
    // outline. The background colour comes from the palette, so the test asks only that it is not
    // black.
    QVERIFY(devicePixel(1200, 1000) != black);
    QCOMPARE(devicePixel(1000, 1098), black);
    QCOMPARE(devicePixel(1000, 1099), black);
    QVERIFY(devicePixel(1000, 1100) != black);
}

void GraphWindowHighDpiTest::clicksAreJudgedInLogicalPixels_data()
{
    // The task is y = -3x + 4, as in the window's tests at 100 %.
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("right");
    // One unit is 50 logical pixels and the origin lies at 300/270: x = 1 gives y = 1, hence 300 +
    // 50 and 270 - 50.
    QTest::addRow("both on the graph") << QPoint(300, 70) << QPoint(350, 220)
                                       << "Der 1. Punkt ist richtig und 2. Punkt ist richtig" << "2";
    // Nine logical pixels are 18 device pixels. A distance measured in device pixels would exceed
    // the tolerance, which lies between 9 and 11, and turn this row's verdict to wrong.
    QTest::addRow("9 px above and below") << QPoint(300, 61) << QPoint(350, 229)
                                          << "Der 1. Punkt ist richtig und 2. Punkt ist richtig" << "2";
    QTest::addRow("second 11 px off") << QPoint(300, 70) << QPoint(350, 231)
                                      << "Der 1. Punkt ist richtig und der 2. Punkt ist falsch" << "1";
}

void GraphWindowHighDpiTest::clicksAreJudgedInLogicalPixels()
{
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    QFETCH(QString, verdict);
    QFETCH(QString, right);
    openWithTask(-3, 4);
    // QTest takes widget positions in logical pixels, so the stored click must equal the given
    // point without halving or doubling. It is compared after each click because the next one
    // replaces it.
    QTest::mouseClick(graphWindow(), Qt::LeftButton, {}, first);
    QCOMPARE(graphWindow()->lastClick().x(), first.x());
    QCOMPARE(graphWindow()->lastClick().y(), first.y());
    QTest::mouseClick(graphWindow(), Qt::LeftButton, {}, second);
    QCOMPARE(graphWindow()->lastClick().x(), second.x());
    QCOMPARE(graphWindow()->lastClick().y(), second.y());
    QTest::mouseClick(graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);
    QCOMPARE(graphWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), verdict);
    QCOMPARE(scoreCell(1, 1), right);
    // The green graph passes the second point's column at its logical row 220.
    QCOMPARE(devicePixel(700, 440), QColor(0, 128, 0));
}

// The expected 350/219 fits a start at the origin 300/270 with steps of 25 pixels, and of one
// pixel with Shift: 300 + 2 * 25 across and 270 - 2 * 25 - 1 down.
void GraphWindowHighDpiTest::keyboardPlacesAtTheSameLogicalPixel()
{
    openWithTask(-3, 4);
    auto* area = graphWindow()->findChild<DrawingArea*>(QStringLiteral("drawingArea"));
    QVERIFY(area);
    area->setFocus();
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up, Qt::Key_Up})
        QTest::keyClick(area, key);
    QTest::keyClick(area, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(area, Qt::Key_Space);
    QCOMPARE(graphWindow()->lastClick().x(), 350);
    QCOMPARE(graphWindow()->lastClick().y(), 219);
    // Moving with the arrow keys must not count as clicking; only the space bar has placed a
    // point.
    QCOMPARE(graphWindow()->clickCount(), 1);
}

void GraphWindowHighDpiTest::gridNumbersAreDrawnAtFullResolution()
{
    openWithTask(-3, 4);
    // The label "1" of the x axis stands at logical 347/275. A 100 % glyph enlarged would
    // consist of whole two-by-two blocks; drawn at full resolution its edges split them.
    const QImage& image = graphWindow()->canvas().image();
    int inked = 0;
    int splitBlocks = 0;
    // Both loops step by two from even starts, so x/y is always the top left device pixel of one
    // logical pixel. An odd start would straddle two logical pixels and report splits even in an
    // enlarged glyph.
    for (int y = 2 * 276; y < 2 * 292; y += 2) {
        for (int x = 2 * 345; x < 2 * 356; x += 2) {
            const QColor corner = image.pixelColor(x, y);
            const bool uniform = image.pixelColor(x + 1, y) == corner && image.pixelColor(x, y + 1) == corner
                                 && image.pixelColor(x + 1, y + 1) == corner;
            // A block with a white corner can still hold ink in its other three pixels, so a block
            // that is not uniform counts as inked too.
            if (corner != white || !uniform)
                ++inked;
            if (!uniform)
                ++splitBlocks;
        }
    }
    // A split block is also an inked one, so this check adds no strictness. It tells a missing or
    // moved label apart from one that is there but drawn coarsely.
    QVERIFY(inked > 0);
    QVERIFY(splitBlocks > 0);
}

QTEST_MAIN(GraphWindowHighDpiTest)
#include "tst_graphwindow_hidpi.moc"
