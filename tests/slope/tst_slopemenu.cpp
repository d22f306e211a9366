#include "ausw.h"
#include "fixtures.h"
#include "forms.h"
#include "modal.h"
#include "slopewindowfixture.h"
#include "unit1.h"
#include "unit5.h"

#include <QTest>

using quimbel::test::ErrorRecorder;
using quimbel::test::runInModal;

// The slope window as a pupil reaches it: through the main menu, modally.
class TestSlopeMenu : public QObject {
    Q_OBJECT
private slots:
    void init() { quimbel::createForms(); }
    void cleanup() { quimbel::destroyForms(); }

    void interceptFirstShowsHelpAndC();
    void slopeModeEndToEnd();
};

void TestSlopeMenu::interceptFirstShowsHelpAndC()
{
    ErrorRecorder errors;
    const bool shown = runInModal([] { Form1->MenuItem8->trigger(); }, [](QDialog*) {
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
    QCOMPARE(errors.texts, QStringList());
}

void TestSlopeMenu::slopeModeEndToEnd()
{
    ErrorRecorder errors;
    const bool shown = runInModal([] { Form1->MenuItem12->trigger(); }, [](QDialog*) {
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
    QCOMPARE(quimbel::test::slopeRowCell(1), QStringLiteral("1"));
    QCOMPARE(quimbel::test::slopeRowCell(2), QStringLiteral("0"));
    QCOMPARE(errors.texts, QStringList());

    // Opening again keeps the verdict and hides the picture and "&Prüfen".
    const bool shownAgain = runInModal([] { Form1->MenuItem12->trigger(); }, [](QDialog*) {
        QVERIFY(!Form5->Image1->isVisible());
        QVERIFY(!Form5->Button2->isVisible());
        QVERIFY(Form5->Label5->text().startsWith(QStringLiteral("Das Vorzeichen")));
    });
    QVERIFY(shownAgain);
}

QTEST_MAIN(TestSlopeMenu)
#include "tst_slopemenu.moc"
