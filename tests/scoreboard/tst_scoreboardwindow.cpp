// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exampleresult.h"
#include "scoreboardwindow.h"
#include "notice.h"
#include "noticerecorder.h"
#include "trainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace quimbel::test;

using namespace quimbel::scoreboard;
using quimbel::NoticeKind;
using quimbel::test::NoticeRecorder;

namespace {

// A relative name, looked up in the current directory, which is where the tests expect the
// window's saves.
const QString fileName = QStringLiteral("Ergebnis.dat");

// A missing file and an empty one both give an empty array; tests that care about the difference
// check for existence themselves.
QByteArray readFile()
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check marks the test as failed but returns from this helper alone. The file is closed,
// and its bytes flushed, when the object goes out of scope.
void writeFile(const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Clears whatever a test left under the name. A file or a link goes first, the link itself and not
// its target, so the recursive removal that follows can't walk through a link; it is there for the
// folder case.
void removeFile()
{
    QFile::remove(fileName);
    QDir(fileName).removeRecursively();
}

} // namespace

Q_DECLARE_METATYPE(NoticeKind)

class ScoreboardWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void creationFillsTheTable();
    void layoutAsDesigned();
    void cellsAreFixed();
    void counters_data();
    void counters();
    void countersWorkWhileHidden();
    void closeHidesAndCountsStay();
    void gradeIsShownAndSaved_data();
    void gradeIsShownAndSaved();
    void exampleRecordFromTheWindow();
    void savedResultComesBackInAFreshWindow();
    void shorterGradeKeepsTailInFile();
    void bytesAfterTheRecordSurviveSaves();
    void unshownRecordPartsPassFromLoadToSave();
    void loadingTwiceChangesNothing();
    void loadWithoutFileTellsAndCreatesNothing();
    void damagedFileTellsAndChangesNothing_data();
    void damagedFileTellsAndChangesNothing();
    void invalidGradeBytesShowReplacementCharacters();
    void unwritableFileKeepsGradeAndCounts_data();
    void unwritableFileKeepsGradeAndCounts();

private:
    // Every cell text, then the total and the grade: "nothing changed" compares these.
    QStringList snapshot() const;
    QString cellText(int column, int row) const;
    QLabel* label(const char* name) const;
    QPushButton* button(const char* name) const;
    void click(const char* name);

    // Quits the program's windows and starts them anew, as a new run of the trainer.
    void restart();

    // Collects the notices shown to the user. It is created before the trainer and released after
    // it, so it is in place for the trainer's whole life.
    std::unique_ptr<NoticeRecorder> notices_;
    // Stands for one run of the program; restart replaces it to get a second run within one test.
    std::unique_ptr<quimbel::test::Trainer> trainer_;
    // Not owned here. It has to be fetched again whenever the trainer is replaced.
    ScoreboardWindow* window_ = nullptr;
};

// Cleanup returns early when its error check fails, before it removes the file, so a leftover from
// the previous test is removed here as well.
void ScoreboardWindowTest::init()
{
    removeFile();
    notices_ = std::make_unique<NoticeRecorder>();
    trainer_ = std::make_unique<quimbel::test::Trainer>();
    window_ = scoreboardWindow();
}

// Errors the trainer collected fail the test even if its own checks passed. The window pointer is
// dropped before the trainer goes, so it never outlives it.
void ScoreboardWindowTest::cleanup()
{
    QVERIFY2(trainer_->errors.texts.isEmpty(), qPrintable(trainer_->errors.texts.join(QLatin1Char('\n'))));
    window_ = nullptr;
    trainer_.reset();
    notices_.reset();
    removeFile();
}

void ScoreboardWindowTest::restart()
{
    // The collected errors live in the trainer and would be lost with it. They are carried over so
    // that cleanup still sees what went wrong before the restart.
    const QStringList reported = trainer_->errors.texts;
    // Assigning alone would build the new trainer while the old one still exists; a new run must
    // begin after the old one has ended.
    trainer_.reset();
    trainer_ = std::make_unique<quimbel::test::Trainer>();
    trainer_->errors.texts = reported;
    window_ = scoreboardWindow();
}

QStringList ScoreboardWindowTest::snapshot() const
{
    // Row by row, so the cell at column c and row r has index 5 * r + c. The 25 cells are followed
    // by the total at 25 and the grade at 26.
    QStringList texts;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column)
            texts << cellText(column, row);
    }
    return texts << label("totalLabel")->text() << label("gradeLabel")->text();
}

