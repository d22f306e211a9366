#include "unit3.h"

#include "columnborderdrag.h"
#include "drilltexts.h"
#include "frozencells.h"
#include "errordialog.h"
#include "numtext.h"

#include <QHeaderView>
#include <QStyleOptionViewItem>

#include <algorithm>

TForm3* Form3 = nullptr;

namespace {

// The terms A·x³ + B·(y+2) and D − x + C·y² of the last "&Neu"; 0 before the first.
qint32 A = 0;
qint32 B = 0;
qint32 C = 0;
qint32 D = 0;

// Headings and the x and y values; the pupil's cells lie right of and below them.
constexpr int fixedColumns = 2;
constexpr int fixedRows = 1;

void setCellText(QTableWidget* grid, int column, int row, const QString& text)
{
    grid->item(row, column)->setText(text);
}

} // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    // No centring for this window: it opens where it was designed.
    move(290, 200);

    // A row is a line of text plus 7 pixels high, but never so high that the five rows
    // would need a scroll bar in the grid's designed size.
    const int rowsInView = (StringGrid1->height() - 2 * StringGrid1->frameWidth()) / StringGrid1->rowCount();
    StringGrid1->verticalHeader()->setDefaultSectionSize(std::min(StringGrid1->fontMetrics().height() + 7, rowsInView));
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        for (int column = 0; column < StringGrid1->columnCount(); ++column) {
            auto* item = new QTableWidgetItem;
            if (row < fixedRows || column < fixedColumns) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
            StringGrid1->setItem(row, column, item);
        }
    }
    StringGrid1->setCurrentCell(fixedRows, fixedColumns);
    // The heading row and the x and y columns stay in view while the pupil's cells scroll.
    // Column borders are dragged in the heading row, on the table and on the views over it.
    const auto dragColumnBorders = [this](QTableView* view) {
        new quimbel::ColumnBorderDrag(view, StringGrid1->horizontalHeader(), fixedRows);
    };
    dragColumnBorders(StringGrid1);
    new quimbel::FrozenCells(StringGrid1, fixedRows, fixedColumns, dragColumnBorders);
    StringGrid1->setFocus();

    connect(Button2, &QPushButton::clicked, this, quimbel::guarded([this] { Button2Click(Button2); }));
}

void TForm3::Button2Click(QObject*)
{
    setCellText(StringGrid1, 0, 0, quimbel::substitutionXHeading());
    setCellText(StringGrid1, 1, 0, quimbel::substitutionYHeading());
    const quimbel::SubstitutionTask task = quimbel::drawSubstitutionTask();
    for (int row = 1; row <= 3; ++row) {
        setCellText(StringGrid1, 0, row, quimbel::integerText(task.xValues[row - 1]));
        setCellText(StringGrid1, 1, row, quimbel::integerText(task.yValues[row - 1]));
    }
    A = task.A;
    B = task.B;
    C = task.C;
    D = task.D;
    setCellText(StringGrid1, 2, 0, quimbel::cubeTermText(A, B));
    setCellText(StringGrid1, 3, 0, quimbel::squareTermText(C, D));

    // A term cut off by its column cannot be worked out: widen the column to show it whole.
    // Only the term decides, measured as the grid itself measures a cell; what the pupil
    // typed below it does not.
    QStyleOptionViewItem option;
    option.initFrom(StringGrid1);
    option.widget = StringGrid1;
    const int gridLine = StringGrid1->showGrid() ? 1 : 0;
    for (int column : {2, 3}) {
        const QModelIndex term = StringGrid1->model()->index(0, column);
        const int needed = StringGrid1->itemDelegate()->sizeHint(option, term).width() + gridLine;
        if (needed > StringGrid1->columnWidth(column))
            StringGrid1->setColumnWidth(column, needed);
    }
}
