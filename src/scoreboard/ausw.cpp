/*
 * Keeps the score in the texts of a table and of Label3, and turns it into a grade and a saved
 * record. Counter calls run through cinc and cdec into changeCount, which reads a text, adds and
 * writes it back. Button1Click works out the grade, shows it in Label4 and then saves, as
 * speichern takes the grade from that label. D holds the last record that reached or came from the
 * file, so a save starts from it and replaces only what the window shows.
 */
#include "ausw.h"

#include "closeicon.h"
#include "errordialog.h"
#include "grade.h"
#include "labelcaption.h"
#include "notice.h"
#include "numtext.h"
#include "resultfile.h"
#include "scorecells.h"

#include <QResizeEvent>
#include <QTableWidgetItem>

#include <array>

// Starts null and is not set by the constructor, so it has to be assigned before anything goes
// through it.
Tergebnis* ergebnis = nullptr;

using namespace quimbel::scoreboard;

namespace {

// Serves for rows and columns alike, the heading row and heading column included.
constexpr int tableSize = 5;
constexpr int panelHeight = 44;
constexpr std::array<int, tableSize> columnWidths{195, 99, 105, 115, 101};

} // namespace

Tergebnis::Tergebnis(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    quimbel::keepLabelsBeneathControls(this);
    quimbel::giveCloseIconWhenShown(BitBtn1);
    placePanel();

    // Every cell is a fixed cell: read-only and in the button-face colour.
    const QBrush buttonFace = palette().brush(QPalette::Button);
    // The table has no items until they are set, and cell() would return null for them, so this
    // loop must run before FormCreate writes its texts. The table owns the items from setItem on.
    for (int column = 0; column < tableSize; ++column) {
        StringGrid1->setColumnWidth(column, columnWidths[column]);
        for (int row = 0; row < tableSize; ++row) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setBackground(buttonFace);
            StringGrid1->setItem(row, column, item);
        }
    }
    StringGrid1->setFocus();

    connect(Button1, &QPushButton::clicked, this, quimbel::guarded([this] { Button1Click(Button1); }));
    connect(Button2, &QPushButton::clicked, this, quimbel::guarded([this] { Button2Click(Button2); }));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);

    quimbel::runGuarded([this] { FormCreate(this); });
}

// Takes the column first, while QTableWidget wants the row first; going through here keeps the two
// orders from being mixed up.
QTableWidgetItem* Tergebnis::cell(qint32 column, qint32 row) const
{
    return StringGrid1->item(row, column);
}

void Tergebnis::FormCreate(QObject*)
{
    cell(0, 0)->setText(QStringLiteral("Aufgabe"));
    for (int row = 1; row <= scoreRows; ++row)
        cell(0, row)->setText(exerciseKindNames()[row - 1]);
    cell(1, 0)->setText(QStringLiteral("Richtig"));
    cell(2, 0)->setText(QStringLiteral("Falsch"));
    cell(3, 0)->setText(QStringLiteral("Zeit/Aufgabe"));
    cell(4, 0)->setText(QStringLiteral("Punkte"));
    // The zeros are more than decoration: changeCount reads the old count from the cell, so a
    // number must stand there before the first call.
    for (int row = 1; row <= scoreRows; ++row) {
        for (int column = 1; column <= 4; ++column)
            cell(column, row)->setText(quimbel::integerText(0));
    }
    quimbel::setCaption(Label3, quimbel::integerText(0));
}

// A change in the right column moves three numbers together: its own cell, the total in Label3 and
// the points of the same row. With 3 right, 3 points and a total of 7, a delta of 1 gives 4, 4 and
// 8. In another column only the cell itself changes.
void Tergebnis::changeCount(qint32 I, qint32 J, qint32 delta)
{
    QTableWidgetItem* counted = cell(I, J);
    counted->setText(quimbel::integerText(wrappingSum(quimbel::strictIntegerReading(counted->text()), delta)));
    if (I != rightColumn)
        return;
    quimbel::setCaption(Label3, quimbel::integerText(wrappingSum(quimbel::strictIntegerReading(Label3->text()), delta)));
    QTableWidgetItem* points = cell(pointsColumn, J);
    points->setText(quimbel::integerText(wrappingSum(quimbel::strictIntegerReading(points->text()), delta)));
}

void Tergebnis::cinc(qint32 I, qint32 J)
{
    changeCount(I, J, 1);
}

