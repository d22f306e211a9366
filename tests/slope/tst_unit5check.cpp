#include "ausw.h"
#include "fixtures.h"
#include "slopewindowfixture.h"
#include "unit5.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using quimbel::test::allEdits;
using quimbel::test::ErrorRecorder;
using quimbel::test::prepareInterceptMode;
using quimbel::test::prepareSlopeMode;

// "&Prüfen": the verdicts, the counts on the scoreboard, and that nothing a pupil types
// brings up the error dialog.
class TestUnit5Check : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void checkHidesItselfAndJudges_data();
    void checkHidesItselfAndJudges();
    void checkInInterceptModeShowsC();
    void checkWithAnotherCaptionOnlyHides();
    void checkCountsOnRowSteigung_data();
    void checkCountsOnRowSteigung();
    void noTypingRaisesTheErrorDialog_data();
    void noTypingRaisesTheErrorDialog();

private:
    TForm5* window = nullptr;
};

void TestUnit5Check::init()
{
    window = quimbel::test::createSlopeWindows();
}

void TestUnit5Check::cleanup()
{
    quimbel::test::destroySlopeWindows();
    window = nullptr;
}

void TestUnit5Check::checkHidesItselfAndJudges_data()
{
    QTest::addColumn<QString>("numerator");
    QTest::addColumn<QString>("denominator");
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("verdict");

    const QString right = QStringLiteral("Der Zaehler ist richtig. Der Nenner ist richtig. Die Steigung (m) ist richtig.");
    QTest::addRow("all right") << "2" << "4" << "0.5" << right;
    QTest::addRow("negated fraction") << "-2" << "-4" << "1/2" << right;
    QTest::addRow("reduced") << "1" << "2" << "1/2"
                             << "Der Zaehler ist falsch. Der Nenner ist falsch. Die Steigung (m) ist richtig.";
    QTest::addRow("sign") << "-2" << "4" << "-0.5"
                          << "Das Vorzeichen des Differenzenquotienten ist falsch. Die Steigung ist falsch. m=0.50";
    QTest::addRow("slope wrong") << "2" << "4" << "2"
                                 << "Der Zaehler ist richtig. Der Nenner ist richtig. Die Steigung ist falsch. m=0.50";
    QTest::addRow("empty denominator") << "2" << "" << "0.5"
                                       << "Der Zaehler ist richtig. Der Nenner ist falsch. Die Steigung (m) ist richtig.";
    QTest::addRow("slope over zero") << "2" << "4" << "1/0"
                                     << "Der Zaehler ist richtig. Der Nenner ist richtig. Die Steigung ist falsch. m=0.50";
    QTest::addRow("two-digit fraction") << "2" << "4" << "10/20" << right;
}

void TestUnit5Check::checkHidesItselfAndJudges()
{
    QFETCH(QString, numerator);
    QFETCH(QString, denominator);
    QFETCH(QString, slope);
    QFETCH(QString, verdict);
    ErrorRecorder errors;
    prepareSlopeMode(window);
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    window->P = {-2, 1};
    window->Q = {2, 3};
    QTest::keyClicks(window->Edit2, numerator);
    QTest::keyClicks(window->Edit3, denominator);
    QTest::keyClicks(window->Edit1, slope);

    QTest::mouseClick(window->Button2, Qt::LeftButton);

    QVERIFY(!window->Button2->isVisible());
    QCOMPARE(window->Label5->text(), verdict);
    QCOMPARE(errors.texts, QStringList());
}

void TestUnit5Check::checkInInterceptModeShowsC()
{
    prepareInterceptMode(window);
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    window->P = {1, -1};
    window->Q = {4, 1};
    QTest::keyClicks(window->Edit1, QStringLiteral("1/0"));

    QTest::mouseClick(window->Button2, Qt::LeftButton);

    QVERIFY(!window->Button2->isVisible());
    QCOMPARE(window->Label5->text(), QString(17, QLatin1Char(' ')) + QStringLiteral("c = -1.667"));
}

