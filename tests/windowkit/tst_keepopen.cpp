// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trainer.h"
#include "mainwindow.h"
#include "substitutiontablewindow.h"
#include "slopewindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

using namespace quimbel::test;

// Escape closes no exercise window, also not while the pupil types in a field; the close box and
// "&Schließen" still do.
class KeepOpenTest : public QObject {
    Q_OBJECT
private slots:
    void escapeInAFieldKeepsTheWindowAndItsEntries_data();
    void escapeInAFieldKeepsTheWindowAndItsEntries();
    void escapeWhileEditingACellOnlyCancelsTheCell();
    void messageBoxesStillCloseOnEscape();
};

void KeepOpenTest::escapeInAFieldKeepsTheWindowAndItsEntries_data()
{
    // Each row names the menu item to choose, the window it must open and the child that gets the
    // focus. GraphWindow, SlopeWindow and SystemsWindow appear twice because two menu items lead
    // to each of them.
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    // Whether the window has "&Schließen"; without, it closes by its close box only.
    QTest::addColumn<bool>("hasCloseButton");
    QTest::addRow("worksheet") << "equationWorksheetItem" << "WorksheetWindow" << "thirdLineLeft" << false;
    QTest::addRow("substitution table") << "substitutionTableItem" << "SubstitutionTableWindow" << "substitutionTable" << false;
    QTest::addRow("graph, equation") << "functionEquationItem" << "GraphWindow" << "interceptEdit" << true;
    QTest::addRow("graph, drawing") << "graphDrawingItem" << "GraphWindow" << "newTaskButton" << true;
    QTest::addRow("slope") << "slopeItem" << "SlopeWindow" << "answerEdit" << true;
    QTest::addRow("intercept") << "interceptItem" << "SlopeWindow" << "firstLineStep" << true;
    QTest::addRow("scoreboard") << "scoreboardItem" << "ScoreboardWindow" << "scoreTable" << true;
    QTest::addRow("systems, equalization") << "equalizationItem" << "SystemsWindow" << "xValue" << true;
    QTest::addRow("systems, substitution") << "substitutionItem" << "SystemsWindow" << "substitutionLeft" << true;
}

void KeepOpenTest::escapeInAFieldKeepsTheWindowAndItsEntries()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(bool, hasCloseButton);
    Trainer trainer;
    QAction* item = mainWindow()->findChild<QAction*>(menuItem);
    QDialog* expected = windowNamed(window);
    // A misspelt name in a row gives a null pointer, caught here before anything is opened.
    QVERIFY(item && expected);

    // Set only as the last step of either branch below. A failed check inside the lambda leaves
    // just the lambda, so this flag tells whether it ran to its end.
    bool closedByItsOwnWay = false;
    const bool shown = trainer.choose(item, [&](QDialog* dialog) {
        QCOMPARE(dialog, expected);
        // Focus and key handling depend on the active window, so typing waits for it.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* entry = dialog->findChild<QWidget*>(field);
        QVERIFY(entry);
        entry->setFocus();
        // Null for rows whose field is a table or a button; these skip the typing and test only
        // Escape and closing.
        auto* edit = qobject_cast<QLineEdit*>(entry);
        if (edit)
            QTest::keyClicks(edit, QStringLiteral("-3x+4"));
        // A QDialog closes on Escape by default. The key goes first to the field, then straight to
        // the dialog, so both routes are covered.
        QTest::keyClick(entry, Qt::Key_Escape);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        // Compares the whole text, so the field must have been empty before the typing; Escape may
        // neither clear nor change it.
        if (edit)
            QCOMPARE(edit->text(), QStringLiteral("-3x+4"));

        if (hasCloseButton) {
            // The mnemonic clicks the button as a mouse would, a moment later.
            QTest::keyClick(dialog, Qt::Key_S, Qt::AltModifier);
            // Polls instead of checking once, because the button's click comes after the key event
            // has returned.
            QTRY_VERIFY(!dialog->isVisible());
            closedByItsOwnWay = true;
        } else {
            // The close box: the window has one, and the close that the window system sends
            // when it is clicked (not close() called on the widget) ends the window.
            QVERIFY(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(dialog->windowHandle());
            dialog->windowHandle()->close();
            QTRY_VERIFY(!dialog->isVisible());
            closedByItsOwnWay = true;
        }
    });
    QVERIFY(shown);
    QVERIFY(closedByItsOwnWay);
    // Neither the half-finished entry nor the closing may have raised an error report.
    QVERIFY(trainer.errors.texts.isEmpty());
}

void KeepOpenTest::escapeWhileEditingACellOnlyCancelsTheCell()
{
    Trainer trainer;
    // Unlike choose(), open() returns with the window still showing, so the steps can follow
    // without a callback.
    SubstitutionTableWindow* form = trainer.open(mainWindow()->findChild<QAction*>(QStringLiteral("substitutionTableItem")), substitutionTableWindow());
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTableWidget* grid = form->findChild<QTableWidget*>(QStringLiteral("substitutionTable"));
    QTableWidgetItem* typed = grid->item(1, 2);
    QTableWidgetItem* cancelled = grid->item(2, 2);

    grid->setCurrentItem(typed);
    grid->editItem(typed);
    // While a cell is edited the focus lies in its editor, not in the grid, so the keys go to
    // whatever has the focus. It is asked for anew each time because every edit opens its own
    // editor.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    grid->setCurrentItem(cancelled);
    grid->editItem(cancelled);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99"));
    // This Escape ends the edit and drops "99". The next one finds no editor open and goes to the
    // grid, from where it could reach the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(grid, Qt::Key_Escape);

    QVERIFY(form->isVisible());
    QCOMPARE(typed->text(), QStringLiteral("12"));
    // The cell was empty before the edit, so empty means that nothing typed was kept, while the
    // "12" confirmed with Return stays.
    QCOMPARE(cancelled->text(), QString());
}

void KeepOpenTest::messageBoxesStillCloseOnEscape()
{
    // Only the exercise windows keep open: a message box over one of them still takes Escape.
    Trainer trainer;
    QDialog* form = trainer.open(mainWindow()->findChild<QAction*>(QStringLiteral("slopeItem")), slopeWindow());
    // With both buttons present, QMessageBox takes Cancel as its escape button, so the result
    // tells Escape apart from OK.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Quimbel 8"), QStringLiteral("Hinweis"),
                    QMessageBox::Ok | QMessageBox::Cancel, form);
    // exec() below blocks until the box closes, so the key press is queued beforehand and runs in
    // the box's own event loop.
    QTimer::singleShot(0, &box, [&box] {
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    QCOMPARE(box.exec(), int(QMessageBox::Cancel));
    // Escape may close only the box; the window beneath it must not receive the key as well.
    QVERIFY(form->isVisible());
}

QTEST_MAIN(KeepOpenTest)
#include "tst_keepopen.moc"
