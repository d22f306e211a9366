/*
 * Drives TForm6, the window for solving two linear equations by equalization or substitution,
 * through its controls and checks the texts it writes. Qt Test calls init before and cleanup after
 * every test function and data row, so each run has its own Trainer. The worked examples enter
 * through showTask, are answered with type, and are judged by a click on Button2 that writes a
 * verdict to Label5. The drawing tests reseed the shared generator and repeat the draw to learn
 * the expected numbers. open has to come before a task is put in, because checking and drawing
 * depend on the window title.
 */
#include "generator.h"
#include "systemtasks.h"
#include "trainer.h"
#include "unit1.h"
#include "unit6.h"

#include "systemstestdata.h"

#include <QtTest>

#include <memory>

using namespace quimbel::systems;

// Registers SystemMode with Qt's meta-type system, through which addColumn and QFETCH hand it from
// a data function to its test. The macro specializes a Qt template, so it has to stand at global
// scope.
Q_DECLARE_METATYPE(quimbel::systems::SystemMode)

using namespace quimbel::test;

namespace {

// What Label5 shows while there is no verdict: after opening, after clearing and after a new task.
const QString hint = QStringLiteral("Termeingaben bitte ohne Leerzeichen und ohne Malzeichen");
const QString& fullRight = allRight;
// Substitution has no sentence about transformations, because Edit5 and Edit6 are not judged
// there; its verdict goes from the set-up straight to X.
const QString& fullRightSubstitution = allRightWithoutTransformation;

using Entries = QList<QPair<QString, QString>>;

// The right answers to the two worked examples, edit by edit.
const Entries equalizationAnswer{{"Edit2", "-x+3"}, {"Edit3", "2x-6"}, {"Edit5", "-3x"},
                                 {"Edit6", "-9"},   {"Edit8", "x"},    {"Edit9", "3"},
                                 {"Edit11", "0"},   {"Edit1", "3"},    {"Edit12", "0"}};
// Putting y = 3x-7 into -4x-2y = -6 gives -4x-2(3x-7) = -6, so -10x = -20, x = 2 and y = 3*2-7 =
// -1. The two set-up entries must stay in front, since one data row cuts them off with mid(2).
const Entries substitutionAnswer{{"Edit13", "-4x-2(3x-7)"}, {"Edit14", "-6"}, {"Edit8", "x"}, {"Edit9", "2"},
                                 {"Edit11", "-1"},          {"Edit1", "2"},   {"Edit12", "-1"}};


} // namespace

class TestUnit6 : public QObject {
    Q_OBJECT

private:
    // Owned here and rebuilt for each run, while form is a borrowed pointer that must not be
    // deleted or kept beyond cleanup.
    std::unique_ptr<Trainer> trainer;
    TForm6* form = nullptr;
    // These lookups go by object name and search nested children too, so controls inside a panel
    // are found; an unknown name yields null.
    QLineEdit* edit(const QString& name) const { return form->findChild<QLineEdit*>(name); }
    QLabel* label(const QString& name) const { return form->findChild<QLabel*>(name); }
    QPushButton* button(const QString& name) const { return form->findChild<QPushButton*>(name); }

    // Opens the window through the menu item of the method, before the first task.
    void open(SystemMode mode);
    // Puts a known task into the window the way a draw would have written it.
    void showTask(SystemMode mode, const SystemTask& task);
    void showEqualizationExample();
    void showSubstitutionExample();
    void type(const Entries& entries);

private slots:
    void init();
    void cleanup();

    void clearingEmptiesEntriesAndHelpButKeepsTheTask();
    void newTaskDrawsAndWritesTheEquations_data();
    void newTaskDrawsAndWritesTheEquations();
    void newTaskWithAnotherCaptionKeepsTheEquations();
    void helpDoesNothingBeforeTheFirstTask();
    void helpShowsTheSetup_data();
    void helpShowsTheSetup();
    void workedExamplesEndToEnd_data();
    void workedExamplesEndToEnd();
    void wrongStepStopsTheChain_data();
    void wrongStepStopsTheChain();
    void checkWithAnotherCaptionSaysNothing();
};

