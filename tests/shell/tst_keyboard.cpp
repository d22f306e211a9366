// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scoreboardwindow.h"
#include "trainer.h"
#include "mainwindow.h"
#include "worksheetwindow.h"
#include "substitutiontablewindow.h"
#include "graphwindow.h"
#include "slopewindow.h"
#include "systemswindow.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

using quimbel::test::menuItemNamed;
using quimbel::test::windowNamed;

// Drives the dialogs with synthetic key events and checks their tab order, Alt accelerators, ways
// of closing and the cell walk in the substitution table. QtTest calls init and cleanup around
// each data row, so a row works on a Trainer of its own and fails if that Trainer has collected an
// error text. The tests get their window from openActive, which returns it once it is active,
// because focus and shortcuts depend on that. A slot ending in _data fills the rows that the slot
// of the same name then fetches by column name.
class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabFollowsTheDesignedOrder_data();
    void tabFollowsTheDesignedOrder();
    void everyCaptionAcceleratorWorks_data();
    void everyCaptionAcceleratorWorks();
    void closesWithItsCloseKeyOrTheWindowManager_data();
    void closesWithItsCloseKeyOrTheWindowManager();
    void arrowKeysReachEveryPupilCell();

private:
    QDialog* openActive(const QString& item, const QString& window);
    // Set by init and released by cleanup. openActive uses it unchecked, so it works only between
    // the two.
    std::unique_ptr<quimbel::test::Trainer> trainer_;
};

void KeyboardTest::init()
{
    trainer_ = std::make_unique<quimbel::test::Trainer>();
}

void KeyboardTest::cleanup()
{
    // Copied first, because the collected texts go away with the Trainer.
    const QStringList reported = trainer_->errors.texts;
    // Released before the check, since a failing QVERIFY2 returns at once. A Trainer left here
    // would still exist while init constructs the next one.
    trainer_.reset();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
}

// Looks up both names, has the Trainer open the dialog and waits for it to become active. The
// result is null for an unknown name or when activation times out, so callers verify it before
// use.
QDialog* KeyboardTest::openActive(const QString& item, const QString& window)
{
    QAction* action = menuItemNamed(item);
    QDialog* dialog = windowNamed(window);
    if (!action || !dialog)
        return nullptr;
    trainer_->open(action, dialog);
    // Accelerators belong to the active window.
    dialog->activateWindow();
    // Activation is up to the window system and arrives through the event loop, so the request
    // above may not have taken effect yet.
    return QTest::qWaitForWindowActive(dialog) ? dialog : nullptr;
}

void KeyboardTest::tabFollowsTheDesignedOrder_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("newTask");
    QTest::addColumn<QStringList>("order");
    // The expected stops are written as object names separated by single blanks and split into a
    // list. An empty newTask means that no button is clicked before the walk.
    const auto row = [](const char* name, const char* item, const char* window, const char* newTask, const char* order) {
        QTest::addRow("%s", name) << item << window << newTask << QString::fromLatin1(order).split(QLatin1Char(' '));
    };
    // Hidden controls are skipped; the drawing joins after the designed controls.
    row("graph drawing, before a task", "graphDrawingItem", "GraphWindow", "", "clearButton newTaskButton closeButton drawingArea");
    // Clicking newTaskButton first brings checkButton into the walk: the row above goes from
    // clearButton straight to newTaskButton, this one stops at checkButton in between.
    row("graph drawing", "graphDrawingItem", "GraphWindow", "newTaskButton", "clearButton checkButton newTaskButton closeButton drawingArea");
    row("function equation", "functionEquationItem", "GraphWindow", "newTaskButton",
        "clearButton checkButton newTaskButton slopeEdit interceptEdit closeButton drawingArea");
    // The two-point command leaves the answer fields as the design shows them.
    row("two points", "twoPointsItem", "GraphWindow", "newTaskButton",
        "clearButton checkButton newTaskButton slopeEdit interceptEdit closeButton drawingArea");
    row("slope", "slopeItem", "SlopeWindow", "newTaskButton", "clearButton checkButton newTaskButton answerEdit closeButton helpButton slopeNumerator slopeDenominator");
    row("y-intercept", "interceptItem", "SlopeWindow", "newTaskButton",
        "clearButton checkButton newTaskButton answerEdit closeButton helpButton firstLineLeft firstLineStep secondLineLeft secondLineRight firstLineRight");
    row("equalization", "equalizationItem", "SystemsWindow", "newTaskButton",
        "clearButton checkButton newTaskButton closeButton helpButton intersectionX intersectionY setupFirst setupSecond setupNote transformedXSide transformedConstantSide transformedNote xLetter xValue yTerm yValue");
    // The same stops as for equalization, with the two substitution fields added at the end. The
    // blank that ends the first literal keeps yTerm and yValue apart when the two literals are
    // joined.
    row("substitution", "substitutionItem", "SystemsWindow", "newTaskButton",
        "clearButton checkButton newTaskButton closeButton helpButton intersectionX intersectionY setupFirst setupSecond setupNote transformedXSide transformedConstantSide transformedNote xLetter xValue yTerm "
        "yValue substitutionLeft substitutionRight");
    row("equations", "equationWorksheetItem", "WorksheetWindow", "", "equationStep secondLineLeft secondLineRight secondLineStep thirdLineLeft thirdLineRight thirdLineStep resultLeft resultRight checkButton newTaskButton");
    // The table counts as a single stop: Tab must leave it rather than move from cell to cell.
    row("substitution table", "substitutionTableItem", "SubstitutionTableWindow", "", "substitutionTable checkButton newTaskButton");
    row("scoreboard", "scoreboardItem", "ScoreboardWindow", "", "scoreTable closeButton gradeButton loadButton");
}

