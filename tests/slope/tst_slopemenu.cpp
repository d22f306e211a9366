// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scorecells.h"
#include "trainer.h"
#include "mainwindow.h"
#include "slopewindow.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quimbel::test;

using quimbel::scoreboard::slopeRow;
using quimbel::test::scoreCell;

// The slope window as a pupil reaches it: through the main menu, modally.
class TestSlopeMenu : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() before each test function and cleanup() after it, even after a failure,
    // so no Trainer is carried over from one test to the next.
    void init() { trainer = std::make_unique<quimbel::test::Trainer>(); }
    void cleanup() { trainer.reset(); }

    void interceptFirstShowsHelpAndC();
    void slopeModeEndToEnd();

private:
    std::unique_ptr<quimbel::test::Trainer> trainer;
};

void TestSlopeMenu::interceptFirstShowsHelpAndC()
{
    // The lambda does its checks while the window is open. A failing check returns only from the
    // lambda; the failure is recorded, and the test function itself goes on.
    const bool shown = trainer->choose(mainWindow()->findChild<QAction*>(QStringLiteral("interceptItem")), [](QDialog*) {
        QVERIFY(slopeWindow()->findChild<QLabel*>(QStringLiteral("helpPicture"))->isVisible());
        QVERIFY(!slopeWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
        QCOMPARE(slopeWindow()->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->pos(), QPoint(88, 15));
        // This click has to come before the one on checkButton, which is still hidden when the
        // window opens.
        QTest::mouseClick(slopeWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
        // The drawn task is random, so only the fixed start of the caption can be checked.
        QVERIFY(slopeWindow()->findChild<QLabel*>(QStringLiteral("answerCaption"))->text().startsWith(QStringLiteral("y(x) = ")));
        // Replaces the random task by P(1, -1) and Q(4, 1). The slope is 2/3, so c = -1 - 2/3 =
        // -5/3, shown as -1.667.
        slopeWindow()->setTask({{1, -1}, {4, 1}});
        QTest::keyClicks(slopeWindow()->findChild<QLineEdit*>(QStringLiteral("answerEdit")), QStringLiteral("-5/3"));
        QTest::mouseClick(slopeWindow()->findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);
        QCOMPARE(slopeWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), QString(17, QLatin1Char(' ')) + QStringLiteral("c = -1.667"));
    });
    QVERIFY(shown);
    // An empty list means that no error message came up on the way.
    QCOMPARE(trainer->errors.texts, QStringList());
}

void TestSlopeMenu::slopeModeEndToEnd()
{
    const bool shown = trainer->choose(mainWindow()->findChild<QAction*>(QStringLiteral("slopeItem")), [](QDialog*) {
        QVERIFY(!slopeWindow()->findChild<QLabel*>(QStringLiteral("helpPicture"))->isVisible());
        QVERIFY(slopeWindow()->findChild<QFrame*>(QStringLiteral("quotientPanel"))->isVisible());
        QVERIFY(!slopeWindow()->findChild<QFrame*>(QStringLiteral("interceptPanel"))->isVisible());
        QCOMPARE(slopeWindow()->findChild<QLabel*>(QStringLiteral("answerCaption"))->text(), QStringLiteral("m="));
        // The field sits further left than the 88 of intercept mode, next to the shorter caption.
        QCOMPARE(slopeWindow()->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->pos(), QPoint(48, 15));

        QTest::mouseClick(slopeWindow()->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
        QVERIFY(slopeWindow()->findChild<QLabel*>(QStringLiteral("pointPLabel"))->text().startsWith(QStringLiteral("P( ")));
        // dy = 2 and dx = 4, so the slope is 0.5. The entries below give -2/4 and -0.5: right
        // magnitudes with the wrong sign, and a wrong slope.
        slopeWindow()->setTask({{-2, 1}, {2, 3}});
        QTest::keyClicks(slopeWindow()->findChild<QLineEdit*>(QStringLiteral("slopeNumerator")), QStringLiteral("-2"));
        QTest::keyClicks(slopeWindow()->findChild<QLineEdit*>(QStringLiteral("slopeDenominator")), QStringLiteral("4"));
        QTest::keyClicks(slopeWindow()->findChild<QLineEdit*>(QStringLiteral("answerEdit")), QStringLiteral("-0.5"));
        QTest::mouseClick(slopeWindow()->findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);
        QCOMPARE(slopeWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(),
                 QStringLiteral("Das Vorzeichen des Differenzenquotienten ist falsch. Die Steigung ist falsch. m=0.50"));

        // The picture was hidden when the window opened, so its being visible afterwards is the
        // work of this button.
        QTest::mouseClick(slopeWindow()->findChild<QPushButton*>(QStringLiteral("helpButton")), Qt::LeftButton);
        QVERIFY(slopeWindow()->findChild<QLabel*>(QStringLiteral("helpPicture"))->isVisible());
    });
    QVERIFY(shown);
    // Numerator and denominator score two right answers by magnitude and the sign penalty takes
    // one back: 2 - 1 = 1. The wrong slope is not counted, so the column of wrong answers stays at
    // 0.
    QCOMPARE(scoreCell(1, slopeRow), QStringLiteral("1"));
    QCOMPARE(scoreCell(2, slopeRow), QStringLiteral("0"));
    QCOMPARE(trainer->errors.texts, QStringList());

    // Opening again keeps the verdict and hides the picture and "&Prüfen".
    const bool shownAgain = trainer->choose(mainWindow()->findChild<QAction*>(QStringLiteral("slopeItem")), [](QDialog*) {
        QVERIFY(!slopeWindow()->findChild<QLabel*>(QStringLiteral("helpPicture"))->isVisible());
        QVERIFY(!slopeWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
        QVERIFY(slopeWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text().startsWith(QStringLiteral("Das Vorzeichen")));
    });
    // Checked on its own because the first opening says nothing about whether the window can be
    // opened a second time.
    QVERIFY(shownAgain);
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestSlopeMenu)
#include "tst_slopemenu.moc"
