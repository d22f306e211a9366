// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drilltexts.h"
#include "generator.h"
#include "trainer.h"
#include "mainwindow.h"
#include "numtext.h"
#include "substitutiontablewindow.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QWidget>
#include <QtTest>

using namespace quimbel::test;

using namespace quimbel;

namespace {

// Cells are addressed (column, row) like the worksheet's own handler does.
QString cellText(const SubstitutionTableWindow& form, int column, int row)
{
    // QTableWidget::item() takes the row first, so the arguments are swapped here and nowhere
    // else. The cell must hold an item; cells() checks that each of the 25 does.
    return form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->item(row, column)->text();
}

void setCellText(SubstitutionTableWindow& form, int column, int row, const QString& text)
{
    // Writing through the item ignores the editable flag, so tests can also fill cells that a
    // pupil cannot type into.
    form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->item(row, column)->setText(text);
}

bool isPupilCell(int column, int row)
{
    // Columns 2 to 4 in rows 1 to 4, twelve cells in all. The heading row and the two value
    // columns belong to the window.
    return column >= 2 && row >= 1;
}

QStringList allCellTexts(const SubstitutionTableWindow& form)
{
    // Goes row by row, so the cell at (column, row) has index row * 5 + column. Two lists can be
    // compared directly because the order is the same each time.
    QStringList texts;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            texts << cellText(form, column, row);
    return texts;
}

// Writes a distinct text into every pupil cell and into the three fixed cells that the
// table leaves empty.
void markUnusedAndPupilCells(SubstitutionTableWindow& form)
{
    // Fills fifteen cells, each with its own address, such as "4/0" at the top right. The ten left
    // alone are those a new task writes: four headings and three pairs of values.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            if (isPupilCell(column, row) || (column == 4 && row == 0) || (column < 2 && row == 4))
                setCellText(form, column, row, QStringLiteral("%1/%2").arg(column).arg(row));
}

// Compares the ten cells of a task with the drawn numbers. A failed comparison leaves only this
// helper, and the calling test goes on with the failure recorded.
void expectTask(const SubstitutionTableWindow& form, const SubstitutionTask& task)
{
    QCOMPARE(cellText(form, 0, 0), QStringLiteral("x"));
    QCOMPARE(cellText(form, 1, 0), QStringLiteral("y"));
    for (int row = 1; row <= 3; ++row) {
        // Row 0 holds the headings, so the value with index 0 stands in row 1.
        QCOMPARE(cellText(form, 0, row), integerText(task.xValues[row - 1]));
        QCOMPARE(cellText(form, 1, row), integerText(task.yValues[row - 1]));
    }
    QCOMPARE(cellText(form, 2, 0), cubeTermText(task.a, task.b));
    QCOMPARE(cellText(form, 3, 0), squareTermText(task.c, task.d));
}

} // namespace

class SubstitutionTableWindowTest : public QObject {
    Q_OBJECT
private slots:
    void window();
    void gridShape();
    void cells_data();
    void cells();
    void creationDoesNotSeed();
    void newWritesTheTaskInDrawOrder();
    void newLeavesPupilAndUnusedCells();
    void pupilTypesIntoItsCellsOnly();
    void checkChangesNothing();
    void superscriptsAreStoredAndShown();
    void termsAreShownWhole();
    void pupilEntriesDoNotWidenTheTermColumns();
    void fixedCellsStayInPlaceWhileScrolling();
    void columnsResizeByDraggingTheirBorderInTheHeadingRow();
    void opensAtItsDesignPositionAndKeepsTheTable();
    void edgeViewsTakeTheColumnsAsTheyAreAtTheFirstShowing();
};