// Column first, in the order increment and decrement take, while the table widget's own calls take
// the row first.
QString ScoreboardWindowTest::cellText(int column, int row) const
{
    return quimbel::test::scoreCell(column, row);
}

// The names are the object names set in the window; an unknown one gives a null pointer.
QLabel* ScoreboardWindowTest::label(const char* name) const
{
    return window_->findChild<QLabel*>(QString::fromLatin1(name));
}

QPushButton* ScoreboardWindowTest::button(const char* name) const
{
    return window_->findChild<QPushButton*>(QString::fromLatin1(name));
}

// A hidden window gets no real click, so it is shown first, and it stays open afterwards unless
// the button closes it. Press and release are delivered before this returns, so callers can check
// the result at once.
void ScoreboardWindowTest::click(const char* name)
{
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    QTest::mouseClick(button(name), Qt::LeftButton);
}

void ScoreboardWindowTest::creationFillsTheTable()
{
    // Row 0 holds the headings and column 0 the exercise names, so counters start at column 1 and
    // row 1. The last two entries are the total and the still empty grade.
    const QStringList expected{
        "Aufgabe",           "Richtig", "Falsch", "Zeit/Aufgabe", "Punkte", //
        "Graph zeichnen",    "0",       "0",      "0",            "0",      //
        "Funktionsgleichung", "0",      "0",      "0",            "0",      //
        "Steigung",          "0",       "0",      "0",            "0",      //
        "y-Achsenabschnitt", "0",       "0",      "0",            "0",      //
        "0",                 "",
    };
    QCOMPARE(snapshot(), expected);
    QCOMPARE(window_->windowTitle(), QStringLiteral("Auswertung"));
    // Besides what is shown, the record behind the window starts in its default state.
    QVERIFY(window_->record() == ResultRecord{});
}

void ScoreboardWindowTest::layoutAsDesigned()
{
    QCOMPARE(window_->size(), QSize(716, 436));
    auto* grid = window_->findChild<QTableWidget*>(QStringLiteral("scoreTable"));
    QCOMPARE(grid->geometry(), QRect(48, 32, 624, 120));
    QCOMPARE(grid->rowCount(), 5);
    QCOMPARE(grid->columnCount(), 5);
    // Together 615 of the table's 624 pixels.
    const int widths[] = {195, 99, 105, 115, 101};
    for (int column = 0; column < 5; ++column)
        QCOMPARE(grid->columnWidth(column), widths[column]);
    QVERIFY(grid->horizontalHeader()->isHidden());
    QVERIFY(grid->verticalHeader()->isHidden());

    auto* panel = window_->findChild<QFrame*>(QStringLiteral("buttonPanel"));
    // The panel ends at 392 + 44 = 436, the height of the window.
    QCOMPARE(panel->geometry(), QRect(0, 392, 716, 44));
    QCOMPARE(button("gradeButton")->geometry(), QRect(31, 8, 135, 25));
    QCOMPARE(button("gradeButton")->text(), QStringLiteral("&Note berechnen"));
    QCOMPARE(button("loadButton")->geometry(), QRect(216, 7, 182, 25));
    QCOMPARE(button("loadButton")->text(), QStringLiteral("Altes Ergebnis &laden"));
    QCOMPARE(button("closeButton")->geometry(), QRect(600, 5, 104, 30));
    QCOMPARE(button("closeButton")->text(), QStringLiteral("&Schließen"));
    // With no default button, Enter pressed elsewhere in the window can't trigger a grade, a load
    // or a close.
    for (const char* name : {"gradeButton", "loadButton", "closeButton"})
        QVERIFY(!button(name)->autoDefault() && !button(name)->isDefault());
    QCOMPARE(label("totalCaption")->pos(), QPoint(91, 191));
    QCOMPARE(label("totalCaption")->text(), QStringLiteral("Gesamtpunktzahl:"));
    QCOMPARE(label("gradeCaption")->pos(), QPoint(90, 232));
    QCOMPARE(label("gradeCaption")->text(), QStringLiteral("Note:"));
    QCOMPARE(label("totalLabel")->pos(), QPoint(254, 191));
    QCOMPARE(label("gradeLabel")->pos(), QPoint(184, 232));

    // Tab order: the table, then the panel's close, grade and load buttons.
    window_->show();
    // Without an active window there is no focus widget, and the checks below would compare with
    // null.
    QVERIFY(QTest::qWaitForWindowActive(window_));
    // The close icon comes with the first showing.
    QVERIFY(!button("closeButton")->icon().isNull());
    QCOMPARE(QApplication::focusWidget(), grid);
    for (const char* next : {"closeButton", "gradeButton", "loadButton"}) {
        // A table widget normally keeps Tab for moving between its cells; here the very first Tab
        // has to leave it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button(next));
    }
    // From the last button the focus wraps round to the table.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), grid);

    // The panel stays on the bottom edge across the full width.
    window_->resize(800, 500);
    // The new top is the height 500 minus the panel's 44.
    QCOMPARE(panel->geometry(), QRect(0, 456, 800, 44));
}