// Walks the ring of stops forwards and then backwards. With four stops the forward steps 1 to 8
// expect indices 1, 2, 3, 0, 1, 2, 3, 0, and the backward steps 7 to 0 expect 3, 2, 1, 0, 3, 2, 1,
// 0.
void KeyboardTest::tabFollowsTheDesignedOrder()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, newTask);
    QFETCH(QStringList, order);
    QDialog* dialog = openActive(item, window);
    QVERIFY(dialog);
    if (!newTask.isEmpty())
        QTest::mouseClick(dialog->findChild<QPushButton*>(newTask), Qt::LeftButton);
    // Where the focus starts is each window's own test; the walk starts at the first stop.
    dialog->findChild<QWidget*>(order.first())->setFocus();
    // Makes sure the focus request took effect, as the indices below count from this stop.
    QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
    // Twice round, so that the last control leads back to the first.
    for (int step = 1; step <= 2 * order.size(); ++step) {
        // The key goes to whichever widget has the focus now, so the walk follows the real focus
        // and not the expected list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.at(step % order.size()));
    }
    // The forward walk ended on index 0, so the first step back has to reach the last control.
    for (int step = 2 * order.size() - 1; step >= 0; --step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.at(step % order.size()));
    }
}

void KeyboardTest::everyCaptionAcceleratorWorks_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("newTask");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // The row name joins item, window and button, which tells apart the rows that test the same
    // button in different windows. The key is stored as int to match its column and cast back in
    // the test.
    const auto row = [](const char* item, const char* window, const char* newTask, const char* button, Qt::Key key) {
        QTest::addRow("%s %s %s", item, window, button) << item << window << newTask << button << int(key);
    };
    row("graphDrawingItem", "GraphWindow", "", "newTaskButton", Qt::Key_F);     // Neue &Funktion
    // checkButton is hidden until a task exists, and the test insists on a visible target, so this
    // row clicks newTaskButton first.
    row("graphDrawingItem", "GraphWindow", "newTaskButton", "checkButton", Qt::Key_P); // &Prüfen
    row("graphDrawingItem", "GraphWindow", "", "clearButton", Qt::Key_L);     // Koordinatensystem &löschen
    // The same button answers to F, G or N, depending on the menu command that opened the graph
    // window, because each command gives it another caption.
    row("functionEquationItem", "GraphWindow", "", "newTaskButton", Qt::Key_G);     // Neuer &Graph
    row("functionEquationItem", "GraphWindow", "newTaskButton", "checkButton", Qt::Key_P);
    row("twoPointsItem", "GraphWindow", "", "newTaskButton", Qt::Key_N);     // &Neue Punkte
    row("slopeItem", "SlopeWindow", "", "newTaskButton", Qt::Key_N);
    row("slopeItem", "SlopeWindow", "newTaskButton", "checkButton", Qt::Key_P);
    row("slopeItem", "SlopeWindow", "", "clearButton", Qt::Key_L);     // Alle Eingaben &löschen
    row("slopeItem", "SlopeWindow", "", "helpButton", Qt::Key_H);     // &Hilfe
    row("interceptItem", "SlopeWindow", "newTaskButton", "checkButton", Qt::Key_P);
    row("equalizationItem", "SystemsWindow", "", "newTaskButton", Qt::Key_N);     // &Neue Gleichungen
    row("equalizationItem", "SystemsWindow", "newTaskButton", "checkButton", Qt::Key_P);
    row("equalizationItem", "SystemsWindow", "", "clearButton", Qt::Key_L);
    row("substitutionItem", "SystemsWindow", "newTaskButton", "helpButton", Qt::Key_H);
    row("equationWorksheetItem", "WorksheetWindow", "", "checkButton", Qt::Key_P);
    row("equationWorksheetItem", "WorksheetWindow", "", "newTaskButton", Qt::Key_N);      // &Neu
    row("substitutionTableItem", "SubstitutionTableWindow", "", "checkButton", Qt::Key_P);
    row("substitutionTableItem", "SubstitutionTableWindow", "", "newTaskButton", Qt::Key_N);
    row("scoreboardItem", "ScoreboardWindow", "", "gradeButton", Qt::Key_N);  // &Note berechnen
}

