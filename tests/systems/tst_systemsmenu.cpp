// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "numtext.h"
#include "trainer.h"
#include "mainwindow.h"
#include "systemswindow.h"

#include "systemstestdata.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace quimbel::test;

using quimbel::integerText;

// A pupil's road through the menu: open a method, draw a task, ask for help, copy the
// set-up from it, solve, check.
class TestSystemsMenu : public QObject {
    Q_OBJECT

private:
    // Made anew by init() before each test row and deleted by cleanup() after it; the window
    // accessors used below depend on it being there.
    std::unique_ptr<quimbel::test::Trainer> trainer;

    // Static, so that a lambda without captures can call it. A missing button fails the test but
    // leaves only this function, and the caller's next steps still run.
    static void click(const char* name)
    {
        auto* button = systemsWindow()->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void type(QLineEdit* edit, const QString& text)
    {
        // Key clicks add to the text that is there, so the field is emptied first. Unlike
        // setText(), they pass through the field's own key handling.
        edit->clear();
        QTest::keyClicks(edit, text);
    }

private slots:
    void init() { trainer = std::make_unique<quimbel::test::Trainer>(); }
    void cleanup() { trainer.reset(); }

    void solveByEitherMethod_data();
    void solveByEitherMethod();
    void reopeningHidesCheckAndClearsEntries();
};

void TestSystemsMenu::solveByEitherMethod_data()
{
    QTest::addColumn<bool>("substitution");
    QTest::addColumn<QString>("verdict");
    QTest::addRow("equalization") << false << quimbel::test::allRight;
    QTest::addRow("substitution") << true << quimbel::test::allRightWithoutTransformation;
}

void TestSystemsMenu::solveByEitherMethod()
{
    QFETCH(bool, substitution);
    QFETCH(QString, verdict);
    // Both are filled inside the modal showing and compared after it, because a failed check in
    // the lambda leaves only the lambda.
    QString seen;
    QDialog* shown = nullptr;
    const bool opened = trainer->choose(
        substitution ? mainWindow()->findChild<QAction*>(QStringLiteral("substitutionItem")) : mainWindow()->findChild<QAction*>(QStringLiteral("equalizationItem")),
        [&](QDialog* dialog) {
            shown = dialog;
            QCOMPARE(systemsWindow()->findChild<QLabel*>(QStringLiteral("firstEquation"))->text(), "y(x) =");
            // Before a task is drawn only the start of an equation shows. The substitution
            // method's second equation does not begin with y, so its label is empty.
            QCOMPARE(systemsWindow()->findChild<QLabel*>(QStringLiteral("secondEquation"))->text(), substitution ? "" : "y(x) =");
            QVERIFY(!systemsWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
            QCOMPARE(systemsWindow()->findChild<QLineEdit*>(QStringLiteral("substitutionLeft"))->isVisible(), substitution);

            // Without a task there is nothing to help with, so the help text must stay empty.
            click("helpButton");
            QVERIFY(systemsWindow()->findChild<QLabel*>(QStringLiteral("setupLeftHelp"))->text().isEmpty());

            click("newTaskButton");
            QVERIFY(systemsWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
            // The space after the equals sign tells a drawn equation from the bare start shown
            // before.
            QVERIFY(systemsWindow()->findChild<QLabel*>(QStringLiteral("firstEquation"))->text().startsWith(substitution ? "y = " : "y(x) = "));
            click("helpButton");
            QVERIFY(!systemsWindow()->findChild<QLabel*>(QStringLiteral("setupLeftHelp"))->text().isEmpty());
            QVERIFY(!systemsWindow()->findChild<QLabel*>(QStringLiteral("setupRightHelp"))->text().isEmpty());

            // The help text is typed in unchanged, so it must be written just as the check accepts
            // it. Each method has its own pair of set-up fields.
            type(substitution ? systemsWindow()->findChild<QLineEdit*>(QStringLiteral("substitutionLeft")) : systemsWindow()->findChild<QLineEdit*>(QStringLiteral("setupFirst")), systemsWindow()->findChild<QLabel*>(QStringLiteral("setupLeftHelp"))->text());
            type(substitution ? systemsWindow()->findChild<QLineEdit*>(QStringLiteral("substitutionRight")) : systemsWindow()->findChild<QLineEdit*>(QStringLiteral("setupSecond")), systemsWindow()->findChild<QLabel*>(QStringLiteral("setupRightHelp"))->text());
            // Gathers x on the left and the constants on the right: 2x+1 = 5x-2 becomes 2-5, so
            // "-3x", and -2-1, so "-3". The first operand is widened to keep the subtraction out
            // of 32 bits. Both rows type this, though the substitution verdict has no sentence
            // about it.
            type(systemsWindow()->findChild<QLineEdit*>(QStringLiteral("transformedXSide")), integerText(qint64{systemsWindow()->task().firstSlope} - systemsWindow()->task().secondSlope) + "x");
            type(systemsWindow()->findChild<QLineEdit*>(QStringLiteral("transformedConstantSide")), integerText(qint64{systemsWindow()->task().secondConstant} - systemsWindow()->task().firstConstant));
            type(systemsWindow()->findChild<QLineEdit*>(QStringLiteral("xLetter")), "x");
            type(systemsWindow()->findChild<QLineEdit*>(QStringLiteral("xValue")), integerText(systemsWindow()->task().solutionX));
            type(systemsWindow()->findChild<QLineEdit*>(QStringLiteral("yValue")), integerText(systemsWindow()->task().solutionY));
            type(systemsWindow()->findChild<QLineEdit*>(QStringLiteral("intersectionX")), integerText(systemsWindow()->task().solutionX));
            type(systemsWindow()->findChild<QLineEdit*>(QStringLiteral("intersectionY")), integerText(systemsWindow()->task().solutionY));
            click("checkButton");
            seen = systemsWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();
        });
    QVERIFY(opened);
    // The dialog that came up must be the systems window itself, not some other modal window.
    QCOMPARE(shown, systemsWindow());
    QCOMPARE(systemsWindow()->windowTitle(), substitution ? "Einsetzungsverfahren" : "Gleichsetzungsverfahren");
    QCOMPARE(seen, verdict);
    // A message meant for the error dialog lands in this recorder, so an empty list means none was
    // reported.
    QVERIFY(trainer->errors.texts.isEmpty());
}

void TestSystemsMenu::reopeningHidesCheckAndClearsEntries()
{
    // The first showing leaves traces on purpose: a drawn task, which brings up the check button,
    // and an entry in a field.
    QVERIFY(trainer->choose(mainWindow()->findChild<QAction*>(QStringLiteral("substitutionItem")), [](QDialog*) {
        click("newTaskButton");
        systemsWindow()->findChild<QLineEdit*>(QStringLiteral("xValue"))->setText("1");
    }));
    QString equation;
    // The other menu item opens the same window again, which must show none of those traces: no
    // check button, no substitution field, an empty entry and the opening hint in the message
    // label.
    QVERIFY(trainer->choose(mainWindow()->findChild<QAction*>(QStringLiteral("equalizationItem")), [&](QDialog*) {
        QVERIFY(!systemsWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisible());
        QVERIFY(!systemsWindow()->findChild<QLineEdit*>(QStringLiteral("substitutionLeft"))->isVisible());
        QVERIFY(systemsWindow()->findChild<QLineEdit*>(QStringLiteral("xValue"))->text().isEmpty());
        QCOMPARE(systemsWindow()->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), "Termeingaben bitte ohne Leerzeichen und ohne Malzeichen");
        click("newTaskButton");
        // Copied out so that it can be checked once the showing is over.
        equation = systemsWindow()->findChild<QLabel*>(QStringLiteral("secondEquation"))->text();
    }));
    // Only a drawn task of the equalization method gives the second equation this start, so the
    // new mode has reached the draw and not just the controls.
    QVERIFY(equation.startsWith("y(x) = "));
}

QTEST_MAIN(TestSystemsMenu)
#include "tst_systemsmenu.moc"