void ScoreboardWindowTest::cellsAreFixed()
{
    // The cells look and behave like part of the window: painted in the button colour and locked
    // twice over, by their item flags and by the table's edit triggers.
    auto* grid = window_->findChild<QTableWidget*>(QStringLiteral("scoreTable"));
    const QColor buttonFace = window_->palette().color(QPalette::Button);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            QTableWidgetItem* item = grid->item(row, column);
            QVERIFY(!(item->flags() & Qt::ItemIsEditable));
            QCOMPARE(item->background().color(), buttonFace);
        }
    }
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Typing into a cell does not change it.
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    // Keys go to the current cell, so one has to be chosen. A digit and F2 are the usual ways to
    // open an editor in a table; if one opened, the cell would not simply keep its "0".
    grid->setCurrentCell(1, 1);
    QTest::keyClicks(grid, QStringLiteral("7"));
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(cellText(1, 1), QStringLiteral("0"));
}

void ScoreboardWindowTest::counters_data()
{
    // Each call: "+" for increment, "-" for decrement, then column and row. Expected: the four
    // score rows as "right wrong time points" and the total.
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    const QString zero = QStringLiteral("0 0 0 0");
    // A wrong answer leaves points and total alone, here and in the rows below.
    QTest::addRow("wrong counts only the wrong cell")
        << QStringList{"+2,2"} << QStringList{zero, "0 1 0 0", zero, zero} << "0";
    QTest::addRow("right counts cell, points and total")
        << QStringList{"+1,3"} << QStringList{zero, zero, "1 0 0 1", zero} << "1";
    // There is no floor at zero: a penalty takes one from the right answers, the points and the
    // total alike.
    QTest::addRow("penalty on a fresh table goes negative")
        << QStringList{"-1,3"} << QStringList{zero, zero, "-1 0 0 -1", zero} << "-1";
    QTest::addRow("graph points")
        << QStringList{"+1,1", "+2,1", "+1,1"} << QStringList{"2 1 0 2", zero, zero, zero} << "2";
    QTest::addRow("equation parts")
        << QStringList{"+1,2", "+1,2", "+2,2"} << QStringList{zero, "2 1 0 2", zero, zero} << "2";
    // Two right answers less one penalty give 1 in the right cell, the points and the total; the
    // wrong answer counts on its own.
    QTest::addRow("slope check with sign penalty")
        << QStringList{"+1,3", "+1,3", "-1,3", "+2,3"} << QStringList{zero, zero, "1 1 0 1", zero} << "1";
    // Three right answers less two penalties give the total 1. Row 3 alone ends at 1 - 2 = -1.
    QTest::addRow("total over several rows")
        << QStringList{"+1,1", "+1,2", "+1,3", "-1,3", "-1,3", "+2,1"}
        << QStringList{"1 1 0 1", "1 0 0 1", "-1 0 0 -1", zero} << "1";
}