void TestUnit6::init()
{
    trainer = std::make_unique<Trainer>();
    form = Form6;
}

void TestUnit6::cleanup()
{
    form = nullptr;
    // The texts are copied first because they go away with the trainer. The check comes last
    // because a failing QVERIFY2 returns at once and would skip the reset. A test therefore also
    // fails on a reported error that it did not look at itself.
    const QStringList reported = trainer->errors.texts;
    trainer.reset();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

void TestUnit6::open(SystemMode mode)
{
    // Every mode other than Substitution takes MenuItem18, so None would open the window for
    // equalization.
    trainer->open(mode == SystemMode::Substitution ? Form1->MenuItem20 : Form1->MenuItem18, form);
}

void TestUnit6::showTask(SystemMode mode, const SystemTask& task)
{
    // Opening comes first because it supplies the window title; under the title "Form6" a click on
    // Button2 would leave Label5 unchanged.
    open(mode);
    // Normally the first draw reveals this button, so a task written in by hand has to reveal it
    // as well.
    form->Button2->setVisible(true);
    form->XW = task.XW;
    form->YW = task.YW;
    form->M1 = task.M1;
    form->M2 = task.M2;
    form->C1 = task.C1;
    form->C2 = task.C2;
    form->MY = task.MY;
    // The captions come from the same function that the drawing test compares against; the literal
    // texts in the two example helpers pin down its output.
    const EquationCaptions captions = equationCaptions(task, mode);
    form->Label1->setText(captions.first);
    form->Label2->setText(captions.second);
}

// Both lines meet at (3, 0): -3+3 = 0 and 2*3-6 = 0. Collecting terms gives -x-2x = -6-3, that is
// -3x = -9, the values expected in Edit5 and Edit6. A failed comparison leaves only this helper,
// and the calling test runs on, already marked as failed.
void TestUnit6::showEqualizationExample()
{
    showTask(SystemMode::Equalization, {3, 0, -1, 2, 3, -6, 0});
    QCOMPARE(form->Label1->text(), "y(x) = -x+3");
    QCOMPARE(form->Label2->text(), "y(x) = 2x-6");
}

void TestUnit6::showSubstitutionExample()
{
    // The values are XW, YW, M1, M2, C1, C2 and MY. M2 = 4 appears with its sign turned as -4x,
    // while MY = -2 appears as it is; the check is -4*2-2*(-1) = -6.
    showTask(SystemMode::Substitution, {2, -1, 3, 4, -7, -6, -2});
    QCOMPARE(form->Label1->text(), "y = 3x-7");
    QCOMPARE(form->Label2->text(), "-4x-2y=-6");
}

// Each field is cleared before typing, so a later entry for the same name replaces an earlier one
// and an empty text just leaves the field empty. Real key events are used, so the line edit's own
// key handling takes part.
void TestUnit6::type(const Entries& entries)
{
    for (const auto& [name, text] : entries) {
        QLineEdit* field = edit(name);
        QVERIFY2(field, qPrintable(name));
        field->clear();
        QTest::keyClicks(field, text);
    }
}

void TestUnit6::clearingEmptiesEntriesAndHelpButKeepsTheTask()
{
    showEqualizationExample();
    form->Button4Click(form->Button4);
    QCOMPARE(label("Label13")->text(), "-x+3");
    // Every edit is filled, including those the current method does not use, so that one left out
    // by the clearing would be noticed.
    for (const QString& name : allEdits)
        edit(name)->setText("7");
    label("Label5")->setText(" Der Ansatz ist falsch.");

    QTest::mouseClick(button("Button1"), Qt::LeftButton);

    for (const QString& name : allEdits)
        QVERIFY2(edit(name)->text().isEmpty(), qPrintable(name));
    QCOMPARE(label("Label5")->text(), hint);
    QCOMPARE(label("Label13")->text(), "");
    QCOMPARE(label("Label14")->text(), "");
    QCOMPARE(form->Label1->text(), "y(x) = -x+3");
    QCOMPARE(form->Label2->text(), "y(x) = 2x-6");
    // isVisibleTo asks whether the button would show if the form did, so it works although the
    // form itself need not be on screen.
    QVERIFY(form->Button2->isVisibleTo(form));
    QCOMPARE(form->XW, 3);
}

void TestUnit6::newTaskDrawsAndWritesTheEquations_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 42u, 2024u}) {
        QTest::addRow("equalization %u", seed) << SystemMode::Equalization << seed;
        QTest::addRow("substitution %u", seed) << SystemMode::Substitution << seed;
    }
}

