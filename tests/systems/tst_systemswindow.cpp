// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator.h"
#include "systemtasks.h"
#include "trainer.h"

#include "systemstestdata.h"
#include "systemswindowfixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace quimbel::systems;

// Drives the window for systems of equations the way a pupil would, by clicking its buttons and
// typing into its edits, and then compares the labels, edits and stored task with what is
// expected. Every test function and data row gets fresh windows from init(). The tests with a
// known task go through showTask(), which opens the window with a method, stores the task and
// writes the equations; type() then enters an answer and the check button produces the verdict.
// Tests of drawn tasks seed the shared generator twice, so that they can repeat the draw
// themselves. The metatype declaration lets data columns carry a mode.
Q_DECLARE_METATYPE(quimbel::systems::SystemMode)

using namespace quimbel::test;

namespace {

// The text the message label is expected to hold while no verdict stands there: after clearing,
// after a new task, and after a check without a method.
const QString hint = QStringLiteral("Termeingaben bitte ohne Leerzeichen und ohne Malzeichen");
// The method decides which full verdict applies. The equalization text includes the sentence about
// the transformations, the substitution text does not, because that step is not judged there.
const QString& fullRight = allRight;
const QString& fullRightSubstitution = allRightWithoutTransformation;

using Entries = QList<QPair<QString, QString>>;

// The right answers to the two worked examples, edit by edit.
const Entries equalizationAnswer{{"setupFirst", "-x+3"}, {"setupSecond", "2x-6"}, {"transformedXSide", "-3x"},
                                 {"transformedConstantSide", "-9"},   {"xLetter", "x"},    {"xValue", "3"},
                                 {"yValue", "0"},   {"intersectionX", "3"},    {"intersectionY", "0"}};
// Putting y = 3x-7 into -4x-2y=-6 gives -4x-2(3x-7) = -6, so -10x+14 = -6, x = 2 and y = 3*2-7 =
// -1. There are no entries for the transformed equation. The two set-up entries must stay in
// front, since a data row below cuts them off with mid(2).
const Entries substitutionAnswer{{"substitutionLeft", "-4x-2(3x-7)"}, {"substitutionRight", "-6"}, {"xLetter", "x"}, {"xValue", "2"},
                                 {"yValue", "-1"},          {"intersectionX", "2"},   {"intersectionY", "-1"}};


} // namespace

class SystemsWindowTest : public QObject, private SystemsWindowFixture {
    Q_OBJECT

private:
    // Opens the window through the menu item of the method, before the first task.
    void open(SystemMode mode);
    // Puts a known task into the window the way a draw would have written it.
    void showTask(SystemMode mode, const SystemTask& task);
    void showEqualizationExample();
    void showSubstitutionExample();
    // Enters the pairs in list order and clears each edit first, so when a name occurs twice the
    // later text wins. The tests rely on this to spoil or repair single entries of a complete
    // answer.
    void type(const Entries& entries);

private slots:
    void init();
    void cleanup();

    void clearingEmptiesEntriesAndHelpButKeepsTheTask();
    void newTaskDrawsAndWritesTheEquations_data();
    void newTaskDrawsAndWritesTheEquations();
    void newTaskWithoutAMethodKeepsTheEquations();
    void helpDoesNothingBeforeTheFirstTask();
    void helpShowsTheSetup_data();
    void helpShowsTheSetup();
    void workedExamplesEndToEnd_data();
    void workedExamplesEndToEnd();
    void wrongStepStopsTheChain_data();
    void wrongStepStopsTheChain();
    void checkWithoutAMethodSaysNothing();
};

// QtTest calls this before each data row as well as before each plain test, so no entry, label
// text or method carries over from one row to the next.
void SystemsWindowTest::init()
{
    createWindows();
}