void ScoreboardWindowTest::counters()
{
    QFETCH(QStringList, calls);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    for (const QString& call : calls) {
        // "-1,3" without its sign splits into column 1 and row 3.
        const QStringList address = call.mid(1).split(QLatin1Char(','));
        const qint32 column = address[0].toInt();
        const qint32 row = address[1].toInt();
        if (call.startsWith(QLatin1Char('+')))
            scoreboardWindow()->increment(column, row);
        else
            scoreboardWindow()->decrement(column, row);
    }
    // The third number, the time, stays 0 throughout because none of these calls touches it.
    for (int row = 1; row <= 4; ++row) {
        const QString shown = QStringList{cellText(1, row), cellText(2, row), cellText(3, row), cellText(4, row)}
                                  .join(QLatin1Char(' '));
        // The expected rows start at index 0, the scored table rows at 1.
        QCOMPARE(shown, rows[row - 1]);
    }
    QCOMPARE(label("totalLabel")->text(), total);
    // Counting alone must not produce a grade; that takes the button.
    QCOMPARE(label("gradeLabel")->text(), QString());
}

void ScoreboardWindowTest::countersWorkWhileHidden()
{
    QVERIFY(!window_->isVisible());
    scoreboardWindow()->increment(1, 1);
    scoreboardWindow()->increment(2, 3);
    // Takes back the point of row 1 in the total, so the total is 0 although two cells hold 1 and
    // -1.
    scoreboardWindow()->decrement(1, 3);
    QVERIFY(!window_->isVisible());
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    QCOMPARE(cellText(1, 1), QStringLiteral("1"));
    QCOMPARE(cellText(2, 3), QStringLiteral("1"));
    QCOMPARE(cellText(1, 3), QStringLiteral("-1"));
    QCOMPARE(label("totalLabel")->text(), QStringLiteral("0"));
}

void ScoreboardWindowTest::closeHidesAndCountsStay()
{
    // One count before closing and one after: the 2 at the end shows that closing neither resets
    // the window nor stops it from counting.
    scoreboardWindow()->increment(1, 2);
    click("closeButton");
    QVERIFY(!window_->isVisible());
    scoreboardWindow()->increment(1, 2);
    window_->show();
    QCOMPARE(cellText(1, 2), QStringLiteral("2"));
    QCOMPARE(label("totalLabel")->text(), QStringLiteral("2"));
}

void ScoreboardWindowTest::gradeIsShownAndSaved_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("penalties");
    QTest::addColumn<QString>("grade");
    // Taken as total / (total + wrong), the plain rows are 75, 20, about 67 and 95 per cent. The
    // edge cases have to be fixed by hand: no answers and a total of -1 with one wrong both make
    // the divisor 0 and give the worst grade, while -1 with none wrong is -1 / -1, a full share,
    // and gives the best.
    QTest::addRow("no answers") << 0 << 0 << 0 << QStringLiteral("ungenügend");
    QTest::addRow("3 right 1 wrong") << 3 << 1 << 0 << QStringLiteral("gut-");
    QTest::addRow("1 right 4 wrong") << 1 << 4 << 0 << QStringLiteral("mangelhaft-");
    QTest::addRow("2 right 1 wrong") << 2 << 1 << 0 << QStringLiteral("befriedigend");
    QTest::addRow("19 right 1 wrong") << 19 << 1 << 0 << QStringLiteral("sehr gut");
    QTest::addRow("only wrong") << 0 << 3 << 0 << QStringLiteral("ungenügend");
    QTest::addRow("total -1, none wrong") << 0 << 0 << 1 << QStringLiteral("sehr gut");
    QTest::addRow("total -1, one wrong") << 0 << 1 << 1 << QStringLiteral("ungenügend");
}

void ScoreboardWindowTest::gradeIsShownAndSaved()
{
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(int, penalties);
    QFETCH(QString, grade);
    // Spread over the counted rows: the grade uses the total and all wrong cells.
    for (int answer = 0; answer < right; ++answer)
        scoreboardWindow()->increment(1, 1 + answer % 3);
    // The remainder keeps the answers on rows 1 to 3; with 4 right ones, row 1 would get two.
    for (int answer = 0; answer < wrong; ++answer)
        scoreboardWindow()->increment(2, 1 + answer % 3);
    // Penalties may push row 3 below zero, and the total with it.
    for (int penalty = 0; penalty < penalties; ++penalty)
        scoreboardWindow()->decrement(1, 3);

    click("gradeButton");
    QCOMPARE(label("gradeLabel")->text(), grade);
    const QByteArray saved = readFile();
    QCOMPARE(saved.size(), 58);
    // The length is in bytes, not characters: "ungenügend" has 10 letters but is stored with 11.
    QCOMPARE(int(saved[42]), int(grade.toUtf8().size()));
    QCOMPARE(saved.mid(43, saved[42]), grade.toUtf8());
    // A save that works is silent.
    QVERIFY(notices_->texts.isEmpty());
}