// Clicks Button3 after seeding, then seeds again with the same number and calls drawSystemTask
// directly; both draws must agree in all seven values. This holds only while the click consumes
// random numbers just as drawSystemTask does.
void TestUnit6::newTaskDrawsAndWritesTheEquations()
{
    QFETCH(SystemMode, mode);
    QFETCH(quint32, seed);
    open(mode);
    // Recognizable old values show what a draw leaves alone. They also go into the starting task
    // below, since the result can keep them: under equalization MY must still be 5.
    form->MY = 5;
    form->C2 = 77;
    edit("Edit9")->setText("3");
    label("Label5")->setText(" Y ist falsch.");
    QVERIFY(!form->Button2->isVisibleTo(form));

    quimbel::seedSharedGeneratorWith(seed);
    QTest::mouseClick(button("Button3"), Qt::LeftButton);

    // Without the second seeding the direct draw would continue the sequence from where the click
    // left it.
    quimbel::seedSharedGeneratorWith(seed);
    const SystemTask expected = drawSystemTask({0, 0, 0, 0, 0, 77, 5}, mode);
    QCOMPARE((QList<qint32>{form->XW, form->YW, form->M1, form->M2, form->C1, form->C2, form->MY}),
             (QList<qint32>{expected.XW, expected.YW, expected.M1, expected.M2, expected.C1, expected.C2, expected.MY}));
    if (mode == SystemMode::Equalization)
        QCOMPARE(form->MY, 5);
    const EquationCaptions captions = equationCaptions(expected, mode);
    QCOMPARE(form->Label1->text(), captions.first);
    QCOMPARE(form->Label2->text(), captions.second);
    QVERIFY(form->Button2->isVisibleTo(form));
    QCOMPARE(label("Label5")->text(), hint);
    QVERIFY(edit("Edit9")->text().isEmpty());
}

// With an unknown title the click still draws numbers such as XW and C1, as SystemMode::None does,
// but C2 and MY keep 77 and 5 and neither equation is rewritten.
void TestUnit6::newTaskWithAnotherCaptionKeepsTheEquations()
{
    form->setWindowTitle("Form6");
    form->Label1->setText("y(x) = x+1");
    form->Label2->setText("y(x) = 2x+0");
    form->C2 = 77;
    form->MY = 5;
    quimbel::seedSharedGeneratorWith(9);
    QTest::mouseClick(button("Button3"), Qt::LeftButton);

    quimbel::seedSharedGeneratorWith(9);
    const SystemTask expected = drawSystemTask({0, 0, 0, 0, 0, 77, 5}, SystemMode::None);
    QCOMPARE(form->XW, expected.XW);
    QCOMPARE(form->C1, expected.C1);
    QCOMPARE(form->C2, 77);
    QCOMPARE(form->MY, 5);
    QCOMPARE(form->Label1->text(), "y(x) = x+1");
    QCOMPARE(form->Label2->text(), "y(x) = 2x+0");
}