void SystemsWindowTest::cleanup()
{
    // Whatever strings deleteWindows() hands back fail the test that has just run, and they are
    // printed one to a line.
    const QStringList reported = deleteWindows();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

void SystemsWindowTest::open(SystemMode mode)
{
    // Every mode other than Substitution takes the equalization item, SystemMode::None included. A
    // test that needs the window without a method must therefore not come through here.
    trainer->open(mode == SystemMode::Substitution ? mainWindow()->findChild<QAction*>(QStringLiteral("substitutionItem")) : mainWindow()->findChild<QAction*>(QStringLiteral("equalizationItem")), form);
}

// Three things have to agree afterwards: the method, the stored task and the two equation texts.
// setTask() is given only the numbers, so the captions are built and written separately, for the
// same mode the window was opened with.
void SystemsWindowTest::showTask(SystemMode mode, const SystemTask& task)
{
    open(mode);
    // Opening alone leaves this button hidden until a first task is drawn. No draw happens here,
    // so the button has to be shown by hand before a test can click it.
    form->findChild<QPushButton*>(QStringLiteral("checkButton"))->setVisible(true);
    form->setTask(task);
    const EquationCaptions captions = equationCaptions(task, mode);
    form->findChild<QLabel*>(QStringLiteral("firstEquation"))->setText(captions.first);
    form->findChild<QLabel*>(QStringLiteral("secondEquation"))->setText(captions.second);
}

void SystemsWindowTest::showEqualizationExample()
{
    // The order is solution x and y, first and second slope, first and second constant, y
    // coefficient. Here -x+3 and 2x-6 meet at (3, 0), since -3+3 = 0 and 2*3-6 = 0. The y
    // coefficient has no place in these two equations and is 0.
    showTask(SystemMode::Equalization, {3, 0, -1, 2, 3, -6, 0});
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("firstEquation"))->text(), "y(x) = -x+3");
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("secondEquation"))->text(), "y(x) = 2x-6");
}

void SystemsWindowTest::showSubstitutionExample()
{
    // The second slope is 4 although the equation shows -4x: in this method the caption carries
    // the x term with its sign turned round. The last two numbers are the right side -6 and the y
    // coefficient -2. The solution fits, as -4*2-2*(-1) = -6.
    showTask(SystemMode::Substitution, {2, -1, 3, 4, -7, -6, -2});
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("firstEquation"))->text(), "y = 3x-7");
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("secondEquation"))->text(), "-4x-2y=-6");
}

void SystemsWindowTest::type(const Entries& entries)
{
    for (const auto& [name, text] : entries) {
        QLineEdit* field = edit(name);
        // A misspelt edit name fails here with that name as the message. The check returns from
        // this helper only; the calling test goes on, with the failure already recorded.
        QVERIFY2(field, qPrintable(name));
        field->clear();
        QTest::keyClicks(field, text);
    }
}

void SystemsWindowTest::clearingEmptiesEntriesAndHelpButKeepsTheTask()
{
    showEqualizationExample();
    form->showHelp();
    QCOMPARE(label("setupLeftHelp")->text(), "-x+3");
    // Every edit gets some text, including those the current method does not read, so that the
    // loop after the click really proves that all of them are emptied.
    for (const QString& name : allEdits)
        edit(name)->setText("7");
    // An old verdict is put in place of the hint. Without it, the later comparison with the hint
    // would also pass if the button left the label alone.
    label("messageLabel")->setText(" Der Ansatz ist falsch.");

    QTest::mouseClick(button("clearButton"), Qt::LeftButton);

    for (const QString& name : allEdits)
        QVERIFY2(edit(name)->text().isEmpty(), qPrintable(name));
    QCOMPARE(label("messageLabel")->text(), hint);
    QCOMPARE(label("setupLeftHelp")->text(), "");
    QCOMPARE(label("setupRightHelp")->text(), "");
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("firstEquation"))->text(), "y(x) = -x+3");
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("secondEquation"))->text(), "y(x) = 2x-6");
    // The task has to remain answerable after clearing: the check button stays, and the stored
    // solution is still the one set up above.
    QVERIFY(form->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisibleTo(form));
    QCOMPARE(form->task().solutionX, 3);
}

void SystemsWindowTest::newTaskDrawsAndWritesTheEquations_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<quint32>("seed");
    // Three seeds with two methods each give six rows. The values only have to make a draw
    // repeatable.
    for (quint32 seed : {1u, 42u, 2024u}) {
        QTest::addRow("equalization %u", seed) << SystemMode::Equalization << seed;
        QTest::addRow("substitution %u", seed) << SystemMode::Substitution << seed;
    }
}