// The same example that the record test encodes directly, reached here by counting and clicking,
// so both ways must give identical bytes.
void ScoreboardWindowTest::exampleRecordFromTheWindow()
{
    scoreboardWindow()->increment(1, 3);
    scoreboardWindow()->increment(2, 3);
    click("gradeButton");
    QCOMPARE(label("gradeLabel")->text(), QStringLiteral("ausreichend"));

    const QByteArray expected = quimbel::test::exampleResultBytes();
    QCOMPARE(readFile().toHex(' '), expected.toHex(' '));
}

void ScoreboardWindowTest::savedResultComesBackInAFreshWindow()
{
    // Leaves the right answers at 2, 0, -1, 0, the wrong ones at 0, 1, 0, 1 and the total at 2 - 1
    // = 1.
    scoreboardWindow()->increment(1, 1);
    scoreboardWindow()->increment(1, 1);
    scoreboardWindow()->increment(2, 2);
    scoreboardWindow()->decrement(1, 3);
    scoreboardWindow()->increment(2, 4);
    click("gradeButton");
    const QStringList before = snapshot();
    QCOMPARE(cellText(1, 3), QStringLiteral("-1"));
    // Row 3 of the right answers, -1, as a 16-bit value.
    QCOMPARE(readFile().mid(4, 2), QByteArray("\xff\xff"));

    // As after quitting and starting again; this run counts a little before loading.
    restart();
    // Gives row 2 one right answer and one point. The load overwrites the right answer with the
    // saved 0 but has no points to put in the place of the 1.
    scoreboardWindow()->increment(1, 2);
    click("loadButton");

    QStringList expected = before;
    expected[5 * 2 + 4] = QStringLiteral("1"); // points of row 2 keep this run's value
    // Points are not part of the record, so the other rows show the 0 of a fresh run and not the
    // points from before the restart.
    for (int row = 1; row <= 4; ++row) {
        if (row != 2)
            expected[5 * row + 4] = QStringLiteral("0");
    }
    QCOMPARE(snapshot(), expected);
    QCOMPARE(cellText(1, 3), QStringLiteral("-1"));
    QCOMPARE(label("totalLabel")->text(), QStringLiteral("1"));
    // The grade is the saved text, shown again without pressing the grade button.
    QCOMPARE(label("gradeLabel")->text(), before.last());
    QVERIFY(notices_->texts.isEmpty());

    // Counting on after a load changes the right answers and the points from their own values.
    scoreboardWindow()->increment(1, 1);
    // The saved 2 goes to 3, while the points, never loaded, go from 0 to 1 and the total from the
    // saved 1 to 2.
    QCOMPARE(cellText(1, 1), QStringLiteral("3"));
    QCOMPARE(cellText(4, 1), QStringLiteral("1"));
    QCOMPARE(label("totalLabel")->text(), QStringLiteral("2"));
}

// Two right and one wrong give the 12-byte grade first; with four right the 3-byte one is written
// over its start.
void ScoreboardWindowTest::shorterGradeKeepsTailInFile()
{
    scoreboardWindow()->increment(1, 1);
    scoreboardWindow()->increment(1, 1);
    scoreboardWindow()->increment(2, 1);
    click("gradeButton");
    QCOMPARE(label("gradeLabel")->text(), QStringLiteral("befriedigend"));
    scoreboardWindow()->increment(1, 1);
    scoreboardWindow()->increment(1, 1);
    click("gradeButton");
    QCOMPARE(label("gradeLabel")->text(), QStringLiteral("gut"));

    const QByteArray saved = readFile();
    QCOMPARE(int(saved[42]), 3);
    // The length is given because the text contains zero bytes: 3 new bytes, 9 old ones and 3
    // never written.
    QCOMPARE(saved.mid(43), QByteArray("gutriedigend\0\0\0", 15));

    // A fresh window has no grade of its own, so what it shows next comes from the file: 3 bytes
    // of text, without the old tail.
    restart();
    click("loadButton");
    QCOMPARE(label("gradeLabel")->text(), QStringLiteral("gut"));
}