void TestUnit6::helpDoesNothingBeforeTheFirstTask()
{
    open(SystemMode::Equalization);
    form->Label1->setText("y(x) = -x+3");
    form->Label2->setText("y(x) = 2x-6");
    // A marker text: had the help run, it would have been replaced. Equations in the labels alone
    // are thus not enough for help to appear.
    label("Label13")->setText("alt");
    form->Button4Click(form->Button4);
    QCOMPARE(label("Label13")->text(), "alt");
    QCOMPARE(label("Label14")->text(), "");
}

void TestUnit6::helpShowsTheSetup_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addRow("equalization") << SystemMode::Equalization << "-x+3" << "2x-6";
    QTest::addRow("substitution") << SystemMode::Substitution << "-4x-2(3x-7)" << "-6";
}

void TestUnit6::helpShowsTheSetup()
{
    QFETCH(SystemMode, mode);
    if (mode == SystemMode::Equalization)
        showEqualizationExample();
    else
        showSubstitutionExample();
    QTest::mouseClick(button("Button4"), Qt::LeftButton);
    // QTEST takes its expected value from the data column named in the second argument.
    QTEST(label("Label13")->text(), "left");
    QTEST(label("Label14")->text(), "right");
    QCOMPARE(label("Label13")->width(), label("Label13")->sizeHint().width());
    for (const QString& name : allEdits)
        QVERIFY(edit(name)->text().isEmpty());
    if (mode == SystemMode::Substitution)
        QCOMPARE(form->split(), 5);
}

void TestUnit6::workedExamplesEndToEnd_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("verdict");
    // Edit4, Edit7 and Edit10 are the learner's own notes; filling them must not change the
    // verdict.
    const Entries freeNotes{{"Edit4", "| -2x"}, {"Edit7", "| :(-3)"}, {"Edit10", "2*3-6"}};
    QTest::addRow("equalization") << SystemMode::Equalization << equalizationAnswer + freeNotes << fullRight;
    // Rows the substitution method does not read may hold anything.
    QTest::addRow("substitution")
        << SystemMode::Substitution
        << substitutionAnswer + freeNotes + Entries{{"Edit2", "nix"}, {"Edit5", "x"}, {"Edit6", ""}}
        << fullRightSubstitution;
    QTest::addRow("equalization ignores the hidden row")
        << SystemMode::Equalization << equalizationAnswer + Entries{{"Edit13", "a"}, {"Edit14", "b"}} << fullRight;
    // The set-up is right but stands in Edit2 and Edit3. mid(2) removes Edit13 and Edit14 from the
    // answer, so the row that is read stays empty and the set-up counts as wrong.
    QTest::addRow("substitution reads only the first row")
        << SystemMode::Substitution
        << Entries{{"Edit2", "-4x-2(3x-7)"}, {"Edit3", "-6"}} + substitutionAnswer.mid(2)
        << " Der Ansatz ist falsch.";
}

void TestUnit6::workedExamplesEndToEnd()
{
    QFETCH(SystemMode, mode);
    QFETCH(Entries, entries);
    if (mode == SystemMode::Equalization)
        showEqualizationExample();
    else
        showSubstitutionExample();
    type(entries);
    // An old verdict is planted to show that a check replaces the text instead of adding to it.
    label("Label5")->setText(" Die Koordinaten sind falsch.");
    QTest::mouseClick(button("Button2"), Qt::LeftButton);
    QTEST(label("Label5")->text(), "verdict");
    QCOMPARE(label("Label5")->width(), label("Label5")->sizeHint().width());
    QCOMPARE(edit(entries.first().first)->text(), entries.first().second);
}

