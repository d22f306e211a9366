// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "numtext.h"
#include "trainer.h"
#include "mainwindow.h"
#include "systemswindow.h"

#include "systemstestdata.h"

#include <QtTest>

#include <memory>

using namespace quimbel::test;

using quimbel::integerText;

// A pupil's road through the menu: open a method, draw a task, ask for help, copy the
// set-up from it, solve, check.
class TestSystemsMenu : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<quimbel::test::Trainer> trainer;

    static void click(const char* name)
    {
        auto* button = systemsWindow()->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void type(QLineEdit* edit, const QString& text)
    {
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
    QString seen;
    QDialog* shown = nullptr;
    const bool opened = trainer->choose(
        substitution ? mainWindow()->substitutionItem : mainWindow()->equalizationItem,
        [&](QDialog* dialog) {
            shown = dialog;
            QCOMPARE(systemsWindow()->firstEquation->text(), "y(x) =");
            QCOMPARE(systemsWindow()->secondEquation->text(), substitution ? "" : "y(x) =");
            QVERIFY(!systemsWindow()->checkButton->isVisible());
            QCOMPARE(systemsWindow()->substitutionLeft->isVisible(), substitution);

            click("helpButton");
            QVERIFY(systemsWindow()->setupLeftHelp->text().isEmpty());

            click("newTaskButton");
            QVERIFY(systemsWindow()->checkButton->isVisible());
            QVERIFY(systemsWindow()->firstEquation->text().startsWith(substitution ? "y = " : "y(x) = "));
            click("helpButton");
            QVERIFY(!systemsWindow()->setupLeftHelp->text().isEmpty());
            QVERIFY(!systemsWindow()->setupRightHelp->text().isEmpty());

            type(substitution ? systemsWindow()->substitutionLeft : systemsWindow()->setupFirst, systemsWindow()->setupLeftHelp->text());
            type(substitution ? systemsWindow()->substitutionRight : systemsWindow()->setupSecond, systemsWindow()->setupRightHelp->text());
            type(systemsWindow()->transformedXSide, integerText(qint64{systemsWindow()->task().firstSlope} - systemsWindow()->task().secondSlope) + "x");
            type(systemsWindow()->transformedConstantSide, integerText(qint64{systemsWindow()->task().secondConstant} - systemsWindow()->task().firstConstant));
            type(systemsWindow()->xLetter, "x");
            type(systemsWindow()->xValue, integerText(systemsWindow()->task().solutionX));
            type(systemsWindow()->yValue, integerText(systemsWindow()->task().solutionY));
            type(systemsWindow()->intersectionX, integerText(systemsWindow()->task().solutionX));
            type(systemsWindow()->intersectionY, integerText(systemsWindow()->task().solutionY));
            click("checkButton");
            seen = systemsWindow()->messageLabel->text();
        });
    QVERIFY(opened);
    QCOMPARE(shown, systemsWindow());
    QCOMPARE(systemsWindow()->windowTitle(), substitution ? "Einsetzungsverfahren" : "Gleichsetzungsverfahren");
    QCOMPARE(seen, verdict);
    QVERIFY(trainer->errors.texts.isEmpty());
}

void TestSystemsMenu::reopeningHidesCheckAndClearsEntries()
{
    QVERIFY(trainer->choose(mainWindow()->substitutionItem, [](QDialog*) {
        click("newTaskButton");
        systemsWindow()->xValue->setText("1");
    }));
    QString equation;
    QVERIFY(trainer->choose(mainWindow()->equalizationItem, [&](QDialog*) {
        QVERIFY(!systemsWindow()->checkButton->isVisible());
        QVERIFY(!systemsWindow()->substitutionLeft->isVisible());
        QVERIFY(systemsWindow()->xValue->text().isEmpty());
        QCOMPARE(systemsWindow()->messageLabel->text(), "Termeingaben bitte ohne Leerzeichen und ohne Malzeichen");
        click("newTaskButton");
        equation = systemsWindow()->secondEquation->text();
    }));
    QVERIFY(equation.startsWith("y(x) = "));
}

QTEST_MAIN(TestSystemsMenu)
#include "tst_systemsmenu.moc"