void SystemsWindowTest::newTaskDrawsAndWritesTheEquations()
{
    QFETCH(SystemMode, mode);
    QFETCH(quint32, seed);
    open(mode);
    // The numbers 77 and 5 are markers. They show which parts of the old task a draw takes over,
    // such as the y coefficient 5 under equalization.
    form->setTask({0, 0, 0, 0, 0, 77, 5});
    // An old entry and an old verdict are left lying around, so that the checks at the end can see
    // that a new task removes both.
    edit("xValue")->setText("3");
    label("messageLabel")->setText(" Y ist falsch.");
    QVERIFY(!form->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisibleTo(form));

    // The seed has to be set directly before the click. Any number taken from the shared generator
    // in between would shift the sequence and make the repeated draw below differ.
    quimbel::seedSharedGeneratorWith(seed);
    QTest::mouseClick(button("newTaskButton"), Qt::LeftButton);

    quimbel::seedSharedGeneratorWith(seed);
    // The repeated draw needs the same seed, the same mode and the same previous task as the one
    // behind the button, because numbers that are not drawn come from that previous task.
    const SystemTask expected = drawSystemTask({0, 0, 0, 0, 0, 77, 5}, mode);
    QCOMPARE((QList<qint32>{form->task().solutionX, form->task().solutionY, form->task().firstSlope, form->task().secondSlope, form->task().firstConstant, form->task().secondConstant, form->task().yCoefficient}),
             (QList<qint32>{expected.solutionX, expected.solutionY, expected.firstSlope, expected.secondSlope, expected.firstConstant, expected.secondConstant, expected.yCoefficient}));
    // Equalization does not draw a y coefficient, so the marker 5 must survive. For substitution
    // only the comparison with the repeated draw applies.
    if (mode == SystemMode::Equalization)
        QCOMPARE(form->task().yCoefficient, 5);
    const EquationCaptions captions = equationCaptions(expected, mode);
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("firstEquation"))->text(), captions.first);
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("secondEquation"))->text(), captions.second);
    QVERIFY(form->findChild<QPushButton*>(QStringLiteral("checkButton"))->isVisibleTo(form));
    QCOMPARE(label("messageLabel")->text(), hint);
    QVERIFY(edit("xValue")->text().isEmpty());
}

// The window is not opened through the menu here, so it has no method. A click still draws
// numbers, just as drawSystemTask() does for SystemMode::None, but the equation labels keep the
// texts they had.
void SystemsWindowTest::newTaskWithoutAMethodKeepsTheEquations()
{
    form->findChild<QLabel*>(QStringLiteral("firstEquation"))->setText("y(x) = x+1");
    form->findChild<QLabel*>(QStringLiteral("secondEquation"))->setText("y(x) = 2x+0");
    form->setTask({0, 0, 0, 0, 0, 77, 5});
    quimbel::seedSharedGeneratorWith(9);
    QTest::mouseClick(button("newTaskButton"), Qt::LeftButton);

    quimbel::seedSharedGeneratorWith(9);
    const SystemTask expected = drawSystemTask({0, 0, 0, 0, 0, 77, 5}, SystemMode::None);
    QCOMPARE(form->task().solutionX, expected.solutionX);
    QCOMPARE(form->task().firstConstant, expected.firstConstant);
    // Without a method the second constant is not replaced, so the marker 77 stays, as does the y
    // coefficient 5.
    QCOMPARE(form->task().secondConstant, 77);
    QCOMPARE(form->task().yCoefficient, 5);
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("firstEquation"))->text(), "y(x) = x+1");
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("secondEquation"))->text(), "y(x) = 2x+0");
}

void SystemsWindowTest::helpDoesNothingBeforeTheFirstTask()
{
    open(SystemMode::Equalization);
    // The labels get complete equations on purpose. It is then clear that help stays silent
    // because no task has come yet, and not because there is no text to work with.
    form->findChild<QLabel*>(QStringLiteral("firstEquation"))->setText("y(x) = -x+3");
    form->findChild<QLabel*>(QStringLiteral("secondEquation"))->setText("y(x) = 2x-6");
    // If help did run it would overwrite this word with a set-up, so finding it unchanged proves
    // that nothing was written.
    label("setupLeftHelp")->setText("alt");
    form->showHelp();
    QCOMPARE(label("setupLeftHelp")->text(), "alt");
    QCOMPARE(label("setupRightHelp")->text(), "");
}

void SystemsWindowTest::helpShowsTheSetup_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addRow("equalization") << SystemMode::Equalization << "-x+3" << "2x-6";
    // In the substitution set-up, the y of -4x-2y is replaced by the first equation's right side
    // in parentheses, which gives -4x-2(3x-7).
    QTest::addRow("substitution") << SystemMode::Substitution << "-4x-2(3x-7)" << "-6";
}

