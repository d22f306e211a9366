// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scoreboardwindow.h"
#include "ui_scoreboardwindow.h"

#include "closeicon.h"
#include "errordialog.h"
#include "grade.h"
#include "labelcaption.h"
#include "modalshow.h"
#include "notice.h"
#include "numtext.h"
#include "resultfile.h"
#include "scorecells.h"

#include <QResizeEvent>
#include <QTableWidgetItem>

#include <array>

using namespace quimbel::scoreboard;
using quimbel::NoticeKind;
using quimbel::showNotice;

namespace {

// One heading plus four counted rows or columns, so cell indexes run from 0 to 4 both ways.
constexpr int tableSize = 5;
constexpr int panelHeight = 44;
constexpr std::array<int, tableSize> columnWidths{195, 99, 105, 115, 101};

} // namespace

// Creates the items first and writes their texts afterwards: cell() only looks up what setItem()
// has stored, so no text can be set before the loop has made all 25 items.
ScoreboardWindow::ScoreboardWindow(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::ScoreboardWindow>())
{
    ui->setupUi(this);
    quimbel::keepLabelsBeneathControls(this);
    quimbel::giveCloseIconWhenShown(ui->closeButton);
    placePanel();

    // Every cell is a fixed cell: read-only and in the button-face colour.
    const QBrush buttonFace = palette().brush(QPalette::Button);
    for (int column = 0; column < tableSize; ++column) {
        ui->scoreTable->setColumnWidth(column, columnWidths[column]);
        for (int row = 0; row < tableSize; ++row) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setBackground(buttonFace);
            // The table takes ownership of the item, so nothing here deletes it.
            ui->scoreTable->setItem(row, column, item);
        }
    }
    ui->scoreTable->setFocus();

    connect(ui->gradeButton, &QPushButton::clicked, this, quimbel::guarded([this] { computeGrade(); }));
    connect(ui->loadButton, &QPushButton::clicked, this, quimbel::guarded([this] { load(); }));
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);

    quimbel::runGuarded([this] {
        cell(0, 0)->setText(QStringLiteral("Aufgabe"));
        for (int row = 1; row <= exerciseKindCount; ++row)
            cell(0, row)->setText(exerciseKindNames()[row - 1]);
        cell(1, 0)->setText(QStringLiteral("Richtig"));
        cell(2, 0)->setText(QStringLiteral("Falsch"));
        cell(3, 0)->setText(QStringLiteral("Zeit/Aufgabe"));
        cell(4, 0)->setText(QStringLiteral("Punkte"));
        // The counts must start as the text of a number, because changeCount() reads the old value
        // out of the cell before it adds to it. The total label gets its 0 for the same reason.
        for (int row = 1; row <= exerciseKindCount; ++row) {
            for (int column = 1; column <= 4; ++column)
                cell(column, row)->setText(quimbel::integerText(0));
        }
        quimbel::setCaption(ui->totalLabel, quimbel::integerText(0));
    });
}

// Defined here because the header only forward-declares Ui::ScoreboardWindow, and the unique_ptr
// needs the complete type to delete it.
ScoreboardWindow::~ScoreboardWindow() = default;

void ScoreboardWindow::showModally()
{
    quimbel::showModalCentred(this);
}

// The arguments swap places here: this class addresses a cell as column, row, while
// QTableWidget::item() wants the row first.
QTableWidgetItem* ScoreboardWindow::cell(int column, int row) const
{
    return ui->scoreTable->item(row, column);
}

// Reads the number from the cell's text, adds delta and writes it back. With "3" in column 1 of
// row 2, a delta of 1 makes it "4" and also raises the total and the points cell of row 2 by one;
// a delta of -1 takes all three down again, below zero if need be.
void ScoreboardWindow::changeCount(int column, int row, qint32 delta)
{
    QTableWidgetItem* counted = cell(column, row);
    counted->setText(quimbel::integerText(wrappingSum(quimbel::strictIntegerReading(counted->text()), delta)));
    // A wrong answer ends here: it changes its own cell and costs no points.
    if (column != rightColumn)
        return;
    quimbel::setCaption(ui->totalLabel,
                        quimbel::integerText(wrappingSum(quimbel::strictIntegerReading(ui->totalLabel->text()), delta)));
    QTableWidgetItem* points = cell(pointsColumn, row);
    points->setText(quimbel::integerText(wrappingSum(quimbel::strictIntegerReading(points->text()), delta)));
}