void SubstitutionTableWindowTest::termsAreShownWhole()
{
    // Among them the longest terms of all, such as "-2x³ -10(y+2)" and "-10-x-2y²".
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    // Forty tasks with fixed seeds give a repeatable mix of short and long terms.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        quimbel::seedSharedGeneratorWith(seed);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
        for (int column : {2, 3}) {
            const QString term = form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->item(0, column)->text();
            const int shown = form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->columnWidth(column);
            // A short term must not make its column narrower than the 80 pixels it starts with.
            QVERIFY(shown >= 80);
            // The grid's own measure of its widest cell; the pupil's cells are empty here.
            form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->resizeColumnToContents(column);
            QVERIFY2(shown >= form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->columnWidth(column), qPrintable(term));
            // The measuring call above has changed the column, so the width chosen by the window
            // is put back before the next task. Otherwise the test would go on with its own
            // measurements.
            form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->setColumnWidth(column, shown);
        }
    }
}

void SubstitutionTableWindowTest::pupilEntriesDoNotWidenTheTermColumns()
{
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    // Thirty digits are far wider than any term, so a column sized by its widest cell would
    // clearly exceed the limit checked below.
    setCellText(form, 2, 1, QStringLiteral("123456789012345678901234567890"));
    seedSharedGeneratorWith(3);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    const QString term = form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->item(0, 2)->text();
    // The width may exceed the drawn term by less than 30 pixels, which leaves room for the cell's
    // margins but not for the pupil's long number.
    QVERIFY(form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->columnWidth(2) < form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->fontMetrics().horizontalAdvance(term) + 30);
}

void SubstitutionTableWindowTest::fixedCellsStayInPlaceWhileScrolling()
{
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    seedSharedGeneratorWith(1);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    QTableWidget* grid = form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"));
    // One wide column and one tall row make the content larger than the 408 by 106 pixel table, so
    // that there is something to scroll both ways.
    grid->setColumnWidth(4, 400);
    grid->setRowHeight(4, 150);
    // Lets the table lay itself out again; the ranges of the scroll bars are read right after
    // this.
    QCoreApplication::processEvents();
    QScrollBar* across = grid->horizontalScrollBar();
    QScrollBar* down = grid->verticalScrollBar();
    QVERIFY(across->maximum() > 0);
    QVERIFY(down->maximum() > 0);
    across->setValue(across->maximum());
    down->setValue(down->maximum());
    QCoreApplication::processEvents();
    // Scrolled so far that the table's own cell at the top left is a pupil's cell.
    QVERIFY(grid->indexAt(QPoint(3, 3)).column() >= 2);
    QVERIFY(grid->indexAt(QPoint(3, 3)).row() >= 1);

    // What the pupil sees at a point of the grid: the cell of the view on top there.
    const auto cellSeenAt = [grid](QPoint inViewport) {
        // childAt() finds the innermost widget at the point, which is a view's viewport, and its
        // parent is the view. Where nothing lies on top, that view is the grid itself. The point
        // is converted twice because each viewport has its own origin.
        const QPoint inGrid = grid->viewport()->mapTo(grid, inViewport);
        QWidget* shown = grid->childAt(inGrid);
        auto* view = shown ? qobject_cast<QTableView*>(shown->parentWidget()) : nullptr;
        // An invalid index has row and column -1, so the comparisons below fail instead of reading
        // through a null pointer.
        if (!view)
            return QModelIndex();
        return view->indexAt(view->viewport()->mapFrom(grid, inGrid));
    };
    const QModelIndex corner = cellSeenAt(QPoint(3, 3));
    QCOMPARE(corner.row(), 0);
    QCOMPARE(corner.column(), 0);
    QCOMPARE(corner.data().toString(), QStringLiteral("x"));

    // Near the right edge and at the top: the row stays 0, while the column must be the one the
    // grid has scrolled to there.
    const int rightX = grid->viewport()->width() - 5;
    const QModelIndex heading = cellSeenAt(QPoint(rightX, 3));
    QCOMPARE(heading.row(), 0);
    QCOMPARE(heading.column(), grid->columnAt(rightX));

    // Near the bottom and just right of the first column: the column stays 1, while the row must
    // be the one the grid has scrolled to there.
    const int lowY = grid->viewport()->height() - 3;
    const QModelIndex value = cellSeenAt(QPoint(grid->columnWidth(0) + 5, lowY));
    QCOMPARE(value.column(), 1);
    QCOMPARE(value.row(), grid->rowAt(lowY));
    QCOMPARE(value.data().toString(), grid->item(value.row(), 1)->text());

    // A pupil's cell scrolls as usual and can still be reached.
    const QModelIndex pupil = cellSeenAt(QPoint(rightX, lowY));
    QCOMPARE(pupil.column(), grid->columnAt(rightX));
    QVERIFY(pupil.flags() & Qt::ItemIsEditable);
}

