// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classfigures.h"
#include "classreport.h"
#include "classviewwindow.h"
#include "gradedistributionview.h"
#include "programfont.h"

#include <QPainter>
#include <QTableView>
#include <QTest>

using namespace quimbel::classview;

// Run with QT_SCALE_FACTOR=2: every logical pixel of the window is two by two device pixels, and
// the window's own drawings must use them, not a picture at half the size blown up.
class ClassViewHighDpiTest : public QObject {
    Q_OBJECT
private slots:
    void drawingsUseEveryDevicePixel();
};

void ClassViewHighDpiTest::drawingsUseEveryDevicePixel()
{
    quimbel::applyProgramFont();
    ClassReply reading;
    reading.classes = {QStringLiteral("7a")};
    reading.className = QStringLiteral("7a");
    reading.readAt = QDateTime(QDate(2026, 3, 30), QTime(10, 0));
    PupilEntries pupil{QStringLiteral("anna"), QStringLiteral("Anna Arndt"), {}};
    for (int day = 0; day < 8; ++day) {
        quimbel::history::HistoryEntry entry;
        entry.savedAt = reading.readAt.addDays(day - 8);
        entry.result.right = {day, 1, 0, 0};
        entry.result.wrong = {1, 1, 0, 0};
        entry.result.percentage = 40.0 + 6.0 * day;
        pupil.entries.push_back(entry);
    }
    reading.pupils.push_back(figuresOf(pupil, reading.readAt));

    ClassViewWindow window(quimbel::schoolserver::SettingsReading{}, QStringLiteral("albers"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showReply(reading);
    QCOMPARE(window.devicePixelRatioF(), 2.0);

    auto* distribution = window.findChild<GradeDistributionView*>(QStringLiteral("distributionView"));
    const QImage sharp = distribution->grab().toImage();
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
    QCOMPARE(sharp.size(), distribution->size() * 2);
    // The same chart drawn at one device pixel per logical pixel and blown up is coarser.
    QImage coarse(distribution->size(), QImage::Format_ARGB32_Premultiplied);
    coarse.fill(distribution->palette().base().color());
    {
        QPainter painter(&coarse);
        painter.setFont(distribution->font());
        paintGradeDistribution(painter, QRectF(coarse.rect()).adjusted(2, 2, -2, -2), distribution->counts(),
                               distribution->withoutEntries());
    }
    const QImage blownUp = coarse.scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY(sharp.convertToFormat(QImage::Format_ARGB32_Premultiplied) != blownUp);

    // The trend's curve is drawn in device pixels too: its line is thinner than two of them
    // somewhere, which a picture at half the size could never be.
    auto* table = window.findChild<QTableView*>(QStringLiteral("pupilTable"));
    const QRect cell = table->visualRect(table->model()->index(0, TrendColumn));
    const QImage cells = table->viewport()->grab(cell).toImage();
    QCOMPARE(cells.devicePixelRatio(), 2.0);
    bool oddEdge = false;
    for (int y = 1; y < cells.height() && !oddEdge; y += 2) {
        for (int x = 0; x < cells.width() && !oddEdge; x += 2) {
            // Within one logical pixel, the two device rows differ where an edge runs between them.
            if (cells.pixel(x, y - 1) != cells.pixel(x, y))
                oddEdge = true;
        }
    }
    QVERIFY(oddEdge);
}

QTEST_MAIN(ClassViewHighDpiTest)
#include "tst_classviewhidpi.moc"
