// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scoreboardwindow.h"
#include "scorecells.h"
#include "trainer.h"
#include "mainwindow.h"
#include "slopewindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quimbel::test;

using quimbel::test::ErrorRecorder;
using quimbel::test::scoreTotal;

namespace {

// Covers the working rows as well as the three judged fields, so text typed into a field that is
// not judged is tried out too. The fields are looked up by object name, which has to match the
// window's.
QList<QLineEdit*> allEdits(SlopeWindow* window)
{
    return {window->findChild<QLineEdit*>(QStringLiteral("answerEdit")), window->findChild<QLineEdit*>(QStringLiteral("slopeNumerator")), window->findChild<QLineEdit*>(QStringLiteral("slopeDenominator")), window->findChild<QLineEdit*>(QStringLiteral("firstLineLeft")),
            window->findChild<QLineEdit*>(QStringLiteral("firstLineRight")), window->findChild<QLineEdit*>(QStringLiteral("firstLineStep")), window->findChild<QLineEdit*>(QStringLiteral("secondLineLeft")), window->findChild<QLineEdit*>(QStringLiteral("secondLineRight"))};
}

// A cell of the scoreboard's row "Steigung".
QString slopeRowCell(qint32 column)
{
    // The row is fixed by the scoreboard's own constant, so a moved row needs no change here; the
    // column is passed on unchanged.
    return quimbel::test::scoreCell(column, quimbel::scoreboard::slopeRow);
}

} // namespace

// "&Prüfen": the verdicts, the counts on the scoreboard, and that nothing a pupil types
// brings up the error dialog.
class SlopeWindowCheckTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void checkHidesItselfAndJudges_data();
    void checkHidesItselfAndJudges();
    void checkInInterceptModeShowsC();
    void checkWithoutAModeOnlyHides();
    void checkCountsOnRowSteigung_data();
    void checkCountsOnRowSteigung();
    void noTypingRaisesTheErrorDialog_data();
    void noTypingRaisesTheErrorDialog();

private:
    // The slope mode and the intercept mode, each set by its menu item.
    void prepareSlopeMode(SlopeWindow* form) { trainer->open(mainWindow()->findChild<QAction*>(QStringLiteral("slopeItem")), form); }
    void prepareInterceptMode(SlopeWindow* form) { trainer->open(mainWindow()->findChild<QAction*>(QStringLiteral("interceptItem")), form); }
    // In the slope mode, the task through P(-2|1) and Q(2|3) answered as typed, and checked.
    void answerSlopeTask(const QString& numerator, const QString& denominator, const QString& slope)
    {
        // The order of the steps counts: the mode decides how the check judges, the new task
        // empties the fields and shows the check button, and only then are the drawn points
        // replaced. Setting the task before the click would let the draw overwrite it.
        prepareSlopeMode(window);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
        // Expected answers for these points: numerator 3-1 = 2, denominator 2-(-2) = 4, slope 0.5.
        window->setTask({{-2, 1}, {2, 3}});
        // keyClicks adds to what a field already holds and sends real key events, so the fields
        // must be empty here. An empty string types nothing and leaves the field blank.
        QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("slopeNumerator")), numerator);
        QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("slopeDenominator")), denominator);
        QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("answerEdit")), slope);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);
    }

    // Made anew for each data row, so the scoreboard counts of one row do not add to those of the
    // next.
    std::unique_ptr<quimbel::test::Trainer> trainer;
    SlopeWindow* window = nullptr;
};

// Runs before each data row. The window pointer is fetched from the new trainer's session and must
// not be kept beyond cleanup().
void SlopeWindowCheckTest::init()
{
    trainer = std::make_unique<quimbel::test::Trainer>();
    window = slopeWindow();
}

