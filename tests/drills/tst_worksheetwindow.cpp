// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drilltexts.h"
#include "generator.h"
#include "trainer.h"
#include "mainwindow.h"
#include "worksheetwindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <QtTest>

using namespace quimbel::test;

using namespace quimbel;

namespace {

// The fields are looked up by object name, and findChild() gives null for a name that does not
// exist, so renaming a control means changing this list too. They run line by line from left to
// right, which window() also expects as the tab order.
QList<QLineEdit*> editsOf(WorksheetWindow& form)
{
    return {form.findChild<QLineEdit*>(QStringLiteral("equationStep")), form.findChild<QLineEdit*>(QStringLiteral("secondLineLeft")), form.findChild<QLineEdit*>(QStringLiteral("secondLineRight")), form.findChild<QLineEdit*>(QStringLiteral("secondLineStep")), form.findChild<QLineEdit*>(QStringLiteral("thirdLineLeft")),
            form.findChild<QLineEdit*>(QStringLiteral("thirdLineRight")), form.findChild<QLineEdit*>(QStringLiteral("thirdLineStep")), form.findChild<QLineEdit*>(QStringLiteral("resultLeft")), form.findChild<QLineEdit*>(QStringLiteral("resultRight"))};
}

// Only the first place matters to a caller: reopeningShowsTheSameWorksheet() reads index 0 of the
// snapshot as the text of equationLeft. The rest may stand in any order as long as it is the same
// for both snapshots.
QList<QLabel*> labelsOf(WorksheetWindow& form)
{
    return {form.findChild<QLabel*>(QStringLiteral("equationLeft")), form.findChild<QLabel*>(QStringLiteral("messageLabel")), form.findChild<QLabel*>(QStringLiteral("equationEquals")), form.findChild<QLabel*>(QStringLiteral("equationRight")), form.findChild<QLabel*>(QStringLiteral("secondLineEquals")),
            form.findChild<QLabel*>(QStringLiteral("thirdLineEquals")), form.findChild<QLabel*>(QStringLiteral("equationSlash")), form.findChild<QLabel*>(QStringLiteral("secondLineSlash")), form.findChild<QLabel*>(QStringLiteral("thirdLineSlash")), form.findChild<QLabel*>(QStringLiteral("resultEquals"))};
}

// Every caption and entry of the window, to see that a handler left them alone.
QStringList worksheetTexts(WorksheetWindow& form)
{
    // Labels come before entries, so the ten captions take indexes 0 to 9 and the nine entries 10
    // to 18; resultRight is the last.
    QStringList texts;
    for (QLabel* label : labelsOf(form))
        texts << label->text();
    for (QLineEdit* edit : editsOf(form))
        texts << edit->text();
    return texts;
}

void fillEdits(WorksheetWindow& form)
{
    int step = 0;
    // Typing goes through key events instead of setText(), so the fields have to accept input as
    // they would from a user. The counter rises before use: equationStep gets "1x = 3",
    // resultRight "9x = 3".
    for (QLineEdit* edit : editsOf(form))
        QTest::keyClicks(edit, QStringLiteral("%1x = 3").arg(++step));
}

} // namespace

// Each slot builds its own trainer and shares no members with the others, so a test can be run
// alone or moved.
class WorksheetWindowTest : public QObject {
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void window();
    void labelsFitTheirText();
    void creationSeedsAndNewDrawsInOrder();
    void newClearsTheWorksheet();
    void checkChangesNothing();
    void reopeningShowsTheSameWorksheet();
};

void WorksheetWindowTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    // Labels fit themselves to their text, so only their top-left corner is fixed.
    const auto label = [](const char* name, int left, int top, const QString& caption) {
        // The row is named after the control, so a failure report says which one is wrong. A
        // negative width tells controls() to leave the size out of the comparison.
        QTest::addRow("%s", name) << name << "QLabel" << QRect(left, top, -1, -1) << caption;
    };
    const auto edit = [](const char* name, int left, int top) {
        QTest::addRow("%s", name) << name << "QLineEdit" << QRect(left, top, 80, 23) << QString();
    };
    label("equationLeft", 32, 43, QString());
    label("equationEquals", 136, 43, "=");
    label("equationRight", 176, 43, QString());
    label("equationSlash", 271, 41, "/");
    edit("equationStep", 296, 40);
    edit("secondLineLeft", 32, 80);
    label("secondLineEquals", 136, 81, "=");
    edit("secondLineRight", 176, 80);
    label("secondLineSlash", 272, 81, "/");
    edit("secondLineStep", 296, 80);
    edit("thirdLineLeft", 32, 128);
    label("thirdLineEquals", 136, 129, "=");
    edit("thirdLineRight", 176, 128);
    label("thirdLineSlash", 272, 129, "/");
    edit("thirdLineStep", 296, 128);
    edit("resultLeft", 32, 176);
    label("resultEquals", 136, 177, "=");
    edit("resultRight", 176, 176);
    label("messageLabel", 46, 217, QString());
    // The caption holds a non-ASCII letter, so its bytes are decoded explicitly as UTF-8.
    QTest::addRow("checkButton") << "checkButton" << "QPushButton" << QRect(32, 256, 75, 25) << QString::fromUtf8("&Prüfen");
    QTest::addRow("newTaskButton") << "newTaskButton" << "QPushButton" << QRect(160, 256, 75, 25) << "&Neu";
}

void WorksheetWindowTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    test::Trainer trainer;
    // The window is fetched after the trainer exists and held by reference, so the trainer has to
    // outlive every use of form. This runs once for each table row.
    WorksheetWindow& form = *worksheetWindow();
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    // The meta-object names the actual class of the widget, so a subclass with its own Q_OBJECT
    // would not pass as "QLabel" or "QLineEdit".
    QCOMPARE(control->metaObject()->className(), className);
    QCOMPARE(control->property("text").toString(), caption);
    // For equationLeft the width is -1 and only (32, 43) is compared; for equationStep the full
    // rectangle of 80 by 23 at (296, 40) is.
    if (geometry.width() < 0)
        QCOMPARE(control->pos(), geometry.topLeft());
    else
        QCOMPARE(control->geometry(), geometry);

    if (auto* button = qobject_cast<QPushButton*>(control)) {
        // QDialog lets Return trigger an auto-default button. With both flags off, pressing Return
        // in an entry cannot check the worksheet or draw a new task by accident.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
        // Buttons must follow the font of the window, while labels and entries are held to a fixed
        // family and pixel size in the other branch.
        QCOMPARE(button->font(), form.font());
    } else {
        QCOMPARE(control->font().family(), QStringLiteral("Sans"));
        QCOMPARE(control->font().pixelSize(), 14);
    }
    if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

void WorksheetWindowTest::window()
{
    test::Trainer trainer;
    WorksheetWindow& form = *worksheetWindow();
    QCOMPARE(form.windowTitle(), QStringLiteral("Gleichungen"));
    QCOMPARE(form.size(), QSize(400, 300));
    // focusWidget() reports the child that would receive the focus, so this holds even while the
    // window is not shown or active.
    QCOMPARE(form.focusWidget(), form.findChild<QLineEdit*>(QStringLiteral("equationStep")));

    QList<QWidget*> tabOrder;
    QWidget* widget = form.findChild<QLineEdit*>(QStringLiteral("equationStep"));
    // Following nextInFocusChain() leads back to the start, which ends the loop. Widgets without
    // Qt::TabFocus are passed over, leaving just the stops a user reaches with Tab.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            tabOrder << widget;
        widget = widget->nextInFocusChain();
    } while (widget != form.findChild<QLineEdit*>(QStringLiteral("equationStep")));
    QList<QWidget*> expected;
    for (QLineEdit* edit : editsOf(form))
        expected << edit;
    // The buttons come after all entries, with checkButton before newTaskButton.
    expected << form.findChild<QPushButton*>(QStringLiteral("checkButton")) << form.findChild<QPushButton*>(QStringLiteral("newTaskButton"));
    QCOMPARE(tabOrder, expected);
}

void WorksheetWindowTest::labelsFitTheirText()
{
    // A fixed tick gives the same task on each run, so the measured text widths do not depend on
    // chance.
    test::FixedTick tick(31);
    test::Trainer trainer;
    WorksheetWindow& form = *worksheetWindow();
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    for (QLabel* label : labelsOf(form)) {
        if (label->text().isEmpty())
            continue;
        // The width is measured with the label's own font metrics, so the check holds whichever
        // font the system substitutes. Empty labels are skipped above, as they have nothing to cut
        // off.
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(label->width() >= textWidth, qPrintable(label->objectName()));
    }
}

void WorksheetWindowTest::creationSeedsAndNewDrawsInOrder()
{
    // The expected tasks come from the same generator the window draws from, so they must be taken
    // before the trainer is built; drawing them later would use up tasks meant for the clicks.
    seedSharedGeneratorWith(4242);
    const EquationTask first = drawEquationTask();
    const EquationTask second = drawEquationTask();
    // The generator now stands elsewhere; only a seeding at creation brings it back.
    test::FixedTick tick(4242);
    test::Trainer trainer;
    WorksheetWindow& form = *worksheetWindow();

    // No task before the first "&Neu".
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("equationLeft"))->text(), QString());
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("equationRight"))->text(), QString());

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("equationLeft"))->text(), equationSideText(first.a, first.b));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("equationRight"))->text(), equationSideText(first.c, first.d));
    // The second click shows that one press takes exactly one task from the sequence: an extra
    // draw would put a later task here than the second.
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("equationLeft"))->text(), equationSideText(second.a, second.b));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("equationRight"))->text(), equationSideText(second.c, second.d));
    QVERIFY(trainer.errors.texts.isEmpty());
}

