// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helppicture.h"

#include <QFontInfo>
#include <QSet>
#include <QTest>

namespace {

// The part of the picture that the window's image control shows.
constexpr int shownWidth = 592;
// The whole picture is 593 by 405, so its last column and its bottom 29 rows fall outside this
// part.
constexpr int shownHeight = 376;

// Near-white counts as background too: all three channels must be 251 or more, so the faintest
// edge smoothing is not taken for ink.
bool isBackground(QRgb pixel)
{
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

} // namespace

class TestHelpPicture : public QObject {
    Q_OBJECT
private slots:
    void hasItsSizeOnEveryScreen_data();
    void hasItsSizeOnEveryScreen();
    void isADrawingNotABlank();
    void everythingLiesInTheShownPart();
    void writesInAnInstalledFont();
};

void TestHelpPicture::hasItsSizeOnEveryScreen_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addRow("normal screen") << qreal(1.0);
    // At ratio 2 the image holds 1186 by 810 pixels, while its device-independent size stays 593
    // by 405.
    QTest::addRow("dense screen") << qreal(2.0);
}

void TestHelpPicture::hasItsSizeOnEveryScreen()
{
    QFETCH(qreal, ratio);
    const QImage picture = quimbel::slopeHelpPicture(ratio);
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(593, 405));
    QCOMPARE(picture.size(), QSize(qRound(593 * ratio), qRound(405 * ratio)));
}

void TestHelpPicture::isADrawingNotABlank()
{
    const QImage picture = quimbel::slopeHelpPicture();
    QSet<QRgb> colours;
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            colours.insert(pixel);
            if (!isBackground(pixel))
                ++inked;
        }
    }
    // Lines, shading and text in several colours on a white ground.
    QVERIFY2(colours.size() > 50, qPrintable(QString::number(colours.size())));
    // With 593 by 405 pixels, 240165 in all, the ink must exceed 12008 pixels and stay below
    // 120082. The lower bound catches a blank, the upper one a filled or inverted ground.
    QVERIFY(inked > picture.width() * picture.height() / 20);
    QVERIFY(inked < picture.width() * picture.height() / 2);
    QVERIFY(isBackground(picture.pixel(picture.width() - 1, picture.height() - 1)));
}

void TestHelpPicture::everythingLiesInTheShownPart()
{
    const QImage picture = quimbel::slopeHelpPicture();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (x < shownWidth && y < shownHeight)
                continue;
            // QFAIL returns from the test function, so only the first stray pixel, in row order,
            // is reported.
            if (!isBackground(picture.pixel(x, y)))
                QFAIL(qPrintable(QStringLiteral("ink at %1, %2 is cut off by the window").arg(x).arg(y)));
        }
    }
}

void TestHelpPicture::writesInAnInstalledFont()
{
    // Not a stand-in: the texts were placed for this family's widths.
    const QString family = quimbel::helpPictureFontFamily();
    // QFontInfo names the font that was really matched, so a substituted family shows up as a
    // different name.
    QCOMPARE(QFontInfo(QFont(family)).family(), family);
}

// Drawing text needs a GUI application object, which this macro creates.
QTEST_MAIN(TestHelpPicture)
#include "tst_helppicture.moc"
