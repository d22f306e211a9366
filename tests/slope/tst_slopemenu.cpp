#include "scorecells.h"
#include "trainer.h"
#include "unit1.h"
#include "unit5.h"

#include <QTest>

#include <memory>

using quimbel::scoreboard::slopeRow;
using quimbel::test::scoreCell;

// The slope window as a pupil reaches it: through the main menu, modally.
class TestSlopeMenu : public QObject {
    Q_OBJECT
private slots:
    void init() { trainer = std::make_unique<quimbel::test::Trainer>(); }
    void cleanup() { trainer.reset(); }

    void interceptFirstShowsHelpAndC();
    void slopeModeEndToEnd();

private:
    std::unique_ptr<quimbel::test::Trainer> trainer;
};

void TestSlopeMenu::interceptFirstShowsHelpAndC()
{
    const bool shown = trainer->choose(Form1->MenuItem8, [](QDialog*) {
        QVERIFY(Form5->Image1->isVisible());
        QVERIFY(!Form5->Button2->isVisible());
        QCOMPARE(Form5->Edit1->pos(), QPoint(88, 15));
        QTest::mouseClick(Form5->Button3, Qt::LeftButton);
        QVERIFY(Form5->Label4->text().startsWith(QStringLiteral("y(x) = ")));
        Form5->P = {1, -1};
        Form5->Q = {4, 1};
        QTest::keyClicks(Form5->Edit1, QStringLiteral("-5/3"));
        QTest::mouseClick(Form5->Button2, Qt::LeftButton);
        QCOMPARE(Form5->Label5->text(), QString(17, QLatin1Char(' ')) + QStringLiteral("c = -1.667"));
    });
    QVERIFY(shown);
    QCOMPARE(trainer->errors.texts, QStringList());
}

void TestSlopeMenu::slopeModeEndToEnd()
{
    const bool shown = trainer->choose(Form1->MenuItem12, [](QDialog*) {
        QVERIFY(!Form5->Image1->isVisible());
        QVERIFY(Form5->Panel2->isVisible());
        QVERIFY(!Form5->Panel3->isVisible());
        QCOMPARE(Form5->Label4->text(), QStringLiteral("m="));
        QCOMPARE(Form5->Edit1->pos(), QPoint(48, 15));

        QTest::mouseClick(Form5->Button3, Qt::LeftButton);
        QVERIFY(Form5->Label1->text().startsWith(QStringLiteral("P( ")));
        Form5->P = {-2, 1};
        Form5->Q = {2, 3};
        QTest::keyClicks(Form5->Edit2, QStringLiteral("-2"));
        QTest::keyClicks(Form5->Edit3, QStringLiteral("4"));
        QTest::keyClicks(Form5->Edit1, QStringLiteral("-0.5"));
        QTest::mouseClick(Form5->Button2, Qt::LeftButton);
        QCOMPARE(Form5->Label5->text(),
                 QStringLiteral("Das Vorzeichen des Differenzenquotienten ist falsch. Die Steigung ist falsch. m=0.50"));

        QTest::mouseClick(Form5->Button4, Qt::LeftButton);
        QVERIFY(Form5->Image1->isVisible());
    });
    QVERIFY(shown);
    QCOMPARE(scoreCell(1, slopeRow), QStringLiteral("1"));
    QCOMPARE(scoreCell(2, slopeRow), QStringLiteral("0"));
    QCOMPARE(trainer->errors.texts, QStringList());

    // Opening again keeps the verdict and hides the picture and "&Prüfen".
    const bool shownAgain = trainer->choose(Form1->MenuItem12, [](QDialog*) {
        QVERIFY(!Form5->Image1->isVisible());
        QVERIFY(!Form5->Button2->isVisible());
        QVERIFY(Form5->Label5->text().startsWith(QStringLiteral("Das Vorzeichen")));
    });
    QVERIFY(shownAgain);
}

QTEST_MAIN(TestSlopeMenu)
#include "tst_slopemenu.moc"
