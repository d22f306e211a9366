// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "substitutiontablewindow.h"
#include "ui_substitutiontablewindow.h"

#include "columnborderdrag.h"
#include "drilltexts.h"
#include "errordialog.h"
#include "frozencells.h"
#include "generator.h"
#include "modalshow.h"
#include "numtext.h"

#include <QHeaderView>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

// Headings and the x and y values; the pupil's cells lie right of and below them.
constexpr int fixedColumns = 2;
constexpr int fixedRows = 1;

void setCellText(QTableWidget* grid, int column, int row, const QString& text)
{
    grid->item(row, column)->setText(text);
}

} // namespace

SubstitutionTableWindow::SubstitutionTableWindow(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::SubstitutionTableWindow>())
{
    ui->setupUi(this);
    // No centring for this window: it opens where it was designed.
    move(290, 200);

    // A row is a line of text plus 7 pixels high, but never so high that the five rows
    // would need a scroll bar in the grid's designed size.
    const int rowsInView =
        (ui->substitutionTable->height() - 2 * ui->substitutionTable->frameWidth()) / ui->substitutionTable->rowCount();
    ui->substitutionTable->verticalHeader()->setDefaultSectionSize(
        std::min(ui->substitutionTable->fontMetrics().height() + 7, rowsInView));
    for (int row = 0; row < ui->substitutionTable->rowCount(); ++row) {
        for (int column = 0; column < ui->substitutionTable->columnCount(); ++column) {
            auto* item = new QTableWidgetItem;
            if (row < fixedRows || column < fixedColumns) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
            ui->substitutionTable->setItem(row, column, item);
        }
    }
    ui->substitutionTable->setCurrentCell(fixedRows, fixedColumns);
    // The heading row and the x and y columns stay in view while the pupil's cells scroll.
    // Column borders are dragged in the heading row, on the table and on the views over it.
    const auto dragColumnBorders = [this](QTableView* view) {
        new quimbel::ColumnBorderDrag(view, ui->substitutionTable->horizontalHeader(), fixedRows);
    };
    dragColumnBorders(ui->substitutionTable);
    new quimbel::FrozenCells(ui->substitutionTable, fixedRows, fixedColumns, dragColumnBorders);
    ui->substitutionTable->setFocus();

    connect(ui->newTaskButton, &QPushButton::clicked, this, quimbel::guarded([this] { newTask(); }));
}

SubstitutionTableWindow::~SubstitutionTableWindow() = default;

void SubstitutionTableWindow::showModally()
{
    quimbel::seedSharedGenerator();
    quimbel::showModalAtDesignPosition(this);
}

void SubstitutionTableWindow::newTask()
{
    setCellText(ui->substitutionTable, 0, 0, quimbel::substitutionXHeading());
    setCellText(ui->substitutionTable, 1, 0, quimbel::substitutionYHeading());
    const quimbel::SubstitutionTask task = quimbel::drawSubstitutionTask();
    for (int row = 1; row <= 3; ++row) {
        setCellText(ui->substitutionTable, 0, row, quimbel::integerText(task.xValues[row - 1]));
        setCellText(ui->substitutionTable, 1, row, quimbel::integerText(task.yValues[row - 1]));
    }
    setCellText(ui->substitutionTable, 2, 0, quimbel::cubeTermText(task.a, task.b));
    setCellText(ui->substitutionTable, 3, 0, quimbel::squareTermText(task.c, task.d));

    // A term cut off by its column cannot be worked out: widen the column to show it whole.
    // Only the term decides, measured as the grid itself measures a cell; what the pupil
    // typed below it does not.
    QStyleOptionViewItem option;
    option.initFrom(ui->substitutionTable);
    option.widget = ui->substitutionTable;
    const int gridLine = ui->substitutionTable->showGrid() ? 1 : 0;
    for (int column : {2, 3}) {
        const QModelIndex term = ui->substitutionTable->model()->index(0, column);
        const int needed = ui->substitutionTable->itemDelegate()->sizeHint(option, term).width() + gridLine;
        if (needed > ui->substitutionTable->columnWidth(column))
            ui->substitutionTable->setColumnWidth(column, needed);
    }
}
