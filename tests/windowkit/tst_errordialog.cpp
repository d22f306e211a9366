// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errordialog.h"
#include "errors.h"
#include "fixtures.h"
#include "modal.h"
#include "numtext.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <stdexcept>

using namespace quimbel;

// Checks how a failure inside a handler reaches the user: runGuarded or guarded catches whatever
// the handler throws, and its message is reported with the program name as title. Cases about the
// report alone put a test::ErrorRecorder in scope first and read the texts it collected. The two
// message box cases have no recorder, so the real QMessageBox opens and test::runInModal operates
// it. Cancel would end the test program itself, so that case runs a separate probe process and
// judges it by exit code and output.
class ErrorDialogTest : public QObject {
    Q_OBJECT
private slots:
    void textAppendsFullStopAndInstructions_data();
    void textAppendsFullStopAndInstructions();
    void titleIsTheProgramNameWithoutExtension();
    void failingHandlerStopsAtTheFailingStep();
    void handlerWithoutFailureReportsNothing();
    void anythingThrownIsReported();
    void guardedSlotRunsInsideTheGuard();
    void messageBoxHasErrorIconOkAndCancel();
    void markupInTheMessageIsShownAsText();
    void cancelEndsTheProgramWithExitCodeZero();
};

void ErrorDialogTest::textAppendsFullStopAndInstructions_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("firstLine");
    QTest::addRow("conversion") << "\"\" is an invalid integer" << "\"\" is an invalid integer.";
    QTest::addRow("division") << "Division by zero" << "Division by zero.";
    // The full stop is added only where it is missing: "Division by zero" gains one, this message
    // must not end in two.
    QTest::addRow("already ends with a full stop") << "Access denied." << "Access denied.";
}

void ErrorDialogTest::textAppendsFullStopAndInstructions()
{
    QFETCH(QString, message);
    QFETCH(QString, firstLine);
    QCOMPARE(errorDialogText(message),
             firstLine + "\n\nPress Ok to ignore and risk data corruption.\nPress Cancel to kill the program.");
}

void ErrorDialogTest::titleIsTheProgramNameWithoutExtension()
{
    // The expected title is the name of the test's executable, which starts with test_ while the
    // source file starts with tst_.
    QCOMPARE(errorDialogTitle(), QStringLiteral("test_errordialog"));
}

void ErrorDialogTest::failingHandlerStopsAtTheFailingStep()
{
    test::ErrorRecorder recorder;
    QStringList steps;
    runGuarded([&] {
        steps << "before";
        // An empty text is no integer, so this throws and the step after it must not run.
        strictIntegerReading(QString());
        steps << "after";
    });
    // Getting here at all shows that runGuarded swallowed the exception and returned normally.
    QCOMPARE(steps, QStringList{"before"});
    // The count is checked first because first() must not be called on an empty list; a failed
    // QCOMPARE leaves the test before that.
    QCOMPARE(recorder.texts.size(), 1);
    QVERIFY(recorder.texts.first().startsWith("\"\" is an invalid integer.\n\n"));
    QCOMPARE(recorder.titles.first(), QStringLiteral("test_errordialog"));

    // OK carries on: the next handler runs as usual.
    runGuarded([&] { steps << "next handler"; });
    QCOMPARE(steps, (QStringList{"before", "next handler"}));
}

void ErrorDialogTest::handlerWithoutFailureReportsNothing()
{
    test::ErrorRecorder recorder;
    int runs = 0;
    runGuarded([&] { ++runs; });
    QCOMPARE(runs, 1);
    QVERIFY(recorder.texts.isEmpty());
}

void ErrorDialogTest::anythingThrownIsReported()
{
    test::ErrorRecorder recorder;
    // An int carries no message as a std::exception does, so the guard has to fall back on a fixed
    // text.
    runGuarded([] { throw 42; });
    QCOMPARE(recorder.texts.size(), 1);
    QVERIFY(recorder.texts.first().startsWith("Unknown error.\n\n"));
}

void ErrorDialogTest::guardedSlotRunsInsideTheGuard()
{
    test::ErrorRecorder recorder;
    QObject sender;
    // Qt does not support exceptions that leave a slot, so the wrapper must catch inside the slot,
    // before control returns to the signal.
    QObject::connect(&sender, &QObject::objectNameChanged, &sender,
                     guarded([] { throw ArithmeticError::divisionByZero(); }));
    // The signal fires only when the name changes, here once, from empty to "trigger". Sender and
    // receiver share a thread, so the slot has finished when setObjectName returns.
    sender.setObjectName("trigger");
    QCOMPARE(recorder.texts.size(), 1);
    QVERIFY(recorder.texts.first().startsWith("Division by zero.\n"));
}

void ErrorDialogTest::messageBoxHasErrorIconOkAndCancel()
{
    bool carriedOn = false;
    const bool shown = test::runInModal(
        [&] {
            runGuarded([] { throw FileError::readPastEnd(); });
            // Stands outside the guarded lambda, so it is reached only once the box has been
            // answered and runGuarded has returned.
            carriedOn = true;
        },
        [](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->windowTitle(), QStringLiteral("test_errordialog"));
            // The wording itself is pinned by the text test; this only checks that the box uses
            // errorDialogText.
            QCOMPARE(box->text(), errorDialogText(QStringLiteral("Read past end of file")));
            QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
            // Must be OK, since Cancel would end the whole test run.
            box->button(QMessageBox::Ok)->click();
        });
    QVERIFY(shown);
    QVERIFY(carriedOn);
}

// A message may carry a file or login name; what looks like markup in it is shown as written.
void ErrorDialogTest::markupInTheMessageIsShownAsText()
{
    const bool shown = test::runInModal([] { runGuarded([] { throw std::runtime_error("<b>Verlauf</b> fehlt"); }); },
                                        [](QDialog* dialog) {
                                            auto* box = qobject_cast<QMessageBox*>(dialog);
                                            QVERIFY(box);
                                            QVERIFY(box->text().contains(QLatin1String("<b>Verlauf</b> fehlt")));
                                            const auto labels = box->findChildren<QLabel*>();
                                            // The box holds more labels than the one with the
                                            // message, so the right one is found by its text.
                                            const auto shown = std::find_if(labels.begin(), labels.end(), [box](QLabel* label) {
                                                return label->text() == box->text();
                                            });
                                            QVERIFY(shown != labels.end());
                                            // With the QLabel default, Qt::AutoText, the tags
                                            // would be taken for rich text and vanish into bold
                                            // type.
                                            QCOMPARE((*shown)->textFormat(), Qt::PlainText);
                                            box->button(QMessageBox::Ok)->click();
                                        });
    QVERIFY(shown);
}

void ErrorDialogTest::cancelEndsTheProgramWithExitCodeZero()
{
    QProcess probe;
    probe.setProgram(QStringLiteral(GUARD_KILL_PROBE));
    probe.start();
    QVERIFY(probe.waitForFinished(20000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    // Proves that the probe reached its failure; a probe that never failed could also exit with 0.
    // The output is printed if the check fails.
    QVERIFY2(output.contains("reported: Access denied."), qPrintable(output));
    QVERIFY2(!output.contains("survived"), qPrintable(output));
}

QTEST_MAIN(ErrorDialogTest)
#include "tst_errordialog.moc"