// Each row spoils one entry of a right answer, and the verdict must end at that step. Entries are
// compared as text, not by value: "03", "+0" and "-x + 3" are refused although they equal the
// right answers. An empty edit name means that nothing is typed at all.
void TestUnit6::wrongStepStopsTheChain_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("verdict");
    const auto eq = SystemMode::Equalization;
    const auto sub = SystemMode::Substitution;
    QTest::addRow("all empty") << eq << "" << "" << " Der Ansatz ist falsch.";
    QTest::addRow("set-up left") << eq << "Edit2" << "-x + 3" << " Der Ansatz ist falsch.";
    QTest::addRow("set-up right") << eq << "Edit3" << "2x-6 " << " Der Ansatz ist falsch.";
    QTest::addRow("x side") << eq << "Edit5" << "-3" << " Der Ansatz ist richtig. Die Umformungen sind falsch.";
    QTest::addRow("constant side") << eq << "Edit6" << "9" << " Der Ansatz ist richtig. Die Umformungen sind falsch.";
    QTest::addRow("x letter") << eq << "Edit8" << "X"
                              << " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist falsch.";
    QTest::addRow("x value") << eq << "Edit9" << "03"
                             << " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist falsch.";
    QTest::addRow("y value") << eq << "Edit11" << "+0"
                             << " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist richtig. Y ist falsch.";
    // This row and the next put in the coordinates of (3, 0) the wrong way round, one at a time.
    QTest::addRow("point x") << eq << "Edit1" << "0"
                             << " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist richtig. Y ist richtig."
                                " Die Koordinaten sind falsch.";
    QTest::addRow("point y") << eq << "Edit12" << "3"
                             << " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist richtig. Y ist richtig."
                                " Die Koordinaten sind falsch.";
    QTest::addRow("substitution set-up") << sub << "Edit13" << "-4x-2*(3x-7)" << " Der Ansatz ist falsch.";
    QTest::addRow("substitution right side") << sub << "Edit14" << "6" << " Der Ansatz ist falsch.";
    QTest::addRow("substitution x") << sub << "Edit9" << "+2" << " Der Ansatz ist richtig. X ist falsch.";
    QTest::addRow("substitution y") << sub << "Edit11" << "1" << " Der Ansatz ist richtig. X ist richtig. Y ist falsch.";
    QTest::addRow("substitution point")
        << sub << "Edit12" << "" << " Der Ansatz ist richtig. X ist richtig. Y ist richtig. Die Koordinaten sind falsch.";
}

void TestUnit6::wrongStepStopsTheChain()
{
    QFETCH(SystemMode, mode);
    // QFETCH names the variable after the column, so inside this function edit is a string and
    // hides the member function of that name.
    QFETCH(QString, edit);
    QFETCH(QString, entry);
    if (mode == SystemMode::Equalization)
        showEqualizationExample();
    else
        showSubstitutionExample();
    if (!edit.isEmpty()) {
        type(mode == SystemMode::Equalization ? equalizationAnswer : substitutionAnswer);
        // Typed after the full answer, so it overwrites just the one field.
        type({{edit, entry}});
    }
    QTest::mouseClick(button("Button2"), Qt::LeftButton);
    QTEST(label("Label5")->text(), "verdict");

    // Correcting the entry and checking again starts afresh.
    if (!edit.isEmpty()) {
        type(mode == SystemMode::Equalization ? equalizationAnswer : substitutionAnswer);
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        QCOMPARE(label("Label5")->text(), mode == SystemMode::Equalization ? fullRight : fullRightSubstitution);
    }
}

void TestUnit6::checkWithAnotherCaptionSaysNothing()
{
    showEqualizationExample();
    type(equalizationAnswer);
    // "Form6" is the title from the design, which names no method; the hint written on opening
    // must therefore survive the click.
    form->setWindowTitle("Form6");
    QTest::mouseClick(button("Button2"), Qt::LeftButton);
    QCOMPARE(label("Label5")->text(), hint);
}

// The moc output is included at the end because the Q_OBJECT class is defined in this source file
// and must be known by then.
QTEST_MAIN(TestUnit6)
#include "tst_unit6.moc"