void SubstitutionTableWindowTest::window()
{
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    QCOMPARE(form.windowTitle(), QStringLiteral("Einsetzungsgleichheit"));
    QCOMPARE(form.size(), QSize(525, 300));
    QCOMPARE(form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->geometry(), QRect(24, 24, 408, 106));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("checkButton"))->geometry(), QRect(32, 256, 75, 25));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("newTaskButton"))->geometry(), QRect(160, 256, 75, 25));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("checkButton"))->text(), QString::fromUtf8("&Prüfen"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("newTaskButton"))->text(), QStringLiteral("&Neu"));
    // In a dialog, push buttons are auto-default unless told otherwise, and Return could then
    // press one of them while the pupil is working in the table.
    for (QPushButton* button : {form.findChild<QPushButton*>(QStringLiteral("checkButton")), form.findChild<QPushButton*>(QStringLiteral("newTaskButton"))}) {
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
    QCOMPARE(form.focusWidget(), form.findChild<QTableWidget*>(QStringLiteral("substitutionTable")));
    QList<QWidget*> tabOrder;
    QWidget* widget = form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"));
    // Qt's focus chain is a ring, so the walk ends when it is back at the table. It also passes
    // widgets that Tab does not stop at, which are left out of the list.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            tabOrder << widget;
        widget = widget->nextInFocusChain();
    } while (widget != form.findChild<QTableWidget*>(QStringLiteral("substitutionTable")));
    QCOMPARE(tabOrder, (QList<QWidget*>{form.findChild<QTableWidget*>(QStringLiteral("substitutionTable")), form.findChild<QPushButton*>(QStringLiteral("checkButton")), form.findChild<QPushButton*>(QStringLiteral("newTaskButton"))}));
    // With this navigation on, Tab would move from cell to cell and never get from the table to
    // the buttons.
    QVERIFY(!form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->tabKeyNavigation());
}