void SystemsWindowTest::helpShowsTheSetup()
{
    QFETCH(SystemMode, mode);
    if (mode == SystemMode::Equalization)
        showEqualizationExample();
    else
        showSubstitutionExample();
    QTest::mouseClick(button("helpButton"), Qt::LeftButton);
    QTEST(label("setupLeftHelp")->text(), "left");
    QTEST(label("setupRightHelp")->text(), "right");
    // The label has to be resized along with its new text; a width left over from the previous
    // text would cut the set-up off.
    QCOMPARE(label("setupLeftHelp")->width(), label("setupLeftHelp")->sizeHint().width());
    for (const QString& name : allEdits)
        QVERIFY(edit(name)->text().isEmpty());
    // The y of -4x-2y=-6 has five characters in front of it, "-4x-2", and that is where the
    // parenthesis is put in.
    if (mode == SystemMode::Substitution)
        QCOMPARE(form->yTermStart(), 5);
}

void SystemsWindowTest::workedExamplesEndToEnd_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("verdict");
    // These three edits are for the pupil's own notes. Their texts are added to right answers, and
    // the verdict must not change because of them.
    const Entries freeNotes{{"setupNote", "| -2x"}, {"transformedNote", "| :(-3)"}, {"yTerm", "2*3-6"}};
    QTest::addRow("equalization") << SystemMode::Equalization << equalizationAnswer + freeNotes << fullRight;
    // Rows the substitution method does not read may hold anything.
    QTest::addRow("substitution")
        << SystemMode::Substitution
        << substitutionAnswer + freeNotes + Entries{{"setupFirst", "nix"}, {"transformedXSide", "x"}, {"transformedConstantSide", ""}}
        << fullRightSubstitution;
    QTest::addRow("equalization ignores the hidden row")
        << SystemMode::Equalization << equalizationAnswer + Entries{{"substitutionLeft", "a"}, {"substitutionRight", "b"}} << fullRight;
    // The right set-up is typed, but into the row that belongs to equalization. mid(2) drops the
    // two substitution entries, so the row that is judged stays empty and the set-up counts as
    // wrong.
    QTest::addRow("substitution reads only the first row")
        << SystemMode::Substitution
        << Entries{{"setupFirst", "-4x-2(3x-7)"}, {"setupSecond", "-6"}} + substitutionAnswer.mid(2)
        << " Der Ansatz ist falsch.";
}

void SystemsWindowTest::workedExamplesEndToEnd()
{
    QFETCH(SystemMode, mode);
    QFETCH(Entries, entries);
    if (mode == SystemMode::Equalization)
        showEqualizationExample();
    else
        showSubstitutionExample();
    type(entries);
    // A stale verdict must be replaced and not extended. Since the whole label text is compared,
    // any remainder of this sentence would fail the row.
    label("messageLabel")->setText(" Die Koordinaten sind falsch.");
    QTest::mouseClick(button("checkButton"), Qt::LeftButton);
    QTEST(label("messageLabel")->text(), "verdict");
    QCOMPARE(label("messageLabel")->width(), label("messageLabel")->sizeHint().width());
    // Checking must leave the entries as typed. Only the first pair is looked at, so a row must
    // have at least one pair and must not type that same edit again later with another text.
    QCOMPARE(edit(entries.first().first)->text(), entries.first().second);
}

