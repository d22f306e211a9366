#include "numtext.h"
#include "trainer.h"
#include "unit1.h"
#include "unit6.h"

#include "systemstestdata.h"

#include <QtTest>

#include <memory>

using quimbel::integerText;

// A pupil's road through the menu: open a method, draw a task, ask for help, copy the
// set-up from it, solve, check.
class TestSystemsMenu : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<quimbel::test::Trainer> trainer;

    static void click(const char* name)
    {
        auto* button = Form6->findChild<QPushButton*>(QString::fromLatin1(name));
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
        substitution ? Form1->MenuItem20 : Form1->MenuItem18,
        [&](QDialog* dialog) {
            shown = dialog;
            QCOMPARE(Form6->Label1->text(), "y(x) =");
            QCOMPARE(Form6->Label2->text(), substitution ? "" : "y(x) =");
            QVERIFY(!Form6->Button2->isVisible());
            QCOMPARE(Form6->Edit13->isVisible(), substitution);

            click("Button4");
            QVERIFY(Form6->Label13->text().isEmpty());

            click("Button3");
            QVERIFY(Form6->Button2->isVisible());
            QVERIFY(Form6->Label1->text().startsWith(substitution ? "y = " : "y(x) = "));
            click("Button4");
            QVERIFY(!Form6->Label13->text().isEmpty());
            QVERIFY(!Form6->Label14->text().isEmpty());

            type(substitution ? Form6->Edit13 : Form6->Edit2, Form6->Label13->text());
            type(substitution ? Form6->Edit14 : Form6->Edit3, Form6->Label14->text());
            type(Form6->Edit5, integerText(qint64{Form6->M1} - Form6->M2) + "x");
            type(Form6->Edit6, integerText(qint64{Form6->C2} - Form6->C1));
            type(Form6->Edit8, "x");
            type(Form6->Edit9, integerText(Form6->XW));
            type(Form6->Edit11, integerText(Form6->YW));
            type(Form6->Edit1, integerText(Form6->XW));
            type(Form6->Edit12, integerText(Form6->YW));
            click("Button2");
            seen = Form6->Label5->text();
        });
    QVERIFY(opened);
    QCOMPARE(shown, Form6);
    QCOMPARE(Form6->windowTitle(), substitution ? "Einsetzungsverfahren" : "Gleichsetzungsverfahren");
    QCOMPARE(seen, verdict);
    QVERIFY(trainer->errors.texts.isEmpty());
}

void TestSystemsMenu::reopeningHidesCheckAndClearsEntries()
{
    QVERIFY(trainer->choose(Form1->MenuItem20, [](QDialog*) {
        click("Button3");
        Form6->Edit9->setText("1");
    }));
    QString equation;
    QVERIFY(trainer->choose(Form1->MenuItem18, [&](QDialog*) {
        QVERIFY(!Form6->Button2->isVisible());
        QVERIFY(!Form6->Edit13->isVisible());
        QVERIFY(Form6->Edit9->text().isEmpty());
        QCOMPARE(Form6->Label5->text(), "Termeingaben bitte ohne Leerzeichen und ohne Malzeichen");
        click("Button3");
        equation = Form6->Label2->text();
    }));
    QVERIFY(equation.startsWith("y(x) = "));
}

QTEST_MAIN(TestSystemsMenu)
#include "tst_systemsmenu.moc"