void WorksheetWindowTest::newClearsTheWorksheet()
{
    test::FixedTick tick(99);
    test::Trainer trainer;
    WorksheetWindow& form = *worksheetWindow();
    // Entries and message are filled beforehand so that the empty texts after the click prove
    // clearing, not just the initial state.
    fillEdits(form);
    form.findChild<QLabel*>(QStringLiteral("messageLabel"))->setText(QStringLiteral("Hinweis"));

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    for (QLineEdit* edit : editsOf(form))
        QCOMPARE(edit->text(), QString());
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), QString());
    // The two sides of the equation are the exception to the clearing, as the click has to put a
    // new task there.
    QVERIFY(!form.findChild<QLabel*>(QStringLiteral("equationLeft"))->text().isEmpty());
    QVERIFY(!form.findChild<QLabel*>(QStringLiteral("equationRight"))->text().isEmpty());
    QVERIFY(trainer.errors.texts.isEmpty());
}

void WorksheetWindowTest::checkChangesNothing()
{
    seedSharedGeneratorWith(7);
    // With seed 7 the first task belongs to the first click below, so it is drawn here only to
    // reach the second one.
    drawEquationTask();
    const EquationTask second = drawEquationTask();
    test::FixedTick tick(7);
    test::Trainer trainer;
    WorksheetWindow& form = *worksheetWindow();
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    fillEdits(form);
    form.findChild<QLabel*>(QStringLiteral("messageLabel"))->setText(QStringLiteral("Hinweis"));
    // Taken after the task, the entries and the message are in place, so a change to any of them
    // by checkButton would break the comparison.
    const QStringList before = worksheetTexts(form);

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);
    QCOMPARE(worksheetTexts(form), before);
    // Nothing was drawn either: the next "&Neu" shows the second task after the seeding.
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("equationLeft"))->text(), equationSideText(second.a, second.b));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("equationRight"))->text(), equationSideText(second.c, second.d));
    QVERIFY(trainer.errors.texts.isEmpty());
}

void WorksheetWindowTest::reopeningShowsTheSameWorksheet()
{
    test::FixedTick tick(12);
    test::Trainer trainer;
    WorksheetWindow& form = *worksheetWindow();
    QStringList afterFirst;
    QDialog* shown = nullptr;
    // The window is opened through its menu action, as a user would do it. The lambda fills in the
    // worksheet while the dialog is open, and afterFirst keeps its state for the comparisons after
    // closing.
    const bool opened = trainer.choose(mainWindow()->findChild<QAction*>(QStringLiteral("equationWorksheetItem")), [&](QDialog* dialog) {
        shown = dialog;
        QCOMPARE(form.focusWidget(), form.findChild<QLineEdit*>(QStringLiteral("equationStep")));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
        QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("secondLineLeft")), QStringLiteral("4x"));
        QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("resultRight")), QStringLiteral("x = 2"));
        afterFirst = worksheetTexts(form);
    });
    QVERIFY(opened);
    // Comparing addresses shows that the menu opened this very window and not a second instance,
    // which is why the entries can survive closing.
    QCOMPARE(shown, &form);
    QVERIFY(form.isHidden());
    QCOMPARE(worksheetTexts(form), afterFirst);
    QStringList atSecond;
    // The snapshot is taken inside the lambda, during the second showing, so a reset on opening
    // would be noticed.
    const bool reopened = trainer.choose(mainWindow()->findChild<QAction*>(QStringLiteral("equationWorksheetItem")), [&](QDialog*) { atSecond = worksheetTexts(form); });
    QVERIFY(reopened);
    QCOMPARE(atSecond, afterFirst);
    // Index 0 is equationLeft; without this check, a worksheet that never received a task could
    // still match itself.
    QVERIFY(!afterFirst.at(0).isEmpty());
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("resultRight"))->text(), QStringLiteral("x = 2"));
    QVERIFY(trainer.errors.texts.isEmpty());
}

// The macro provides main() with an application object, which widgets need before they are
// created. The generated moc code is included after it because the test class lives in this source
// file.
QTEST_MAIN(WorksheetWindowTest)
#include "tst_worksheetwindow.moc"