// Each row but the first spoils one entry of an otherwise right answer. The verdict names the
// steps in order, and the first wrong one ends it: a wrong y still gets praise for set-up,
// transformations and x, but no word about the coordinates.
void SystemsWindowTest::wrongStepStopsTheChain_data()
{
    QTest::addColumn<SystemMode>("mode");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("verdict");
    const auto eq = SystemMode::Equalization;
    const auto sub = SystemMode::Substitution;
    // An empty edit name means that nothing is typed at all, so the verdict ends at the very first
    // step.
    QTest::addRow("all empty") << eq << "" << "" << " Der Ansatz ist falsch.";
    QTest::addRow("set-up left") << eq << "setupFirst" << "-x + 3" << " Der Ansatz ist falsch.";
    QTest::addRow("set-up right") << eq << "setupSecond" << "2x-6 " << " Der Ansatz ist falsch.";
    QTest::addRow("x side") << eq << "transformedXSide" << "-3" << " Der Ansatz ist richtig. Die Umformungen sind falsch.";
    QTest::addRow("constant side") << eq << "transformedConstantSide" << "9" << " Der Ansatz ist richtig. Die Umformungen sind falsch.";
    QTest::addRow("x letter") << eq << "xLetter" << "X"
                              << " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist falsch.";
    // Entries are compared as text, not as numbers. 03 has the value 3 and is still wrong, just
    // like +0 for 0 further down.
    QTest::addRow("x value") << eq << "xValue" << "03"
                             << " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist falsch.";
    QTest::addRow("y value") << eq << "yValue" << "+0"
                             << " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist richtig. Y ist falsch.";
    QTest::addRow("point x") << eq << "intersectionX" << "0"
                             << " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist richtig. Y ist richtig."
                                " Die Koordinaten sind falsch.";
    QTest::addRow("point y") << eq << "intersectionY" << "3"
                             << " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist richtig. Y ist richtig."
                                " Die Koordinaten sind falsch.";
    QTest::addRow("substitution set-up") << sub << "substitutionLeft" << "-4x-2*(3x-7)" << " Der Ansatz ist falsch.";
    QTest::addRow("substitution right side") << sub << "substitutionRight" << "6" << " Der Ansatz ist falsch.";
    // The substitution verdict goes from the set-up straight to x, because this method has no
    // judged transformation step.
    QTest::addRow("substitution x") << sub << "xValue" << "+2" << " Der Ansatz ist richtig. X ist falsch.";
    QTest::addRow("substitution y") << sub << "yValue" << "1" << " Der Ansatz ist richtig. X ist richtig. Y ist falsch.";
    QTest::addRow("substitution point")
        << sub << "intersectionY" << "" << " Der Ansatz ist richtig. X ist richtig. Y ist richtig. Die Koordinaten sind falsch.";
}

void SystemsWindowTest::wrongStepStopsTheChain()
{
    QFETCH(SystemMode, mode);
    // This local name hides the fixture's edit() for the rest of the function. Edits are therefore
    // reached through type(), which looks them up by name.
    QFETCH(QString, edit);
    QFETCH(QString, entry);
    if (mode == SystemMode::Equalization)
        showEqualizationExample();
    else
        showSubstitutionExample();
    if (!edit.isEmpty()) {
        type(mode == SystemMode::Equalization ? equalizationAnswer : substitutionAnswer);
        // The spoiled entry has to come after the full answer. type() clears the edit before
        // typing, so the wrong text replaces the right one.
        type({{edit, entry}});
    }
    QTest::mouseClick(button("checkButton"), Qt::LeftButton);
    QTEST(label("messageLabel")->text(), "verdict");

    // Correcting the entry and checking again starts afresh.
    if (!edit.isEmpty()) {
        type(mode == SystemMode::Equalization ? equalizationAnswer : substitutionAnswer);
        QTest::mouseClick(button("checkButton"), Qt::LeftButton);
        QCOMPARE(label("messageLabel")->text(), mode == SystemMode::Equalization ? fullRight : fullRightSubstitution);
    }
}

void SystemsWindowTest::checkWithoutAMethodSaysNothing()
{
    // Shown without a method, as no menu command leaves it, with the example's task and answer.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Clearing writes the hint into the message label, which gives a known text to compare with at
    // the end.
    QTest::mouseClick(button("clearButton"), Qt::LeftButton);
    const SystemTask task{3, 0, -1, 2, 3, -6, 0};
    form->setTask(task);
    const EquationCaptions captions = equationCaptions(task, SystemMode::Equalization);
    form->findChild<QLabel*>(QStringLiteral("firstEquation"))->setText(captions.first);
    form->findChild<QLabel*>(QStringLiteral("secondEquation"))->setText(captions.second);
    form->findChild<QPushButton*>(QStringLiteral("checkButton"))->setVisible(true);
    // Task, captions and answer are exactly those that earn a full verdict under equalization, so
    // only the absent method can keep the label at the hint.
    type(equalizationAnswer);
    QTest::mouseClick(button("checkButton"), Qt::LeftButton);
    QCOMPARE(label("messageLabel")->text(), hint);
}

QTEST_MAIN(SystemsWindowTest)
#include "tst_systemswindow.moc"