void SlopeWindowCheckTest::cleanup()
{
    window = nullptr;
    // The texts are copied before the trainer and its recorder are destroyed, and they are judged
    // last because a failing QVERIFY2 leaves the function.
    const QStringList reported = trainer->errors.texts;
    trainer.reset();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

void SlopeWindowCheckTest::checkHidesItselfAndJudges_data()
{
    QTest::addColumn<QString>("numerator");
    QTest::addColumn<QString>("denominator");
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("verdict");

    // Three sentences, one each for the numerator, the denominator and the slope, which are judged
    // separately.
    const QString right = QStringLiteral("Der Zaehler ist richtig. Der Nenner ist richtig. Die Steigung (m) ist richtig.");
    QTest::addRow("all right") << "2" << "4" << "0.5" << right;
    // Swapping the points negates both differences, so -2 over -4 is accepted just like 2 over 4.
    QTest::addRow("negated fraction") << "-2" << "-4" << "1/2" << right;
    // The parts are compared with the actual differences 2 and 4, not by value: 1 over 2 is wrong
    // in both parts, although the slope 1/2 is right.
    QTest::addRow("reduced") << "1" << "2" << "1/2"
                             << "Der Zaehler ist falsch. Der Nenner ist falsch. Die Steigung (m) ist richtig.";
    // The amounts 2 and 4 are right but the quotient has the wrong sign, so one sentence about the
    // sign replaces the two about the parts. A wrong slope also brings up the solution with two
    // decimals.
    QTest::addRow("sign") << "-2" << "4" << "-0.5"
                          << "Das Vorzeichen des Differenzenquotienten ist falsch. Die Steigung ist falsch. m=0.50";
    QTest::addRow("slope wrong") << "2" << "4" << "2"
                                 << "Der Zaehler ist richtig. Der Nenner ist richtig. Die Steigung ist falsch. m=0.50";
    QTest::addRow("empty denominator") << "2" << "" << "0.5"
                                       << "Der Zaehler ist richtig. Der Nenner ist falsch. Die Steigung (m) ist richtig.";
    // A fraction over zero is judged as a wrong slope and must not raise a division error.
    QTest::addRow("slope over zero") << "2" << "4" << "1/0"
                                     << "Der Zaehler ist richtig. Der Nenner ist richtig. Die Steigung ist falsch. m=0.50";
    // Both parts of a typed fraction may have several digits: 10/20 is read as 0.5.
    QTest::addRow("two-digit fraction") << "2" << "4" << "10/20" << right;
}

void SlopeWindowCheckTest::checkHidesItselfAndJudges()
{
    QFETCH(QString, numerator);
    QFETCH(QString, denominator);
    QFETCH(QString, slope);
    QFETCH(QString, verdict);
    // Records errors for the checking step itself, so they can be compared in the test body in
    // addition to the general check in cleanup().
    ErrorRecorder errors;
    answerSlopeTask(numerator, denominator, slope);

    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), verdict);
    QCOMPARE(errors.texts, QStringList());
}

void SlopeWindowCheckTest::checkInInterceptModeShowsC()
{
    prepareInterceptMode(window);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    // Set after the click, which would otherwise replace it. The slope is 2/3, so c = -1 - 2/3 * 1
    // = -1.667.
    window->setTask({{1, -1}, {4, 1}});
    // A typed answer that could not be evaluated shows that this mode gives out the solution
    // without judging the field.
    QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("answerEdit")), QStringLiteral("1/0"));

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);

    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), QString(17, QLatin1Char(' ')) + QStringLiteral("c = -1.667"));
}

void SlopeWindowCheckTest::checkWithoutAModeOnlyHides()
{
    // Shown without a mode, as no menu command leaves it.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The click that follows leaves these points alone, since a new task without a mode draws
    // nothing.
    window->setTask({{-2, 1}, {2, 3}});
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    window->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->setText(QStringLiteral("1/2"));
    // Read after the new task and before the check, so the comparison at the end isolates what the
    // check button does.
    const QString instruction = window->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);
    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), instruction);
}