void SubstitutionTableWindowTest::gridShape()
{
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    QTableWidget* grid = form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"));
    QVERIFY(grid);
    QCOMPARE(grid->columnCount(), 5);
    QCOMPARE(grid->rowCount(), 5);
    QVERIFY(grid->horizontalHeader()->isHidden());
    QVERIFY(grid->verticalHeader()->isHidden());
    QVERIFY(grid->showGrid());
    for (int column = 0; column < 5; ++column)
        QCOMPARE(grid->columnWidth(column), 80);
    // The height follows the font of the machine plus 7 pixels, so no fixed number is expected.
    for (int row = 0; row < 5; ++row)
        QCOMPARE(grid->rowHeight(row), grid->fontMetrics().height() + 7);
    QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    QCOMPARE(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
    QCOMPARE(grid->horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
    QCOMPARE(grid->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // The table starts on the first cell a pupil can fill in: row 1, column 2.
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(grid->currentColumn(), 2);
}

void SubstitutionTableWindowTest::cells_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    // One test row for each of the 25 cells, so a failure names its cell, written as (column,
    // row).
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            QTest::addRow("(%d, %d)", column, row) << column << row;
}

void SubstitutionTableWindowTest::cells()
{
    QFETCH(int, column);
    QFETCH(int, row);
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    const QTableWidgetItem* item = form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->item(row, column);
    QVERIFY(item);
    QCOMPARE(item->text(), QString());
    QCOMPARE(bool(item->flags() & Qt::ItemIsEditable), isPupilCell(column, row));
    // A pupil's cell has no brush of its own and keeps the table's background. The other cells
    // take the button colour, so it shows which cells are fixed.
    if (isPupilCell(column, row))
        QCOMPARE(item->background().style(), Qt::NoBrush);
    else
        QCOMPARE(item->background().color(), form.palette().button().color());
}

void SubstitutionTableWindowTest::creationDoesNotSeed()
{
    test::FixedTick tick(5);
    seedSharedGeneratorWith(77);
    // Remembers the first draw after seed 77. If creating the window seeded the generator or drew
    // from it, the draw after that would differ.
    const qint32 expected = randomBelow(1000000);
    seedSharedGeneratorWith(77);
    // This window alone: the program's other windows do seed when they are created.
    const SubstitutionTableWindow form;
    QCOMPARE(randomBelow(1000000), expected);
}

void SubstitutionTableWindowTest::newWritesTheTaskInDrawOrder()
{
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    seedSharedGeneratorWith(2024);
    // Draws both tasks ahead of time and then seeds again, so the two clicks must produce the same
    // tasks in the same order. One draw too many in the first click would already spoil the second
    // task.
    const SubstitutionTask first = drawSubstitutionTask();
    const SubstitutionTask second = drawSubstitutionTask();
    seedSharedGeneratorWith(2024);

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    expectTask(form, first);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    expectTask(form, second);
    // The fixture gathers error messages instead of showing them, so an error during the clicks
    // would go unnoticed without this check.
    QVERIFY(trainer.errors.texts.isEmpty());
}

void SubstitutionTableWindowTest::newLeavesPupilAndUnusedCells()
{
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    seedSharedGeneratorWith(3);
    markUnusedAndPupilCells(form);
    // All cells start empty, so after the marking the non-empty entries are exactly those a new
    // task must not touch.
    const QStringList marked = allCellTexts(form);

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    const QStringList afterFirst = allCellTexts(form);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    const QStringList afterSecond = allCellTexts(form);
    // Shows that the second click really wrote a new task; otherwise unchanged marks would prove
    // nothing.
    QVERIFY(afterFirst != afterSecond);
    // Compared after two clicks. Entries that were empty in the marked list are the task's own
    // cells and are passed over.
    for (qsizetype cell = 0; cell < marked.size(); ++cell) {
        if (!marked.at(cell).isEmpty())
            QCOMPARE(afterSecond.at(cell), marked.at(cell));
    }
    QVERIFY(trainer.errors.texts.isEmpty());
}

void SubstitutionTableWindowTest::pupilTypesIntoItsCellsOnly()
{
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    seedSharedGeneratorWith(4);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTableWidget* grid = form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"));
    // Typing starts the editor; the keys after the first go to the editor, which has the
    // focus by then.
    const auto type = [](const QString& keys) {
        // The focus is asked for anew at each key: the first goes to the table and opens the
        // editor, the next ones to the editor.
        for (QChar key : keys)
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The editor hands its text to the cell from the event loop.
        QCoreApplication::processEvents();
    };

    grid->setFocus();
    // setCurrentCell() takes the row first, so this is row 2, column 3, which cellText() addresses
    // as (3, 2).
    grid->setCurrentCell(2, 3);
    type(QStringLiteral("-12"));
    QCOMPARE(cellText(form, 3, 2), QStringLiteral("-12"));

    const QStringList before = allCellTexts(form);
    // One cell of each fixed kind, written as (column, row): a term heading, an x value, the
    // unused top right cell and an unused cell in the bottom row. The row is y(), hence the
    // swapped arguments below.
    for (const QPoint& fixed : {QPoint(2, 0), QPoint(0, 2), QPoint(4, 0), QPoint(1, 4)}) {
        grid->setFocus();
        grid->setCurrentCell(fixed.y(), fixed.x());
        type(QStringLiteral("7"));
    }
    QCOMPARE(allCellTexts(form), before);
}

void SubstitutionTableWindowTest::checkChangesNothing()
{
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    seedSharedGeneratorWith(8);
    // Both tasks are drawn in advance: the first confirms the starting state, the second shows at
    // the end that the check button did not move the generator.
    const SubstitutionTask first = drawSubstitutionTask();
    const SubstitutionTask second = drawSubstitutionTask();
    seedSharedGeneratorWith(8);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    expectTask(form, first);
    // Every cell has a text after this, so a check that cleared or rewrote any of them would show
    // in the comparison.
    markUnusedAndPupilCells(form);
    const QStringList before = allCellTexts(form);

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("checkButton")), Qt::LeftButton);
    QCOMPARE(allCellTexts(form), before);
    // Nothing was drawn either.
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    expectTask(form, second);
    QVERIFY(trainer.errors.texts.isEmpty());
}