void ScoreboardWindowTest::bytesAfterTheRecordSurviveSaves()
{
    // The 31 bytes include the zero that ends the literal, so the tail also has a zero byte to
    // lose.
    const QByteArray tail("\x01\x02 whatever follows the record", 31);
    writeFile(QByteArray(58, '\0') + tail);
    for (int save = 0; save < 3; ++save) {
        // Rows 1, 2 and 3 get one right answer each, one more per save, which makes the six bytes
        // checked at the end.
        scoreboardWindow()->increment(1, save + 1);
        click("gradeButton");
    }
    const QByteArray saved = readFile();
    QCOMPARE(saved.size(), 58 + tail.size());
    // Each save replaces the first 58 bytes in place; cutting the file or writing it anew would
    // lose the tail.
    QCOMPARE(saved.mid(58), tail);
    QCOMPARE(saved.mid(0, 6), QByteArray("\x01\0\x01\0\x01\0", 6));
}

void ScoreboardWindowTest::unshownRecordPartsPassFromLoadToSave()
{
    QByteArray bytes(58, '\0');
    bytes[10] = 5;  // row 6 of the right answers
    bytes[38] = 9;  // row 10 of the wrong answers
    // Covers just "sehr"; the other 11 bytes of the room are present but not shown.
    bytes[42] = 4;
    const QByteArray room("sehr gut-\0\0\0ABC", 15);
    bytes.replace(43, 15, room);
    writeFile(bytes);
    click("loadButton");
    QCOMPARE(label("gradeLabel")->text(), QStringLiteral("sehr"));

    // One right and none wrong gives "sehr gut", whose 8 bytes equal those already in the room, so
    // the room comes back unchanged while the length goes from 4 to 8.
    scoreboardWindow()->increment(1, 1);
    click("gradeButton");
    const QByteArray saved = readFile();
    // The window has no cells for these rows, so they survive only if the save starts from the
    // loaded record.
    QCOMPARE(saved[10], char(5));
    QCOMPARE(saved[38], char(9));
    QCOMPARE(int(saved[42]), 8);
    QCOMPARE(saved.mid(43), room); // "sehr gut" over "sehr": the rest of the room stays
}

// Loading replaces the shown counts instead of adding to them; adding would double them on the
// second click. It also leaves the file as it was.
void ScoreboardWindowTest::loadingTwiceChangesNothing()
{
    scoreboardWindow()->increment(1, 3);
    scoreboardWindow()->increment(2, 1);
    click("gradeButton");
    const QByteArray saved = readFile();
    click("loadButton");
    const QStringList once = snapshot();
    click("loadButton");
    QCOMPARE(snapshot(), once);
    QCOMPARE(readFile(), saved);
}

void ScoreboardWindowTest::loadWithoutFileTellsAndCreatesNothing()
{
    // Something has to be counted first, or a load that resets the table would look like one that
    // changes nothing.
    scoreboardWindow()->increment(1, 1);
    const QStringList before = snapshot();
    click("loadButton");
    QCOMPARE(notices_->texts.size(), 1);
    QCOMPARE(notices_->kinds.first(), NoticeKind::Information);
    QCOMPARE(notices_->titles.first(), QStringLiteral("Auswertung"));
    QVERIFY(notices_->texts.first().contains(QStringLiteral("Es wurde noch kein Ergebnis gespeichert.")));
    QCOMPARE(snapshot(), before);
    // Looking for the file must not create it, or the next load would find an empty, damaged one.
    QVERIFY(!QFileInfo::exists(fileName));
}

void ScoreboardWindowTest::damagedFileTellsAndChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addRow("empty") << QByteArray();
    // Byte 42 holds a valid length of 1, so the missing byte is the sole reason to refuse. Any
    // count taken over by mistake would show as 257.
    QTest::addRow("57 bytes") << QByteArray(57, '\x01');
    QByteArray tooLong(58, '\x01');
    // Here the size is right and the length alone is out of range.
    tooLong[42] = 16;
    QTest::addRow("text length 16") << tooLong;
}