void Tergebnis::cdec(qint32 I, qint32 J)
{
    changeCount(I, J, -1);
}

void Tergebnis::apply(const QList<ScoreCall>& calls)
{
    for (const ScoreCall& call : calls) {
        if (call.change == ScoreCall::Change::Increase)
            cinc(call.column, call.row);
        else
            cdec(call.column, call.row);
    }
}

// With a total of 17 and wrong counts 1, 2, 0 and 0 there are 20 answers, so 85 per cent and
// "gut+".
void Tergebnis::Button1Click(QObject*)
{
    const qint32 correct = quimbel::strictIntegerReading(Label3->text());
    std::array<qint32, scoreRows> wrong{};
    for (int row = 1; row <= scoreRows; ++row)
        wrong[row - 1] = quimbel::strictIntegerReading(cell(wrongColumn, row)->text());
    const qint32 answers = answerCount(correct, wrong);
    quimbel::setVerdict(Label4, gradeText(scorePercentage(correct, answers)));
    speichern();
}

void Tergebnis::Button2Click(QObject*)
{
    laden();
}

void Tergebnis::speichern()
{
    // The record takes the new result only once it has reached the file, so a failed
    // save leaves nothing of itself in the bytes the next save carries over.
    ResultRecord record = D;
    for (qint32 column : {rightColumn, wrongColumn}) {
        for (int row = 1; row <= scoreRows; ++row) {
            // Table columns and rows count from 1 past the headings, the record's from 0. Only the
            // low 16 bits fit: a count of 70000 is stored as 4464, while the cell goes on showing
            // 70000.
            record.A[column - 1][row - 1] = lowSixteenBits(quimbel::strictIntegerReading(cell(column, row)->text()));
        }
    }
    record.P = lowSixteenBits(quimbel::strictIntegerReading(Label3->text()));
    recordGradeText(record, Label4->text());

    const ResultFileStatus status = saveResultFile(resultFileName(), record);
    if (status == ResultFileStatus::Done) {
        // D is replaced before the signal goes out, so a listener that looks at it finds the
        // record just saved.
        D = record;
        emit resultSaved(savedResult());
    } else {
        showNotice(this, NoticeKind::Warning, windowTitle(), resultFileProblemText(status, resultFileName()));
    }
}

// Reads the window and not D, so listeners get the full 32-bit counts. The percentage is worked
// out afresh but the grade is copied from Label4; they agree only if Label4 was set for these
// counts, as Button1Click does before it saves.
SavedResult Tergebnis::savedResult() const
{
    SavedResult result;
    for (int row = 1; row <= scoreRows; ++row) {
        result.right[row - 1] = quimbel::strictIntegerReading(cell(rightColumn, row)->text());
        result.wrong[row - 1] = quimbel::strictIntegerReading(cell(wrongColumn, row)->text());
    }
    result.total = quimbel::strictIntegerReading(Label3->text());
    result.percentage = scorePercentage(result.total, answerCount(result.total, result.wrong));
    result.grade = Label4->text();
    return result;
}

void Tergebnis::laden()
{
    // A failed load leaves the window and the record as they were.
    const LoadedResult loaded = loadResultFile(resultFileName());
    if (loaded.status != ResultFileStatus::Done) {
        // A missing file is the normal state before the first save, hence only an information.
        const NoticeKind kind =
            loaded.status == ResultFileStatus::Missing ? NoticeKind::Information : NoticeKind::Warning;
        showNotice(this, kind, windowTitle(), resultFileProblemText(loaded.status, resultFileName()));
        return;
    }
    D = loaded.record;
    for (qint32 column : {rightColumn, wrongColumn}) {
        for (int row = 1; row <= scoreRows; ++row) {
            cell(column, row)->setText(quimbel::integerText(D.A[column - 1][row - 1]));
        }
    }
    quimbel::setCaption(Label3, quimbel::integerText(D.P));
    // The grade appears as it was recorded and is not worked out again from the loaded counts.
    quimbel::setCaption(Label4, recordedGradeText(D));
}

void Tergebnis::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    quimbel::runGuarded([this] { placePanel(); });
}

void Tergebnis::placePanel()
{
    // The button panel sits on the bottom edge across the whole width.
    Panel1->setGeometry(0, height() - panelHeight, width(), panelHeight);
}