void KeyboardTest::everyCaptionAcceleratorWorks()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, newTask);
    QFETCH(QString, button);
    QFETCH(int, key);
    QDialog* dialog = openActive(item, window);
    QVERIFY(dialog);
    if (!newTask.isEmpty())
        QTest::mouseClick(dialog->findChild<QPushButton*>(newTask), Qt::LeftButton);
    auto* target = dialog->findChild<QPushButton*>(button);
    // A hidden button does not react to its shortcut; checking here reports that directly instead
    // of as a timeout below.
    QVERIFY(target && target->isVisible());
    // Attached after the preparatory click, so that the count covers just the accelerator.
    QSignalSpy clicked(target, &QPushButton::clicked);
    // Sent to the dialog and not to the button, so the caption's shortcut has to find its target.
    QTest::keyClick(dialog, Qt::Key(key), Qt::AltModifier);
    // An accelerator shows the button pressed for a moment before it clicks.
    QTRY_COMPARE(clicked.count(), 1);
    QVERIFY(dialog->isVisible());
}

void KeyboardTest::closesWithItsCloseKeyOrTheWindowManager_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("closeKey");
    // Writing std::pair for the first entry fixes the element type of the list; the others can
    // then be plain braces. Four windows with two rows each give eight rows.
    for (const auto& [item, window] : {std::pair{"graphDrawingItem", "GraphWindow"}, {"slopeItem", "SlopeWindow"}, {"equalizationItem", "SystemsWindow"},
                                       {"scoreboardItem", "ScoreboardWindow"}}) {
        QTest::addRow("%s Alt+S", window) << item << window << true;
        QTest::addRow("%s window manager", window) << item << window << false;
    }
    // The drills have no close button.
    QTest::addRow("worksheet, window manager") << "equationWorksheetItem" << "WorksheetWindow" << false;
    QTest::addRow("substitution table, window manager") << "substitutionTableItem" << "SubstitutionTableWindow" << false;
}

void KeyboardTest::closesWithItsCloseKeyOrTheWindowManager()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(bool, closeKey);
    QDialog* dialog = openActive(item, window);
    QVERIFY(dialog);
    // The second branch closes the native window under the dialog, which sends it a close event as
    // a title bar would. The handle exists because openActive has already shown the dialog.
    if (closeKey)
        QTest::keyClick(dialog, Qt::Key_S, Qt::AltModifier); // &Schließen
    else
        dialog->windowHandle()->close();
    // Retried, because an accelerator's click comes a moment after the key.
    QTRY_VERIFY(!dialog->isVisible());
}

// Visits rows 1 to 4 of columns 2 to 4 by arrow keys and enters a different number in each of the
// twelve cells, so text that lands in a wrong cell is noticed.
void KeyboardTest::arrowKeysReachEveryPupilCell()
{
    QDialog* dialog = openActive(QStringLiteral("substitutionTableItem"), QStringLiteral("SubstitutionTableWindow"));
    QVERIFY(dialog);
    auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("substitutionTable"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    grid->setFocus();
    // The path below is worked out from this cell, so a new task has to leave it current.
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(grid->currentColumn(), 2);
    // Snake through the pupil's cells, down and up again, and type into each.
    const int frozenHeight = grid->rowHeight(0);
    // visualRect uses viewport coordinates, so the sizes of row 0 and of columns 0 and 1 give the
    // smallest top and left a pupil cell may have.
    const int frozenWidth = grid->columnWidth(0) + grid->columnWidth(1);
    for (int column = 2; column <= 4; ++column) {
        const bool down = column % 2 == 0;
        for (int step = 0; step < 4; ++step) {
            // Even columns run down and odd ones up: column 3 visits rows 4, 3, 2, 1.
            const int row = down ? 1 + step : 4 - step;
            QCOMPARE(grid->currentRow(), row);
            QCOMPARE(grid->currentColumn(), column);
            QCOMPARE(QApplication::focusWidget(), grid);
            // Shown in the viewport and not covered by the frozen heading row or value columns.
            const QRect cell = grid->visualRect(grid->currentIndex());
            QVERIFY2(cell.top() >= frozenHeight && cell.left() >= frozenWidth,
                     qPrintable(QStringLiteral("cell %1/%2 at %3/%4").arg(column).arg(row).arg(cell.left()).arg(cell.top())));
            // Testing the centre lets a cell pass that is cut off slightly at the right or bottom
            // edge.
            QVERIFY(grid->viewport()->rect().contains(cell.center()));
            // The first key opens the cell's editor, which takes the keys after it.
            for (QChar digit : QString::number(column * 10 + row))
                QTest::keyClick(QApplication::focusWidget(), digit.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Qt's stock item delegate commits on Return through a queued call, so events must run
            // before the item holds the text and the table has the focus back.
            QCoreApplication::processEvents();
            QCOMPARE(grid->item(row, column)->text(), QString::number(column * 10 + row));
            if (step < 3)
                QTest::keyClick(grid, down ? Qt::Key_Down : Qt::Key_Up);
        }
        // Right keeps the row, which is why the next column starts where this one ended: from row
        // 4 of column 2 to row 4 of column 3.
        if (column < 4)
            QTest::keyClick(grid, Qt::Key_Right);
    }
}

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