void SubstitutionTableWindowTest::superscriptsAreStoredAndShown()
{
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    seedSharedGeneratorWith(11);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    // Reads the display role, which is what the table paints, so a superscript lost between
    // storing and showing is noticed.
    const QString first = form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->item(0, 2)->data(Qt::DisplayRole).toString();
    const QString second = form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->item(0, 3)->data(Qt::DisplayRole).toString();
    QCOMPARE(first.count(QChar(0x00B3)), 1);
    // The superscript must come directly after the x, not merely somewhere in the term.
    QCOMPARE(first.at(first.indexOf(QLatin1Char('x')) + 1), QChar(0x00B3));
    QVERIFY(second.endsWith(QStringLiteral("y\u00B2")));
    QVERIFY(second.toUtf8().endsWith("y\xC2\xB2"));
    // The grid's font can draw both characters instead of a replacement box.
    const QFontMetrics metrics(form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"))->font());
    QVERIFY(metrics.inFont(QChar(0x00B3)));
    QVERIFY(metrics.inFont(QChar(0x00B2)));
}

void SubstitutionTableWindowTest::columnsResizeByDraggingTheirBorderInTheHeadingRow()
{
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTableWidget* grid = form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"));
    QWidget* viewport = grid->viewport();
    // The middle of the heading row, away from its lower edge, so the pointer is clearly within
    // that row.
    const int headingY = grid->rowViewportPosition(0) + grid->rowHeight(0) / 2;
    // The right edge of column 2 in viewport coordinates: with three columns of 80 pixels before
    // any dragging, 240.
    const int border = grid->columnViewportPosition(2) + grid->columnWidth(2);

    // The cursor as the pupil sees it: that of whatever lies under the pointer, the table or
    // the heading row kept over it.
    const auto cursorAt = [viewport](QPoint at) {
        // The pointer is moved first so that the widget below can adapt its cursor; only then is
        // the widget at that place looked up. If there is none, the blank cursor returned matches
        // neither expectation.
        QTest::mouseMove(viewport, at);
        const QWidget* under = QApplication::widgetAt(viewport->mapToGlobal(at));
        return under ? under->cursor().shape() : Qt::BlankCursor;
    };
    QCOMPARE(cursorAt(QPoint(border - 30, headingY)), Qt::ArrowCursor);
    QCOMPARE(cursorAt(QPoint(border, headingY)), Qt::SplitHCursor);

    // Pressed on the border and released 30 pixels further right, so column 2 grows from 80 to
    // 110. Column 3 is pushed along and keeps its 80.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(border, headingY));
    QTest::mouseMove(viewport, QPoint(border + 30, headingY));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(border + 30, headingY));
    QCOMPARE(grid->columnWidth(2), 110);
    QCOMPARE(grid->columnWidth(3), 80);

    // Below the heading row a drag selects cells and leaves the widths alone.
    const int pupilY = grid->rowViewportPosition(2) + grid->rowHeight(2) / 2;
    // Worked out after the first drag because the border has moved with it: column 3 now starts at
    // 270 and ends at 350.
    const int nextBorder = grid->columnViewportPosition(3) + grid->columnWidth(3);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(nextBorder, pupilY));
    QTest::mouseMove(viewport, QPoint(nextBorder + 30, pupilY));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(nextBorder + 30, pupilY));
    QCOMPARE(grid->columnWidth(3), 80);
}