void ScoreboardWindowTest::damagedFileTellsAndChangesNothing()
{
    QFETCH(QByteArray, content);
    writeFile(content);
    scoreboardWindow()->increment(1, 2);
    scoreboardWindow()->increment(2, 4);
    const QStringList before = snapshot();
    // The record also holds the rows and text bytes that the snapshot can't show, so it is
    // compared separately.
    const ResultRecord record = window_->record();
    click("loadButton");
    QCOMPARE(notices_->texts.size(), 1);
    QCOMPARE(notices_->kinds.first(), NoticeKind::Warning);
    QVERIFY(notices_->texts.first().contains(QStringLiteral("„Ergebnis.dat“ ist beschädigt")));
    QCOMPARE(snapshot(), before);
    QVERIFY(window_->record() == record);
    // A damaged file is kept byte for byte, not repaired or emptied.
    QCOMPARE(readFile(), content);
}

void ScoreboardWindowTest::invalidGradeBytesShowReplacementCharacters()
{
    QByteArray bytes(58, '\0');
    bytes[42] = 5;
    // 0xc3 lacks its second byte, and 0xff and 0xfe never occur in UTF-8. Unreadable letters do
    // not make a record damaged: it loads without a notice, and the valid letters at both ends
    // stay.
    bytes.replace(43, 5, "g\xc3\xff\xfeu");
    writeFile(bytes);
    click("loadButton");
    const QString grade = label("gradeLabel")->text();
    QVERIFY(grade.startsWith(QLatin1Char('g')) && grade.endsWith(QLatin1Char('u')));
    QVERIFY(grade.contains(QChar::ReplacementCharacter));
    QVERIFY(notices_->texts.isEmpty());
}

void ScoreboardWindowTest::unwritableFileKeepsGradeAndCounts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("folder of that name") << QStringLiteral("folder");
    QTest::addRow("link to a device") << QStringLiteral("full");
}

void ScoreboardWindowTest::unwritableFileKeepsGradeAndCounts()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(fileName));
    } else {
        // This Linux device can be opened, but each write to it fails as if the disk were full.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full on this system");
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), fileName));
    }
    scoreboardWindow()->increment(1, 1);
    scoreboardWindow()->increment(1, 1);
    scoreboardWindow()->increment(2, 1);
    // The 25 cells and the total. The grade at index 26 is left out because the click is meant to
    // change it.
    const QStringList counts = snapshot().mid(0, 26);
    click("gradeButton");

    // The grade is worked out and shown even though it can't be saved; the pupil loses the file,
    // not the result.
    QCOMPARE(label("gradeLabel")->text(), QStringLiteral("befriedigend"));
    QCOMPARE(snapshot().mid(0, 26), counts);
    QCOMPARE(notices_->texts.size(), 1);
    QCOMPARE(notices_->kinds.first(), NoticeKind::Warning);
    QVERIFY(notices_->texts.first().contains(QStringLiteral("Das Ergebnis konnte nicht gespeichert werden")));
    QVERIFY(notices_->texts.first().contains(QStringLiteral("Die Note bleibt angezeigt")));

    // The next load says why and leaves everything shown.
    if (kind == QLatin1String("folder")) {
        // Taken anew, since the grade now shown must survive the failed load too.
        const QStringList before = snapshot();
        click("loadButton");
        // One notice from the failed save and one from this load.
        QCOMPARE(notices_->texts.size(), 2);
        QVERIFY(notices_->texts.last().contains(QStringLiteral("lässt sich nicht lesen")));
        QCOMPARE(snapshot(), before);
        QVERIFY(QFileInfo(fileName).isDir());

        // Once the file can be written again, the failed grade leaves no tail behind.
        QVERIFY(QDir().rmdir(fileName));
        // Brings it to four right and one wrong, a better grade with a shorter text.
        scoreboardWindow()->increment(1, 1);
        scoreboardWindow()->increment(1, 1);
        click("gradeButton");
        QCOMPARE(label("gradeLabel")->text(), QStringLiteral("gut"));
        const QByteArray saved = readFile();
        QCOMPARE(saved.size(), 58);
        QCOMPARE(int(saved[42]), 3);
        QCOMPARE(saved.mid(43, 3), QByteArray("gut"));
        // Had the failed save kept its text in the window's record, "riedigend" would stand here,
        // as it does after a save that worked. The bytes from 46 to 57 are zero because that
        // record was never taken over.
        QCOMPARE(saved.mid(46, 12), QByteArray(12, '\0'));
    }
}

// Widgets need a full application object, which this macro creates before the tests run.
QTEST_MAIN(ScoreboardWindowTest)
#include "tst_scoreboardwindow.moc"
