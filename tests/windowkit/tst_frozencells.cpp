// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frozencells.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>

#include <memory>

// A table with frozen heading rows and columns: a cell reached by the arrow keys shows
// right beside the edges, not under them and not with the table thrown back to its start,
// whichever way the table was set to scroll before.
class FrozenCellsTest : public QObject {
    Q_OBJECT
private slots:
    void cellReachedByArrowsShowsBesideTheEdges_data();
    void cellReachedByArrowsShowsBesideTheEdges();
};

void FrozenCellsTest::cellReachedByArrowsShowsBesideTheEdges_data()
{
    QTest::addColumn<QAbstractItemView::ScrollMode>("mode");
    QTest::addColumn<Qt::Key>("key");
    QTest::addRow("by items, up") << QAbstractItemView::ScrollPerItem << Qt::Key_Up;
    QTest::addRow("by items, left") << QAbstractItemView::ScrollPerItem << Qt::Key_Left;
    QTest::addRow("by pixels, up") << QAbstractItemView::ScrollPerPixel << Qt::Key_Up;
    QTest::addRow("by pixels, left") << QAbstractItemView::ScrollPerPixel << Qt::Key_Left;
}

void FrozenCellsTest::cellReachedByArrowsShowsBesideTheEdges()
{
    QFETCH(QAbstractItemView::ScrollMode, mode);
    QFETCH(Qt::Key, key);
    constexpr int frozenRows = 1;
    constexpr int frozenColumns = 2;
    auto table = std::make_unique<QTableWidget>(40, 40);
    table->setHorizontalScrollMode(mode);
    table->setVerticalScrollMode(mode);
    for (int row = 0; row < 40; ++row)
        table->setRowHeight(row, 30);
    for (int column = 0; column < 40; ++column)
        table->setColumnWidth(column, 80);
    new quimbel::FrozenCells(table.get(), frozenRows, frozenColumns);
    table->resize(500, 400);
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));

    // From a cell far down and right, the arrow goes back until the cell in row 10 or
    // column 10 would lie under the edge.
    table->setCurrentCell(30, 30);
    table->setFocus();
    const bool up = key == Qt::Key_Up;
    for (int press = 0; press < 20; ++press)
        QTest::keyClick(table.get(), key);
    QCOMPARE(up ? table->currentRow() : table->currentColumn(), 10);
    const QRect cell = table->visualRect(table->currentIndex());
    if (up)
        QCOMPARE(cell.top(), frozenRows * 30);
    else
        QCOMPARE(cell.left(), frozenColumns * 80);
}

QTEST_MAIN(FrozenCellsTest)
#include "tst_frozencells.moc"