void SubstitutionTableWindowTest::opensAtItsDesignPositionAndKeepsTheTable()
{
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    seedSharedGeneratorWith(1);
    QStringList afterFirst;
    QPoint openedAt;
    QDialog* shown = nullptr;
    // The callback runs while the window is open from the menu, and choose() returns once it has
    // closed. Position and texts are therefore taken inside the callback and compared afterwards.
    const bool opened = trainer.choose(mainWindow()->findChild<QAction*>(QStringLiteral("substitutionTableItem")), [&](QDialog* dialog) {
        shown = dialog;
        openedAt = form.pos();
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
        // An entry by the pupil in column 4, row 3, which has to survive closing the window along
        // with the task.
        setCellText(form, 4, 3, QStringLiteral("-17"));
        afterFirst = allCellTexts(form);
    });
    QVERIFY(opened);
    // The menu must open the program's one window and not a new one, or the table could not keep
    // its contents.
    QCOMPARE(shown, &form);
    QCOMPARE(openedAt, QPoint(290, 200));
    QVERIFY(!form.isVisible());

    QStringList atSecond;
    const bool reopened = trainer.choose(mainWindow()->findChild<QAction*>(QStringLiteral("substitutionTableItem")), [&](QDialog*) {
        // Read again, so a window that remembered another place or was placed anew on its second
        // opening would fail.
        openedAt = form.pos();
        atSecond = allCellTexts(form);
    });
    QVERIFY(reopened);
    QCOMPARE(openedAt, QPoint(290, 200));
    QCOMPARE(atSecond, afterFirst);
    QCOMPARE(cellText(form, 4, 3), QStringLiteral("-17"));
    QVERIFY(trainer.errors.texts.isEmpty());
}

void SubstitutionTableWindowTest::edgeViewsTakeTheColumnsAsTheyAreAtTheFirstShowing()
{
    // The views over the table's edges are made when it first shows; term columns widened
    // before that must be as wide in them as in the table, or headings stand askew.
    test::Trainer trainer;
    SubstitutionTableWindow& form = *substitutionTableWindow();
    QTableWidget* grid = form.findChild<QTableWidget*>(QStringLiteral("substitutionTable"));
    // A function rather than a list, since the views do not exist yet and must be looked up again
    // after showing. Only direct children of the grid count as edge views.
    const auto edgeViews = [grid] { return grid->findChildren<QTableView*>(Qt::FindDirectChildrenOnly); };
    QVERIFY(edgeViews().isEmpty());
    seedSharedGeneratorWith(3);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("newTaskButton")), Qt::LeftButton);
    // Column 4 is widened by hand as well, so the test does not depend on how wide the drawn terms
    // happen to be.
    grid->setColumnWidth(4, 130);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(edgeViews().size(), 3);
    // Counts the comparisons made, so that views with all their columns hidden cannot pass
    // unnoticed.
    int compared = 0;
    for (QTableView* edge : edgeViews())
        for (int column = 0; column < grid->columnCount(); ++column)
            if (!edge->isColumnHidden(column)) {
                // Hidden columns are skipped, as an edge view shows only its own part of the
                // table: 5 + 2 + 2 = 9 comparisons in all.
                QCOMPARE(edge->columnWidth(column), grid->columnWidth(column));
                ++compared;
            }
    // The top edge shows all five columns, the left edge and the corner the two value columns.
    QCOMPARE(compared, 9);
    // Shown again, the same views serve.
    form.hide();
    form.show();
    // A second set of views made on showing again would raise this to six.
    QCOMPARE(edgeViews().size(), 3);
}

QTEST_MAIN(SubstitutionTableWindowTest)
#include "tst_substitutiontablewindow.moc"
