/*
 * Types answers into the window, clicks Button2 and compares the verdict in Label5 and the counts
 * on the scoreboard with fixed expectations. Button3 has to be clicked first, because it draws a
 * task, empties the fields and shows Button2 again. Tests that need known numbers overwrite P and
 * Q after that click, so that the answer is judged against them. The last test puts unusual texts
 * into all eight fields and expects no error to be recorded, which cleanup also checks after each
 * test.
 */
#include "ausw.h"
#include "scorecells.h"
#include "trainer.h"
#include "unit1.h"
#include "unit5.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using quimbel::test::ErrorRecorder;
using quimbel::test::scoreTotal;

namespace {

QList<QLineEdit*> allEdits(TForm5* window)
{
    return {window->Edit1, window->Edit2, window->Edit3, window->Edit4,
            window->Edit5, window->Edit6, window->Edit7, window->Edit8};
}

// A cell of the scoreboard's row "Steigung".
QString slopeRowCell(qint32 column)
{
    return quimbel::test::scoreCell(column, quimbel::scoreboard::slopeRow);
}

} // namespace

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
    // The slope mode and the intercept mode, each set by its menu item.
    void prepareSlopeMode(TForm5* form) { trainer->open(Form1->MenuItem12, form); }
    void prepareInterceptMode(TForm5* form) { trainer->open(Form1->MenuItem8, form); }

    std::unique_ptr<quimbel::test::Trainer> trainer;
    TForm5* window = nullptr;
};

void TestUnit5Check::init()
{
    trainer = std::make_unique<quimbel::test::Trainer>();
    window = Form5;
}

void TestUnit5Check::cleanup()
{
    window = nullptr;
    const QStringList reported = trainer->errors.texts;
    trainer.reset();
    // Comes after the reset because a failing check leaves the function at once.
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

void TestUnit5Check::checkHidesItselfAndJudges_data()
{
    QTest::addColumn<QString>("numerator");
    QTest::addColumn<QString>("denominator");
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("verdict");

    const QString right = QStringLiteral("Der Zaehler ist richtig. Der Nenner ist richtig. Die Steigung (m) ist richtig.");
    // The task is P(-2|1) and Q(2|3), so the quotient is 2/4 and m is 0.5. Numerator and
    // denominator are judged unreduced, which is why 1 and 2 are wrong although 1/2 is right as
    // the slope. Negating both parts is accepted.
    QTest::addRow("all right") << "2" << "4" << "0.5" << right;
    QTest::addRow("negated fraction") << "-2" << "-4" << "1/2" << right;
    QTest::addRow("reduced") << "1" << "2" << "1/2"
                             << "Der Zaehler ist falsch. Der Nenner ist falsch. Die Steigung (m) ist richtig.";
    // Matching amounts with one wrong sign bring a single message about the sign in place of the
    // two about the parts.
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
    // Replaces the random points after the click. The labels still show the drawn ones, but the
    // check works from P and Q.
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
    // From P(1|-1) and Q(4|1) the slope is 2/3 and c is -1 - 2/3 = -1.667, shown with three
    // decimals. The typed 1/0 gets no verdict, since this mode shows the result instead of judging
    // the entry.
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
    // Takes the window out of the slope mode after the task is drawn. The check still hides its
    // button but leaves the instruction standing.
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

    // Numerator and denominator count one each, and a wrong slope changes nothing. The rows fit a
    // wrong sign taking one off the right count: -2 over 4 gives 2 - 1 = 1, and -1 over 2 gives 0
    // - 1 = -1 beside two wrong.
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

    QCOMPARE(slopeRowCell(1), right);
    QCOMPARE(slopeRowCell(2), wrong);
    // Column 4 and the total equal the right count in each row, so wrong answers take nothing off
    // them.
    QCOMPARE(slopeRowCell(4), right);
    QCOMPARE(scoreTotal(), right);

    // The intercept mode shows c and counts nothing.
    prepareInterceptMode(window);
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    QTest::keyClicks(window->Edit1, QStringLiteral("2"));
    QTest::mouseClick(window->Button2, Qt::LeftButton);
    QCOMPARE(slopeRowCell(1), right);
    QCOMPARE(slopeRowCell(2), wrong);
    QCOMPARE(scoreTotal(), right);
}

void TestUnit5Check::noTypingRaisesTheErrorDialog_data()
{
    QTest::addColumn<QString>("typed");
    // Among these are numbers beyond 32 bits and beyond the range of a double, zero denominators,
    // and characters outside ASCII, hence fromUtf8 below.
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
    // With P at the origin the slopes are 3/4, 0 and -1/4: one positive, one zero and one
    // negative.
    for (const quimbel::TaskPoint& q : {quimbel::TaskPoint{4, 3}, quimbel::TaskPoint{4, 0}, quimbel::TaskPoint{-4, 1}}) {
        prepareSlopeMode(window);
        typeEverywhere();
        window->P = {0, 0};
        window->Q = q;
        // The first check has hidden Button2, so a second one on the same texts is run by calling
        // the slot instead of clicking.
        window->Button2Click(window->Button2);
        prepareInterceptMode(window);
        typeEverywhere();
    }
    QCOMPARE(errors.texts, QStringList());
}

QTEST_MAIN(TestUnit5Check)
#include "tst_unit5check.moc"