void TestUnit5Check::checkWithAnotherCaptionOnlyHides()
{
    prepareSlopeMode(window);
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    const QString instruction = window->Label5->text();
    window->setWindowTitle(QStringLiteral("Form5"));
    QTest::mouseClick(window->Button2, Qt::LeftButton);
    QVERIFY(!window->Button2->isVisible());
    QCOMPARE(window->Label5->text(), instruction);
}

void TestUnit5Check::checkCountsOnRowSteigung_data()
{
    QTest::addColumn<QString>("numerator");
    QTest::addColumn<QString>("denominator");
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("wrong");

    QTest::addRow("all right") << "2" << "4" << "0.5" << "2" << "0";
    QTest::addRow("negated fraction") << "-2" << "-4" << "1/2" << "2" << "0";
    QTest::addRow("reduced") << "1" << "2" << "1/2" << "0" << "2";
    QTest::addRow("sign") << "-2" << "4" << "-0.5" << "1" << "0";
    QTest::addRow("slope wrong") << "2" << "4" << "2" << "2" << "0";
    QTest::addRow("sign after wrong parts") << "-1" << "2" << "0.5" << "-1" << "2";
    QTest::addRow("empty denominator") << "2" << "" << "0.5" << "1" << "1";
    QTest::addRow("zero denominator") << "0" << "0" << "" << "0" << "2";
}

// Needs the scoreboard's counters: the counts are read back from its score table.
void TestUnit5Check::checkCountsOnRowSteigung()
{
    QFETCH(QString, numerator);
    QFETCH(QString, denominator);
    QFETCH(QString, slope);
    QFETCH(QString, right);
    QFETCH(QString, wrong);
    prepareSlopeMode(window);
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    window->P = {-2, 1};
    window->Q = {2, 3};
    QTest::keyClicks(window->Edit2, numerator);
    QTest::keyClicks(window->Edit3, denominator);
    QTest::keyClicks(window->Edit1, slope);

    QTest::mouseClick(window->Button2, Qt::LeftButton);

    QCOMPARE(quimbel::test::slopeRowCell(1), right);
    QCOMPARE(quimbel::test::slopeRowCell(2), wrong);
    QCOMPARE(quimbel::test::slopeRowCell(4), right);
    QCOMPARE(quimbel::test::scoreTotal(), right);

    // The intercept mode shows c and counts nothing.
    prepareInterceptMode(window);
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    QTest::keyClicks(window->Edit1, QStringLiteral("2"));
    QTest::mouseClick(window->Button2, Qt::LeftButton);
    QCOMPARE(quimbel::test::slopeRowCell(1), right);
    QCOMPARE(quimbel::test::slopeRowCell(2), wrong);
    QCOMPARE(quimbel::test::scoreTotal(), right);
}

void TestUnit5Check::noTypingRaisesTheErrorDialog_data()
{
    QTest::addColumn<QString>("typed");
    for (const char* text : {"", "0", "-", "/", "1/0", "0/0", "10/4", "99999999999", "-2147483648", "1e999",
                             "1e-999", "0x", "$FFFFFFFF", "½", "−3", "NaN", "inf", "3/-0", "1 / 0", "--1"})
        QTest::addRow("%s", text) << QString::fromUtf8(text);
}

void TestUnit5Check::noTypingRaisesTheErrorDialog()
{
    QFETCH(QString, typed);
    ErrorRecorder errors;
    const auto typeEverywhere = [&] {
        QTest::mouseClick(window->Button3, Qt::LeftButton);
        for (QLineEdit* edit : allEdits(window))
            edit->setText(typed);
        QTest::mouseClick(window->Button2, Qt::LeftButton);
    };
    for (const quimbel::TaskPoint& q : {quimbel::TaskPoint{4, 3}, quimbel::TaskPoint{4, 0}, quimbel::TaskPoint{-4, 1}}) {
        prepareSlopeMode(window);
        typeEverywhere();
        window->P = {0, 0};
        window->Q = q;
        window->Button2Click(window->Button2);
        prepareInterceptMode(window);
        typeEverywhere();
    }
    QCOMPARE(errors.texts, QStringList());
}

QTEST_MAIN(TestUnit5Check)
#include "tst_unit5check.moc"