void SlopeWindowCheckTest::checkCountsOnRowSteigung_data()
{
    QTest::addColumn<QString>("numerator");
    QTest::addColumn<QString>("denominator");
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("wrong");

    // Right and wrong count the numerator and the denominator. The slope is not counted: "slope
    // wrong" below gives the same 2 and 0.
    QTest::addRow("all right") << "2" << "4" << "0.5" << "2" << "0";
    QTest::addRow("negated fraction") << "-2" << "-4" << "1/2" << "2" << "0";
    QTest::addRow("reduced") << "1" << "2" << "1/2" << "0" << "2";
    // A wrong sign takes one point off the right count: both amounts match, which gives 2, less 1
    // leaves 1, and nothing is added to the wrong count.
    QTest::addRow("sign") << "-2" << "4" << "-0.5" << "1" << "0";
    QTest::addRow("slope wrong") << "2" << "4" << "2" << "2" << "0";
    // The deduction has no lower limit: 1 and 2 are both wrong amounts, so the right count starts
    // at 0 and drops to -1, next to 2 wrong.
    QTest::addRow("sign after wrong parts") << "-1" << "2" << "0.5" << "-1" << "2";
    QTest::addRow("empty denominator") << "2" << "" << "0.5" << "1" << "1";
    // A typed zero denominator counts as an ordinary wrong part; together with the wrong numerator
    // that makes 2.
    QTest::addRow("zero denominator") << "0" << "0" << "" << "0" << "2";
}

// Needs the scoreboard's counters: the counts are read back from its score table.
void SlopeWindowCheckTest::checkCountsOnRowSteigung()
{
    QFETCH(QString, numerator);
    QFETCH(QString, denominator);
    QFETCH(QString, slope);
    QFETCH(QString, right);
    QFETCH(QString, wrong);
    answerSlopeTask(numerator, denominator, slope);

    QCOMPARE(slopeRowCell(1), right);
    QCOMPARE(slopeRowCell(2), wrong);
    // Column 4 and the grand total follow the right count alone: in the row "reduced" they stay at
    // 0 despite two wrong answers.
    QCOMPARE(slopeRowCell(4), right);
    QCOMPARE(scoreTotal(), right);

    // The intercept mode shows c and counts nothing.
    prepareInterceptMode(window);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("answerEdit")), QStringLiteral("2"));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);
    // The cells must still show the values from before the second check.
    QCOMPARE(slopeRowCell(1), right);
    QCOMPARE(slopeRowCell(2), wrong);
    QCOMPARE(scoreTotal(), right);
}

void SlopeWindowCheckTest::noTypingRaisesTheErrorDialog_data()
{
    QTest::addColumn<QString>("typed");
    // Covers blank input, lone signs, division by zero, numbers beyond 32 bits, exponents too
    // large or too small for a double, unfinished or unusual number forms and characters outside
    // ASCII. The last are why the text is converted from UTF-8.
    for (const char* text : {"", "0", "-", "/", "1/0", "0/0", "10/4", "99999999999", "-2147483648", "1e999",
                             "1e-999", "0x", "$FFFFFFFF", "½", "−3", "NaN", "inf", "3/-0", "1 / 0", "--1"})
        QTest::addRow("%s", text) << QString::fromUtf8(text);
}

void SlopeWindowCheckTest::noTypingRaisesTheErrorDialog()
{
    QFETCH(QString, typed);
    ErrorRecorder errors;
    // Puts the text into the fields directly, which also works for characters that have no key
    // event. The new task comes first because the previous check has hidden the button.
    const auto typeEverywhere = [&] {
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
        for (QLineEdit* edit : allEdits(window))
            edit->setText(typed);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);
    };
    // With P at the origin these give the slopes 3/4, 0 and -1/4, so the judging meets a positive,
    // a zero and a negative slope besides the random ones.
    for (const quimbel::TaskPoint& q : {quimbel::TaskPoint{4, 3}, quimbel::TaskPoint{4, 0}, quimbel::TaskPoint{-4, 1}}) {
        prepareSlopeMode(window);
        typeEverywhere();
        window->setTask({{0, 0}, q});
        // Called directly because the click in typeEverywhere has already hidden the check button.
        window->check();
        prepareInterceptMode(window);
        typeEverywhere();
    }
    // Compared once after all rounds, so an error raised in either mode or for any of the three
    // points fails the row for this text.
    QCOMPARE(errors.texts, QStringList());
}

QTEST_MAIN(SlopeWindowCheckTest)
#include "tst_slopewindowcheck.moc"