void ScoreboardWindow::increment(int column, int row)
{
    changeCount(column, row, 1);
}

void ScoreboardWindow::decrement(int column, int row)
{
    changeCount(column, row, -1);
}

void ScoreboardWindow::apply(const QList<ScoreCall>& calls)
{
    for (const ScoreCall& call : calls) {
        if (call.change == ScoreCall::Change::Increase)
            increment(call.column, call.row);
        else
            decrement(call.column, call.row);
    }
}

void ScoreboardWindow::computeGrade()
{
    // The verdict must be on the label before save() runs, since save() takes the grade from the
    // label's text and not from an argument. currentScore() still carries the previous grade at
    // this point, but only its percentage is used.
    quimbel::setVerdict(ui->gradeLabel, gradeText(currentScore().percentage));
    save();
}

void ScoreboardWindow::save()
{
    // The record takes the new result only once it has reached the file, so a failed
    // save leaves nothing of itself in the bytes the next save carries over.
    ResultRecord record = record_;
    // Only rows 1 to 4 are overwritten in the copy. The fields hold 16 bits, so a count of 40000
    // is stored as 40000 - 65536 = -25536, and that is what a later load shows.
    for (int column : {rightColumn, wrongColumn}) {
        for (int row = 1; row <= exerciseKindCount; ++row) {
            record.counts[column - 1][row - 1] =
                lowSixteenBits(quimbel::strictIntegerReading(cell(column, row)->text()));
        }
    }
    record.total = lowSixteenBits(quimbel::strictIntegerReading(ui->totalLabel->text()));
    recordGradeText(record, ui->gradeLabel->text());

    const ResultFileStatus status = saveResultFile(resultFileName(), record);
    if (status == ResultFileStatus::Done) {
        record_ = record;
        // Built from the table again and not from the record, so listeners receive the full 32-bit
        // counts.
        emit resultSaved(currentScore());
    } else {
        showNotice(this, NoticeKind::Warning, windowTitle(), resultFileProblemText(status, resultFileName()));
    }
}

// Takes a snapshot of what the window shows at this moment; the grade is the label's present text
// and is not worked out from the percentage.
SavedResult ScoreboardWindow::currentScore() const
{
    SavedResult result;
    for (int row = 1; row <= exerciseKindCount; ++row) {
        result.right[row - 1] = quimbel::strictIntegerReading(cell(rightColumn, row)->text());
        result.wrong[row - 1] = quimbel::strictIntegerReading(cell(wrongColumn, row)->text());
    }
    result.total = quimbel::strictIntegerReading(ui->totalLabel->text());
    // The percentage rests on the total label and the wrong answers; the cells of the right column
    // do not enter it.
    result.percentage = scorePercentage(result.total, answerCount(result.total, result.wrong));
    result.grade = ui->gradeLabel->text();
    return result;
}

void ScoreboardWindow::load()
{
    // A failed load leaves the window and the record as they were.
    const LoadedResult loaded = loadResultFile(resultFileName());
    if (loaded.status != ResultFileStatus::Done) {
        // A missing file is told as information, every other failure as a warning.
        const NoticeKind kind =
            loaded.status == ResultFileStatus::Missing ? NoticeKind::Information : NoticeKind::Warning;
        showNotice(this, kind, windowTitle(), resultFileProblemText(loaded.status, resultFileName()));
        return;
    }
    record_ = loaded.record;
    for (int column : {rightColumn, wrongColumn}) {
        for (int row = 1; row <= exerciseKindCount; ++row) {
            cell(column, row)->setText(quimbel::integerText(record_.counts[column - 1][row - 1]));
        }
    }
    quimbel::setCaption(ui->totalLabel, quimbel::integerText(record_.total));
    // The grade is the text kept in the record; it is not computed again from the loaded counts.
    quimbel::setCaption(ui->gradeLabel, recordedGradeText(record_));
}

void ScoreboardWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The panel is positioned by hand, so every new size has to place it again.
    quimbel::runGuarded([this] { placePanel(); });
}

// A window 400 high puts the panel's top at 400 - 44 = 356. Called from the constructor as well,
// so the panel is in place before the first resize.
void ScoreboardWindow::placePanel()
{
    // The button panel sits on the bottom edge across the whole width.
    ui->buttonPanel->setGeometry(0, height() - panelHeight, width(), panelHeight);
}
