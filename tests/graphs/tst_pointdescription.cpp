// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphframe.h"
#include "pointdescription.h"

#include <QTest>

using quimbel::GraphFrame;

class PointDescriptionTest : public QObject {
    Q_OBJECT

private slots:
    void coordinatesReadInGerman_data();
    void coordinatesReadInGerman();
    void pixelsOfTheGraphWindow_data();
    void pixelsOfTheGraphWindow();
};

void PointDescriptionTest::coordinatesReadInGerman_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("whole") << 2.0 << "2";
    QTest::addRow("zero") << 0.0 << "0";
    // Negative zero compares equal to zero but carries a sign bit that number formatting can
    // print; the text must not become "-0".
    QTest::addRow("negative zero") << -0.0 << "0";
    QTest::addRow("half") << 2.5 << "2,5";
    QTest::addRow("negative half") << -0.5 << "-0,5";
    // One pixel is 1/50 of a unit, so two decimals are enough to tell neighbouring pixels apart.
    QTest::addRow("one pixel") << 0.02 << "0,02";
    QTest::addRow("one pixel below zero") << -0.02 << "-0,02";
    QTest::addRow("trailing zero dropped") << 1.1 << "1,1";
    // In double arithmetic the sum is slightly more than 0.3, so this row fails if the text shows
    // the full precision.
    QTest::addRow("sum with a tail") << 0.1 + 0.2 << "0,3";
    QTest::addRow("far left") << -6.0 << "-6";
}

void PointDescriptionTest::coordinatesReadInGerman()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(quimbel::coordinateText(value), text);
}

void PointDescriptionTest::pixelsOfTheGraphWindow_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("description");
    QTest::addRow("origin") << QPoint(300, 270) << "Punkt bei x = 0, y = 0";
    QTest::addRow("2/4") << QPoint(400, 70) << "Punkt bei x = 2, y = 4";
    // The origin is at 300/270 and y grows upwards: (425 - 300) / 50 = 2.5 and (270 - 295) / 50 =
    // -0.5. The comma serves both as decimal sign and as separator.
    QTest::addRow("halves") << QPoint(425, 295) << "Punkt bei x = 2,5, y = -0,5";
    QTest::addRow("one pixel off") << QPoint(301, 271) << "Punkt bei x = 0,02, y = -0,02";
    // Pixel 0/0 gives (0 - 300) / 50 = -6 and (270 - 0) / 50 = 5.4.
    QTest::addRow("top left corner") << QPoint(0, 0) << "Punkt bei x = -6, y = 5,4";
}

void PointDescriptionTest::pixelsOfTheGraphWindow()
{
    QFETCH(QPoint, pixel);
    QFETCH(QString, description);
    QCOMPARE(quimbel::pointDescription(GraphFrame::graphWindow(), pixel.x(), pixel.y()), description);
}

// Turning pixels into text needs no widget, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(PointDescriptionTest)
#include "tst_pointdescription.moc"
