// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historychart.h"
#include "historychartview.h"
#include "historysample.h"
#include "historystore.h"
#include "historytestdata.h"
#include "historytexts.h"
#include "kindscore.h"
#include "printedpagecheck.h"
#include "historywindow.h"
#include "modal.h"
#include "noticerecorder.h"
#include "screenreader.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWidget>

#include <array>
#include <functional>

#include <unistd.h>

using namespace quimbel::history;
using quimbel::scoreboard::totalKind;

namespace {

// Goes through the model, so row and column are the model's own. An invalid index reads as an
// empty string, the same as a cell without text.
QString cellText(const QTableView* table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

// The text of a PDF as pdftotext reads it; in layout mode it keeps a hyphen at a line end.
QString pdfText(const QString& path)
{
    QProcess process;
    // The last "-" sends the text to standard output, where it is read back below; nothing is
    // written beside the PDF.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // A program that does not start, runs longer than 30 seconds or ends with an error gives an
    // empty string. Several callers test for that first, so a missing tool is not taken for a
    // missing line on the sheet.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The window's result sheet printed into a PDF in `folder`; its path.
QString printedSheetPdf(HistoryWindow& window, const QTemporaryDir& folder)
{
    // The name is fixed, so a second print within one test replaces the first.
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Ergebnisblatt.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    window.printSheet(&printer);
    return path;
}

// The three days with "Note berechnen" on an empty board after the entry `after`.
std::vector<HistoryEntry> withEmptyGrading(std::size_t after)
{
    std::vector<HistoryEntry> entries = test::threeDays();
    HistoryEntry empty;
    // One hour after its neighbour keeps the list in order of time: with `after` = 0, the entry of
    // 02.03. 16:30 is followed by the empty one at 17:30. `after` has to be an index of
    // threeDays(), as it is not checked.
    empty.savedAt = entries[after].savedAt.addSecs(3600);
    // The grade is the only part of the result that is set; all the rest keeps its default, and
    // the tests expect that to read as 0 right and 0 wrong.
    empty.result.grade = QStringLiteral("ungenügend");
    // insert() puts the entry before the position it is given, hence the + 1. With `after` = 2
    // that position is the end, and the empty grading becomes the last result.
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(after) + 1, empty);
    return entries;
}

} // namespace

// Runs a real HistoryWindow on a history file in a temporary folder. Qt Test calls init() and
// cleanup() around every test function and every data row, so no test sees the entries of another.
// The usual path is: fill() writes entries through a store of its own, reload() makes the window
// read them, show() makes visibility and focus testable, and then the child widgets are looked up
// by object name and compared. Renaming a child widget therefore breaks these tests. A slot ending
// in _data only supplies the rows for the test of the same name.
class HistoryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void emptyHistoryExplainsItself();
    void threeDaysShowThreePoints();
    void datesAreBerlinTime_data();
    void datesAreBerlinTime();
    void failedLoadSaysWhatIsTrue_data();
    void failedLoadSaysWhatIsTrue();
    void readOnlyHistoryShowsItsEntries();
    void longHistoryFillsTheTable();
    void emptyGradingIsListedNotDrawn();
    void printedSheetReadsBack();
    void printedSheetTellsAnEmptyGrading();
    void printedSheetCountsItsEntries_data();
    void printedSheetCountsItsEntries();
    void printButtonOpensThePreview();
    void previewSavesTheSheetAsPdfByKeyboard();
    void csvButtonsWriteTheHistory();
    void damagedHistoryIsToldOnOpening();
    void repairIsAnnouncedWhileItRuns();
    void closeButtonHides();
    void screenReaderHearsEveryControl_data();
    void screenReaderHearsEveryControl();
    void everyControlIsHeardByItsCaption();
    void chartDescriptionFollowsTheEntries();
    void tabLeavesTheTable();
    void tabReachesEveryControlInTurn();
    void newestEntryIsTheCurrentRow();
    void tableIsNotReportedFocusedFromElsewhere();

private:
    void fill(const std::vector<HistoryEntry>& entries);

    // Declared before the window, so that it is also destroyed after it: the window works on files
    // in this folder.
    std::unique_ptr<QTemporaryDir> folder_;
    // Owned here and used after closing, so the window must not delete itself when it is closed.
    std::unique_ptr<HistoryWindow> window_;
};

void HistoryWindowTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    // A failure here keeps the test function from running at all, so no window is tested on a
    // folder that does not exist.
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<HistoryWindow>(folder_->path());
}

void HistoryWindowTest::cleanup()
{
    // The window goes first, while its folder still exists; the folder then removes itself with
    // all that the test wrote.
    window_.reset();
    folder_.reset();
}

void HistoryWindowTest::fill(const std::vector<HistoryEntry>& entries)
{
    // A store of its own that lives only for this call, so the entries reach the window by way of
    // the file and not through shared memory. The window learns of them at its next reload().
    HistoryStore store(folder_->path());
    // The entries are added to those already there, and two tests call fill() twice for that
    // reason. A failed comparison marks the test as failed but returns only from this helper, not
    // from the test that called it.
    QCOMPARE(store.add(entries).status, StoreStatus::Done);
}

void HistoryWindowTest::emptyHistoryExplainsItself()
{
    // Has to exist before reload(), so that a notice raised while reading is recorded.
    quimbel::test::NoticeRecorder notices;
    window_->reload();
    // isVisible() is false for every child of a window that is not shown. Without this line the
    // checks for hidden widgets would pass whatever the window did.
    window_->show();
    QCOMPARE(window_->windowTitle(), QStringLiteral("Verlauf"));
    auto* explanation = window_->findChild<QLabel*>(QStringLiteral("emptyLabel"));
    QVERIFY(explanation->isVisible());
    QVERIFY(explanation->text().startsWith(QStringLiteral("Noch kein Verlauf.")));
    QVERIFY(!window_->findChild<QWidget*>(QStringLiteral("chartView"))->isVisible());
    QVERIFY(!window_->findChild<QTableView*>(QStringLiteral("entryTable"))->isVisible());
    QVERIFY(!window_->findChild<QPushButton*>(QStringLiteral("printButton"))->isEnabled());
    QVERIFY(!window_->findChild<QPushButton*>(QStringLiteral("csvButton"))->isEnabled());
    // A folder without a history is an ordinary beginning, not a problem to report.
    QVERIFY(notices.texts.isEmpty());
}

void HistoryWindowTest::threeDaysShowThreePoints()
{
    fill(test::threeDays());
    window_->reload();
    window_->show();
    QVERIFY(!window_->findChild<QLabel*>(QStringLiteral("emptyLabel"))->isVisible());
    auto* chart = window_->findChild<HistoryChartView*>(QStringLiteral("chartView"));
    QVERIFY(chart->isVisible());
    QCOMPARE(chart->percentages(), (std::vector<double>{75.0, 50.0, 20.0}));

    const auto* table = window_->findChild<QTableView*>(QStringLiteral("entryTable"));
    QCOMPARE(table->model()->rowCount(), 3);
    // One column for the date, then five groups of four: right, wrong, percentage, grade. Group g,
    // counted from 0, starts at column 1 + 4 * g, so "Steigung" (g = 2) has columns 9 to 12,
    // "y-Achsenabschnitt" (g = 3) has 13 to 16 and the total (g = 4) has 17 to 20.
    QCOMPARE(table->model()->columnCount(), 21);
    QCOMPARE(table->model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Steigung\nProzent"));
    QCOMPARE(cellText(table, 0, 0), QStringLiteral("02.03.2026 16:30"));
    // "Steigung" on the second day: 1 right, 2 wrong.
    QCOMPARE(cellText(table, 1, 9), QStringLiteral("1"));
    QCOMPARE(cellText(table, 1, 10), QStringLiteral("2"));
    // 1 right of 3 answers is 33.33… %, shown with one decimal and a comma. The space before the
    // sign is a no-break one, and a plain space would not compare equal.
    QCOMPARE(cellText(table, 1, 11), QStringLiteral("33,3\u00A0%"));
    QCOMPARE(cellText(table, 1, 12), QStringLiteral("mangelhaft"));
    // "y-Achsenabschnitt" is never counted: no percentage, no grade.
    QCOMPARE(cellText(table, 1, 15), QStringLiteral("–"));
    // Percentage and grade differ when nothing was counted: the first shows a dash, the second
    // stays empty.
    QCOMPARE(cellText(table, 1, 16), QString());
    // The whole of the last day.
    QCOMPARE(cellText(table, 2, 17), QStringLiteral("1"));
    QCOMPARE(cellText(table, 2, 18), QStringLiteral("4"));
    // 1 right of 5 answers, the same 20.0 that the chart has as its last point.
    QCOMPARE(cellText(table, 2, 19), QStringLiteral("20,0\u00A0%"));
    QCOMPARE(cellText(table, 2, 20), QStringLiteral("mangelhaft-"));

    // The sentence goes by the share of wrong answers, not by their number.
    QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("summaryLabel"))->text(),
             QStringLiteral("Den größten Anteil falscher Antworten gab es bei „Steigung“: "
                            "75,0\u00A0% der Antworten waren falsch."));
    QVERIFY(window_->findChild<QPushButton*>(QStringLiteral("printButton"))->isEnabled());
}

void HistoryWindowTest::datesAreBerlinTime_data()
{
    QTest::addColumn<QDateTime>("saved");
    QTest::addColumn<QString>("shown");
    // Registered with TZ=Europe/Berlin: the table shows the time on the pupil's clock.
    QTest::addRow("winter") << QDateTime(QDate(2026, 1, 15), QTime(23, 30), QTimeZone::utc()) << "16.01.2026 00:30";
    QTest::addRow("summer") << QDateTime(QDate(2026, 7, 1), QTime(6, 5), QTimeZone::utc()) << "01.07.2026 08:05";
    // The clocks change at 01:00 UTC. This row is the last minute before it, still at one hour
    // ahead; the next row is the change itself, at two hours ahead, so the shown time jumps from
    // 01:59 to 03:00.
    QTest::addRow("before the clocks go forward") << QDateTime(QDate(2026, 3, 29), QTime(0, 59), QTimeZone::utc())
                                                  << "29.03.2026 01:59";
    QTest::addRow("after the clocks went forward") << QDateTime(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc())
                                                   << "29.03.2026 03:00";
    // 00:30 UTC at two hours ahead and 01:30 UTC at one hour ahead both read 02:30. The two rows
    // expect the same text for different moments, as the shown time does not tell them apart.
    QTest::addRow("before the clocks go back") << QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc())
                                               << "25.10.2026 02:30";
    QTest::addRow("after the clocks went back") << QDateTime(QDate(2026, 10, 25), QTime(1, 30), QTimeZone::utc())
                                                << "25.10.2026 02:30";
}

void HistoryWindowTest::datesAreBerlinTime()
{
    QFETCH(QDateTime, saved);
    QFETCH(QString, shown);
    // The expected texts hold only in this time zone. Started without the variable, the test fails
    // here with a plain reason and not with times that are off by some hours.
    QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Berlin"));
    // One entry is enough, and its saved time is the only thing replaced.
    std::vector<HistoryEntry> entries{test::threeDays()[0]};
    entries[0].savedAt = saved;
    fill(entries);
    window_->reload();
    QCOMPARE(cellText(window_->findChild<QTableView*>(QStringLiteral("entryTable")), 0, 0), shown);
}

void HistoryWindowTest::failedLoadSaysWhatIsTrue_data()
{
    // `problem` picks the way the file is prepared: "newer" has a branch of its own, and any other
    // word takes the branch with the lock.
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("text");
    QTest::addRow("newer") << "newer"
                           << "Der Verlauf stammt von einer neueren Version von Quimbel 8 und bleibt unverändert. "
                              "Sag deiner Lehrkraft Bescheid.";
    QTest::addRow("locked") << "locked"
                            << "Der Verlauf kann gerade nicht gelesen werden: Ein zweites Quimbel 8, auf diesem oder "
                               "einem anderen Rechner, hält ihn gesperrt. Versuch es gleich noch einmal.";
}

void HistoryWindowTest::failedLoadSaysWhatIsTrue()
{
    QFETCH(QString, problem);
    QFETCH(QString, text);
    fill(test::threeDays());
    const QString path = QDir(folder_->path()).filePath(HistoryStore::fileName());
    const QString other = QStringLiteral("other");
    // Holds the connection open through its query for as long as the lock is needed. It has to be
    // emptied before removeDatabase(), since Qt expects no query to be using a connection that is
    // removed.
    std::optional<QSqlQuery> holder;
    if (problem == QLatin1String("newer")) {
        holder.emplace(test::rawConnection(path, other));
        // The entries stay intact and only the version number is raised, so the refusal comes from
        // the version alone.
        QVERIFY(holder->exec(QStringLiteral("UPDATE history_schema SET version = 99")));
        holder.reset();
        QSqlDatabase::removeDatabase(other);
    } else {
        // Another program holds the file for itself alone.
        holder.emplace(test::rawConnection(path, other));
        // In this mode SQLite keeps its file lock after a transaction has ended. The transaction
        // below takes the lock with a write aimed only at ids below zero, and the COMMIT does not
        // give it back. The lock then lasts until the connection closes.
        QVERIFY(holder->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY(holder->exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(holder->exec(QStringLiteral("DELETE FROM history_entry WHERE id < 0")));
        QVERIFY(holder->exec(QStringLiteral("COMMIT")));
    }
    // Made anew once the file is prepared, so this window has never met the history in its earlier
    // state.
    window_ = std::make_unique<HistoryWindow>(folder_->path());
    quimbel::test::NoticeRecorder notices;
    window_->reload();
    window_->show();
    // Compares the whole list, so a second notice would fail as well as a wrong one.
    QCOMPARE(notices.texts, QStringList{text});
    // The place of the chart says the same, not that there were no entries.
    auto* label = window_->findChild<QLabel*>(QStringLiteral("emptyLabel"));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), text);
    // The keyboard, and so a screen reader, is put on what went wrong.
    QCOMPARE(window_->focusWidget(), label);
    // A QLabel takes no focus by default, so the window has to grant it, or Tab could not come
    // back to the message.
    QVERIFY(label->focusPolicy() & Qt::TabFocus);
    QVERIFY(!window_->findChild<QWidget*>(QStringLiteral("chartView"))->isVisible());
    QVERIFY(!window_->findChild<QPushButton*>(QStringLiteral("printButton"))->isEnabled());
    // Only the locked case still has a query here. It is released after the checks, because the
    // file has to stay locked while the window reads it.
    if (holder) {
        holder.reset();
        QSqlDatabase::removeDatabase(other);
    }
}

void HistoryWindowTest::readOnlyHistoryShowsItsEntries()
{
    // Root may write in spite of the permissions set below, so the history would not be read-only
    // at all.
    if (::geteuid() == 0)
        QSKIP("Running as root: file permissions do not hold back root; test_historywindow_unprivileged runs this.");
    fill(test::threeDays());
    const QString path = QDir(folder_->path()).filePath(HistoryStore::fileName());
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    // The folder loses its write permission too, so no file can be created beside the history
    // either. The execute permission stays, as the files inside cannot be reached without it.
    QVERIFY(QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::ExeOwner));
    quimbel::test::NoticeRecorder notices;
    window_->reload();
    window_->show();
    // Given back before the first check. A failed check leaves the function at once, and the
    // temporary folder could not be emptied without write permission.
    QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Being read-only is told by the label in the window alone, not by a notice on top of it.
    QVERIFY(notices.texts.isEmpty());
    QCOMPARE(window_->findChild<QTableView*>(QStringLiteral("entryTable"))->model()->rowCount(), 3);
    QVERIFY(window_->findChild<QWidget*>(QStringLiteral("chartView"))->isVisible());
    auto* label = window_->findChild<QLabel*>(QStringLiteral("emptyLabel"));
    // Here the label stands together with the chart and the table: it is not kept for a history
    // without entries.
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("Dieser Verlauf ist schreibgeschützt: Er lässt sich ansehen, aber neue "
                                           "Ergebnisse kommen nicht dazu. Sag deiner Lehrkraft Bescheid."));
    QVERIFY(window_->findChild<QPushButton*>(QStringLiteral("printButton"))->isEnabled());
}

void HistoryWindowTest::longHistoryFillsTheTable()
{
    // Sample entries are made in memory and stored in one call; from there they take the same path
    // as real ones.
    fill(sampleHistory(10000, QDateTime(QDate(2000, 1, 1), QTime(12, 0), QTimeZone::utc())));
    window_->reload();
    window_->show();
    QCOMPARE(window_->findChild<QTableView*>(QStringLiteral("entryTable"))->model()->rowCount(), 10000);
    // As many points as rows: the chart leaves nothing out to cope with the number, and no sample
    // entry lacks a percentage.
    QCOMPARE(window_->findChild<HistoryChartView*>(QStringLiteral("chartView"))->percentages().size(), 10000u);
    // Returns false if the window does not get onto the screen within Qt's waiting time, so a
    // window that hangs over this many entries fails here.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void HistoryWindowTest::emptyGradingIsListedNotDrawn()
{
    // The empty grading lands in row 1, and the second and third day move down to rows 2 and 3.
    fill(withEmptyGrading(0));
    window_->reload();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));

    // Its row keeps the scoreboard's grade; where its percentage would be, the table says why there is none.
    const auto* table = window_->findChild<QTableView*>(QStringLiteral("entryTable"));
    QCOMPARE(table->model()->rowCount(), 4);
    QCOMPARE(cellText(table, 1, 0), QStringLiteral("02.03.2026 17:30"));
    // Column 3 is the percentage of the first exercise kind. A single kind without answers gets
    // the dash; only the total in column 19 gets the words.
    QCOMPARE(cellText(table, 1, 3), QStringLiteral("–"));
    QCOMPARE(cellText(table, 1, 17), QStringLiteral("0"));
    QCOMPARE(cellText(table, 1, 18), QStringLiteral("0"));
    QCOMPARE(cellText(table, 1, 19), QStringLiteral("keine Antworten"));
    QCOMPARE(cellText(table, 1, 20), QStringLiteral("ungenügend"));
    // The second day, one row further down and otherwise unchanged.
    QCOMPARE(cellText(table, 2, 19), QStringLiteral("50,0\u00A0%"));
    // The words are longer than a figure such as "50,0 %", and the column must be wide enough to
    // show them uncut.
    QVERIFY(table->columnWidth(19) > table->fontMetrics().horizontalAdvance(QStringLiteral("keine Antworten")));

    // The chart has no point for it: nothing of the line comes near the 0 % line, the lowest
    // result being 20 %.
    auto* chart = window_->findChild<HistoryChartView*>(QStringLiteral("chartView"));
    // Four rows but three points, with the order of the others kept.
    QCOMPARE(chart->percentages(), (std::vector<double>{75.0, 50.0, 20.0}));
    // In this format every pixel is opaque, so pixel() can be compared directly with the rgb()
    // value of the line colour.
    const QImage image = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRectF plot = chartPlotArea(QRectF(chart->rect()));
    int nearZero = 0;
    // Looks through nine rows of pixels, from 8 above the bottom edge of the plot down to the edge
    // itself, over its full width. A point drawn at 0 % would leave the line's colour here.
    for (int y = static_cast<int>(plot.bottom()) - 8; y <= static_cast<int>(plot.bottom()); ++y) {
        for (int x = static_cast<int>(plot.left()); x < static_cast<int>(plot.right()); ++x)
            nearZero += image.pixel(x, y) == chartLineColour().rgb() ? 1 : 0;
    }
    QCOMPARE(nearZero, 0);
    // The counterpart to the count of zero: the line's colour is found where the last result
    // stands, so the search above was for a colour that is really drawn. The place is that of the
    // third of three points, so the empty grading takes up no room along the chart either.
    QVERIFY(image.pixelColor(chartPoint(plot, 2, 3, 20.0).toPoint()) == chartLineColour());
}

void HistoryWindowTest::printedSheetReadsBack()
{
    fill(test::threeDays());
    window_->reload();
    window_->show();
    auto* name = window_->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    // keyClicks takes only ASCII; the umlaut comes as a key with its text.
    QTest::keyClicks(name, QStringLiteral("Jana M"));
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QStringLiteral("ü"), Qt::NoModifier);
    QTest::keyClicks(name, QStringLiteral("ller"));
    QCOMPARE(name->text(), QStringLiteral("Jana Müller"));

    // The day may change while printing: the sheet bears the one before or the one after.
    const QDate before = QDate::currentDate();
    const QString path = printedSheetPdf(*window_, *folder_);
    const QDate after = QDate::currentDate();

    const QString text = pdfText(path);
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) read nothing");
    // pdftotext ends every page with a form feed, so their number is the number of pages.
    QCOMPARE(text.count(QLatin1Char('\f')), 1); // one page
    const QStringList expected{
        QStringLiteral("Quimbel 8 – Ergebnisblatt"),
        QStringLiteral("Name: Jana Müller"),
        QStringLiteral("Graph zeichnen"),
        QStringLiteral("y-Achsenabschnitt"),
        QStringLiteral("Gesamtpunktzahl: 1"),
        QStringLiteral("Prozent: 20,0 %"), // pdftotext reads a no-break space as a space
        QStringLiteral("Note: mangelhaft-"),
        QStringLiteral("Verlauf (3 Einträge)"),
        QStringLiteral("ungenügend"),
        QStringLiteral("sehr gut"),
    };
    // The message carries the whole text that was read, so a failure shows what the sheet had in
    // place of the missing part.
    for (const QString& part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in:\n") + text));
    const auto dated = [&text](QDate day) {
        return text.contains(QStringLiteral("Gedruckt am: %1").arg(day.toString(QStringLiteral("dd.MM.yyyy"))));
    };
    QVERIFY2(dated(before) || dated(after), qPrintable(text));

    // On paper: margins of its own, and the score table (a heading, one row per exercise kind and
    // the total) with every border a rule that shows.
    const std::array<double, 5> columnShares{0.30, 0.12, 0.12, 0.24, 0.22};
    // Takes the PDF itself, because rules and margins do not show in the text. The answer is a
    // description of the problem, empty when there is none. `totalKind` serves as the number of
    // exercise kinds, and heading and total add two rows.
    const QString problem = quimbel::test::printedPageProblem(path, columnShares, totalKind + 2);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void HistoryWindowTest::printedSheetTellsAnEmptyGrading()
{
    // Placed after the third day, the empty grading is the newest entry, and so the result that
    // the upper part of the sheet is about.
    fill(withEmptyGrading(2));
    window_->reload();
    const QString path = printedSheetPdf(*window_, *folder_);

    const QString text = pdfText(path);
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) read nothing");
    // The last grading had no answers: listed as such with the scoreboard's grade, never as 0 %.
    const QStringList expected{
        QStringLiteral("Letztes Ergebnis vom 04.03.2026, 17:30 Uhr"),
        QStringLiteral("Gesamtpunktzahl: 0"),
        QStringLiteral("Prozent: keine Antworten"),
        QStringLiteral("Note der Auswertung: ungenügend"),
        QStringLiteral("Verlauf (4 Einträge)"),
    };
    for (const QString& part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in:\n") + text));
    // In layout mode pdftotext fills the gaps between columns with spaces, as many as the page
    // needs; " +" accepts any number. Matching one line proves that the four values stand in the
    // same row, which single searches would not.
    static const QRegularExpression totalRow(QStringLiteral("Gesamt +0 +0 +keine Antworten +ungenügend"));
    QVERIFY2(text.contains(totalRow), qPrintable(text));
    // These characters are also part of figures such as "20,0 %" and "50,0 %". The check therefore
    // holds only as long as none of the earlier percentages is printed on this sheet.
    QVERIFY2(!text.contains(QStringLiteral("0,0 %")), qPrintable(text));
    // A grade without answers has a label of its own, "Note der Auswertung:", which does not
    // contain "Note:".
    QVERIFY2(!text.contains(QStringLiteral("Note: ungenügend")), qPrintable(text));
    // The sheet counts four entries but hands on three percentages, the same rule that the chart
    // in the window follows.
    QCOMPARE(window_->resultSheet().percentages, (std::vector<double>{75.0, 50.0, 20.0}));
}

void HistoryWindowTest::printedSheetCountsItsEntries_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("line");
    // One entry needs the singular, which in German changes the word itself and not just its
    // ending.
    QTest::addRow("one") << 1 << QStringLiteral("Verlauf (1 Eintrag)");
    QTest::addRow("three") << 3 << QStringLiteral("Verlauf (3 Einträge)");
}

void HistoryWindowTest::printedSheetCountsItsEntries()
{
    QFETCH(int, entries);
    QFETCH(QString, line);
    std::vector<HistoryEntry> days = test::threeDays();
    // Keeps the first days. A count above 3 would add entries with nothing in them instead of
    // failing.
    days.resize(static_cast<std::size_t>(entries));
    fill(days);
    window_->reload();

    const QString path = printedSheetPdf(*window_, *folder_);
    const QString text = pdfText(path);
    QVERIFY2(text.contains(line), qPrintable(text));
}

void HistoryWindowTest::printButtonOpensThePreview()
{
    fill(test::threeDays());
    window_->reload();
    window_->show();
    QString previewClass;
    // The first function opens the dialog and does not return while it is open; the second is
    // given the dialog in the meantime. The result tells whether a dialog came at all.
    const bool opened = quimbel::test::runInModal(
        [this] { QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("printButton")), Qt::LeftButton); },
        [&](QDialog* dialog) { previewClass = QString::fromLatin1(dialog->metaObject()->className()); });
    QVERIFY(opened);
    // Compared as text, with its namespace, so the expected name has to follow when the class is
    // renamed or moved. The name was copied inside the callback, since the dialog may be gone by
    // now.
    QCOMPARE(previewClass, QStringLiteral("quimbel::PrintPreviewWindow"));
}

void HistoryWindowTest::previewSavesTheSheetAsPdfByKeyboard()
{
    fill(test::threeDays());
    window_->reload();
    window_->show();
    const QString path = QDir(folder_->path()).filePath(QStringLiteral("Blatt.pdf"));
    QString title;
    QString suggested;
    bool asked = false;
    // Two dialogs, one within the other: the button opens the preview, and Ctrl+S in the preview
    // opens the file dialog. The callbacks only collect values. The checks come after both are
    // closed, because a failed check inside a callback would leave just that callback.
    const bool opened = quimbel::test::runInModal(
        [this] { QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("printButton")), Qt::LeftButton); },
        [&](QDialog* preview) {
            asked = quimbel::test::runInModal([&] { quimbel::test::pressKey(preview, Qt::Key_S, Qt::ControlModifier); },
                                              [&](QDialog* dialog) {
                                                  title = dialog->windowTitle();
                                                  // If the dialog is of another kind or has no file
                                                  // chosen, `suggested` stays empty and the comparison
                                                  // of the file name fails.
                                                  if (auto* files = qobject_cast<QFileDialog*>(dialog))
                                                      suggested = files->selectedFiles().value(0);
                                                  // Selects the suggested name, so that the typed path
                                                  // replaces it and is not added to it.
                                                  quimbel::test::pressKey(dialog, Qt::Key_A, Qt::ControlModifier);
                                                  // The keys go to whatever has the focus, so this
                                                  // also requires the dialog to open with the keyboard
                                                  // in its name field.
                                                  QTest::keyClicks(QApplication::focusWidget(), path);
                                                  quimbel::test::pressKey(dialog, Qt::Key_Return);
                                              });
        });
    QVERIFY(opened);
    QVERIFY(asked);
    QCOMPARE(title, QStringLiteral("Ergebnisblatt als PDF speichern"));
    // Only the name is compared; which folder the dialog starts in is left open.
    QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("Ergebnisblatt.pdf"));
    // Reads from the path that was typed, which differs from the suggestion: the sheet must have
    // gone where the user said.
    const QString text = pdfText(path);
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) read nothing");
    QVERIFY2(text.contains(QStringLiteral("Ergebnisblatt")) && text.contains(QStringLiteral("Gedruckt am:")), qPrintable(text));
}

void HistoryWindowTest::csvButtonsWriteTheHistory()
{
    fill(test::threeDays());
    window_->reload();
    const QString path = QDir(folder_->path()).filePath(QStringLiteral("Verlauf.csv"));
    QVERIFY(window_->saveCsv(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Three entries and one line more, the last line ended as well. Only the pair CR LF counts, so
    // a bare line feed, like the one inside the heading "Steigung\nProzent", would not add to the
    // four.
    QCOMPARE(file.readAll().count("\r\n"), 4);
    // Uses the CSV file just written as if it were a folder. Nothing can be created below a plain
    // file, whatever the user's permissions, so saving has to report failure.
    QVERIFY(!window_->saveCsv(QDir(folder_->path()).filePath(QStringLiteral("Verlauf.csv/x.csv"))));
}

void HistoryWindowTest::damagedHistoryIsToldOnOpening()
{
    QFile file(QDir(folder_->path()).filePath(HistoryStore::fileName()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 4096 equal bytes do not form an SQLite file, so there is not one entry to rescue.
    file.write(QByteArray(4096, 'x'));
    // Closing writes out what is still buffered, so the window finds the full content.
    file.close();
    quimbel::test::NoticeRecorder notices;
    window_->reload();
    QCOMPARE(notices.texts.size(), 1);
    QCOMPARE(notices.titles.first(), QStringLiteral("Verlauf"));
    // Only the beginning and the end are fixed; what the notice says between them may change
    // without breaking this test.
    QVERIFY(notices.texts.first().startsWith(QStringLiteral("Der Verlauf war beschädigt")));
    QVERIFY(notices.texts.first().endsWith(QStringLiteral("Ein neuer, leerer Verlauf wurde angelegt.")));
    window_->show();
    QVERIFY(window_->findChild<QLabel*>(QStringLiteral("emptyLabel"))->isVisible());
}

namespace {

// The names a screen reader is told of the repair line, in their order.
QStringList repairLineNames;

// A plain function, which is why it collects in a variable outside the test. The name is read
// during the event, so a text that stands only while reload() runs is caught too. Not every event
// belongs to an object, hence the test for null.
void hearRepairLine(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::NameChanged && event->object()
        && event->object()->objectName() == QLatin1String("repairLabel"))
        repairLineNames << event->accessibleInterface()->text(QAccessible::Name);
}

} // namespace

void HistoryWindowTest::repairIsAnnouncedWhileItRuns()
{
    // A damaged history, found when the window reads it: while it is replaced, the window says so.
    fill(test::threeDays());
    const QString damage = QStringLiteral("damage");
    {
        QSqlDatabase database = test::rawConnection(QDir(folder_->path()).filePath(HistoryStore::fileName()), damage);
        // Takes away the version information but leaves the entries. Unlike a file of nonsense,
        // this history is damaged and can still be rescued.
        QVERIFY(QSqlQuery(database).exec(QStringLiteral("DELETE FROM history_schema")));
    }
    QSqlDatabase::removeDatabase(damage);
    // The list outlives the single test, so it starts empty before anyone listens.
    repairLineNames.clear();
    QVERIFY(quimbel::test::listenAsScreenReader(hearRepairLine));
    quimbel::test::NoticeRecorder notices;
    window_->show();
    window_->reload();
    quimbel::test::stopListening();
    // Exactly two changes: the text when the repair begins, and an empty line when it is over. At
    // the end of reload() the label no longer shows that it was ever filled, so only the events
    // can prove it.
    QCOMPARE(repairLineNames, (QStringList{repairingHistoryText(), QString()}));
    QVERIFY(window_->findChild<QLabel*>(QStringLiteral("repairLabel"))->isHidden());
    // All three entries have survived the repair, though the notice begins with the same words as
    // for a history that was lost.
    QCOMPARE(window_->findChild<QTableView*>(QStringLiteral("entryTable"))->model()->rowCount(), 3);
    QCOMPARE(notices.texts.size(), 1);
    QVERIFY2(notices.texts.first().startsWith(QStringLiteral("Der Verlauf war beschädigt")), qPrintable(notices.texts.first()));
}

void HistoryWindowTest::closeButtonHides()
{
    window_->reload();
    // exec() returns only when the window is closed. The click therefore has to come from the
    // callback, which runs while exec() is still waiting.
    const bool opened = quimbel::test::runInModal([this] { window_->exec(); },
                                                  [](QDialog* dialog) {
                                                      QTest::mouseClick(dialog->findChild<QPushButton*>(
                                                                            QStringLiteral("closeButton")),
                                                                        Qt::LeftButton);
                                                  });
    QVERIFY(opened);
    QVERIFY(!window_->isVisible());
    // The ampersand marks the letter that works the button together with Alt; it is not shown as
    // part of the caption.
    QCOMPARE(window_->findChild<QPushButton*>(QStringLiteral("closeButton"))->text(), QStringLiteral("&Schließen"));
}

namespace {

// Every label, button, field, table and chart of the window, as the table below lists them.
const QStringList windowControls{
    QStringLiteral("repairLabel"), QStringLiteral("emptyLabel"),  QStringLiteral("chartView"),
    QStringLiteral("summaryLabel"), QStringLiteral("entryTable"), QStringLiteral("serverLabel"),
    QStringLiteral("nameLabel"),   QStringLiteral("nameEdit"),    QStringLiteral("printButton"),
    QStringLiteral("csvButton"),   QStringLiteral("closeButton"),
};

QString serverLineOfTheTable()
{
    return QStringLiteral("2 Einträge warten auf den Schulserver: nicht erreichbar.");
}

// The window as a pupil meets it: with entries (`filled`) or without, a repair going on, the school
// server's line and a name typed.
void prepareForReading(HistoryWindow& window, bool filled, const std::function<void()>& fill)
{
    if (filled)
        fill();
    window.reload();
    // Set after reload(), because a reading changes the repair line itself and hides it after a
    // repair.
    window.setRepairLine(repairingHistoryText());
    window.setServerLine(serverLineOfTheTable());
    window.findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Jana"));
    window.show();
}

QString withoutMnemonic(QString caption)
{
    // Works on its own copy, as remove() changes the string in place: "&Schließen" becomes
    // "Schließen".
    return caption.remove(QLatin1Char('&'));
}

} // namespace

void HistoryWindowTest::screenReaderHearsEveryControl_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("value");

    const auto entries = test::threeDays();
    // The lines that change carry their text as their name; what they are is the description.
    QTest::addRow("repair line") << true << "repairLabel" << repairingHistoryText() << "Hinweis" << "";
    // The only row without entries, since an ordinary history with entries hides this label, and a
    // hidden control fails the test.
    QTest::addRow("empty history") << false << "emptyLabel" << emptyHistoryText() << "Hinweis" << "";
    QTest::addRow("chart") << true << "chartView" << "Verlauf der Prozentwerte mit den Notenstufen"
                           << "3 Ergebnisse, das letzte: 20,0\u00A0% (mangelhaft-), 30,0\u00A0Prozentpunkte weniger "
                              "als das vorige."
                           << "";
    QTest::addRow("weakest kind") << true << "summaryLabel" << weakestKindSentence(entries)
                                  << "Übung mit dem größten Anteil falscher Antworten" << "";
    QTest::addRow("entry table") << true << "entryTable" << "Einträge des Verlaufs" << "" << "Einträge des Verlaufs";
    QTest::addRow("school server") << true << "serverLabel" << serverLineOfTheTable() << "Schulserver" << "";
    QTest::addRow("name caption") << true << "nameLabel" << "Name:" << "" << "";
    // The name says what the field is for, and what was typed is its value; the two must not be
    // mixed.
    QTest::addRow("name field") << true << "nameEdit" << "Name für das Ergebnisblatt" << "" << "Jana";
    QTest::addRow("print") << true << "printButton" << "Drucken …" << "" << "";
    QTest::addRow("csv") << true << "csvButton" << "Als CSV speichern …" << "" << "";
    QTest::addRow("close") << true << "closeButton" << "Schließen" << "" << "";
}

void HistoryWindowTest::screenReaderHearsEveryControl()
{
    QFETCH(bool, filled);
    QFETCH(QString, control);
    // The helper is a free function and cannot call the private fill(), so it gets it wrapped in a
    // lambda.
    prepareForReading(*window_, filled, [this] { fill(test::threeDays()); });
    auto* widget = window_->findChild<QWidget*>(control);
    QVERIFY(widget);
    QVERIFY(widget->isVisible());
    // Gives the same interface that a screen reader would ask, and does so without one running. Qt
    // owns it, so it is not deleted here.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face);
    // QTEST compares with the column of that name in the current data row, without fetching it
    // first.
    QTEST(face->text(QAccessible::Name), "name");
    QTEST(face->text(QAccessible::Description), "description");
    QTEST(face->text(QAccessible::Value), "value");
}

void HistoryWindowTest::everyControlIsHeardByItsCaption()
{
    prepareForReading(*window_, true, [this] { fill(test::threeDays()); });
    // Goes through every widget below the window at any depth, so a new control is noticed without
    // being entered here.
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)
            || qobject_cast<QLineEdit*>(widget) || qobject_cast<HistoryChartView*>(widget)
            || qobject_cast<QTableView*>(widget);
        // The table's own parts (headers, corner button, scroll bars) are Qt's, read with the table.
        bool partOfTheTable = false;
        // Starts at the parent, so the table itself is still checked and only what lies inside it
        // is passed over.
        for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget())
            partOfTheTable = partOfTheTable || qobject_cast<QTableView*>(above);
        if (!control || partOfTheTable)
            continue;
        // The table of controls above leaves none out.
        QVERIFY2(windowControls.contains(widget->objectName()), qPrintable(widget->objectName()));
        const QString name = QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        // Speech control by the visible words finds every control by its name.
        QString caption;
        if (const auto* label = qobject_cast<QLabel*>(widget))
            caption = withoutMnemonic(label->text());
        else if (const auto* button = qobject_cast<QAbstractButton*>(widget))
            caption = withoutMnemonic(button->text());
        // A field has no words of its own; its caption is the label that names it as its buddy.
        // The colon is dropped, so "Name:" gives "Name", which is found in "Name für das
        // Ergebnisblatt".
        for (const QLabel* label : window_->findChildren<QLabel*>()) {
            if (label->buddy() == widget)
                caption = withoutMnemonic(label->text()).remove(QLatin1Char(':'));
        }
        QVERIFY2(name.contains(caption), qPrintable(widget->objectName() + QStringLiteral(": ") + name));
        // A label that changes is read as it reads: no fixed name stands in for its text.
        if (qobject_cast<QLabel*>(widget))
            QVERIFY2(widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
    }
}

namespace {

// The descriptions a screen reader is told of the chart, in their order.
QStringList chartDescriptions;

// Reads the description at the moment of the event, so each state is kept in turn, not just the
// last one.
void hearChartDescription(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::DescriptionChanged && event->object()
        && event->object()->objectName() == QLatin1String("chartView"))
        chartDescriptions << event->accessibleInterface()->text(QAccessible::Description);
}

} // namespace

void HistoryWindowTest::chartDescriptionFollowsTheEntries()
{
    std::vector<HistoryEntry> days = test::threeDays();
    fill({days[0]});
    chartDescriptions.clear();
    QVERIFY(quimbel::test::listenAsScreenReader(hearChartDescription));
    window_->reload();
    // Adds the second day to the first, so the next reading finds two entries.
    fill({days[1]});
    window_->reload();
    quimbel::test::stopListening();
    // One report for each reading, the first for 75.0 alone and the second for 75.0 and 50.0. A
    // reading that set the description twice would give a third entry and fail.
    QCOMPARE(chartDescriptions,
             (QStringList{historyChartDescription(std::vector<double>{75.0}),
                          historyChartDescription(std::vector<double>{75.0, 50.0})}));
}

void HistoryWindowTest::tabLeavesTheTable()
{
    fill(test::threeDays());
    window_->reload();
    window_->show();
    // The application has no focus widget while none of its windows is active, so the focus checks
    // have to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    auto* table = window_->findChild<QTableView*>(QStringLiteral("entryTable"));
    QCOMPARE(QApplication::focusWidget(), table);
    // Tab goes on to the name field, not to the next of 21 cells; Shift+Tab back and past the table.
    QTest::keyClick(table, Qt::Key_Tab);
    // No server line is set in this test, so nothing that takes the focus stands between the table
    // and the name field.
    QCOMPARE(QApplication::focusWidget(), window_->findChild<QLineEdit*>(QStringLiteral("nameEdit")));
    // Qt delivers Shift+Tab as a key of its own, Key_Backtab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), window_->findChild<QLabel*>(QStringLiteral("summaryLabel")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), window_->findChild<HistoryChartView*>(QStringLiteral("chartView")));
    // The arrows still walk the cells.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Up);
    // The table began on the newest of three entries, row 2, and moving the focus away and back
    // has not changed that: one step up is row 1.
    QCOMPARE(table->currentIndex().row(), 1);
}

void HistoryWindowTest::tabReachesEveryControlInTurn()
{
    fill(test::threeDays());
    window_->reload();
    // Brings the server line into the round, between the table and the name field. Labels that are
    // hidden, like the one for an empty history, do not appear in it.
    window_->setServerLine(serverLineOfTheTable());
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // Round once from the table, by Tab alone: every control the pupil sees, in the order it stands.
    QStringList reached{QApplication::focusWidget()->objectName()};
    // Eight steps for eight stops, so the ninth name is the table again and the round is closed.
    // Another control that takes the focus needs one step more.
    for (int step = 0; step < 8; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(reached, (QStringList{QStringLiteral("entryTable"), QStringLiteral("serverLabel"), QStringLiteral("nameEdit"),
                                   QStringLiteral("printButton"), QStringLiteral("csvButton"),
                                   QStringLiteral("closeButton"), QStringLiteral("chartView"),
                                   QStringLiteral("summaryLabel"), QStringLiteral("entryTable")}));
}

void HistoryWindowTest::newestEntryIsTheCurrentRow()
{
    fill(sampleHistory(200, QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc())));
    window_->reload();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    auto* table = window_->findChild<QTableView*>(QStringLiteral("entryTable"));
    QCOMPARE(QApplication::focusWidget(), table);
    // Where the keyboard starts is the row the view shows: the newest.
    QCOMPARE(table->currentIndex().row(), 199);
    // visualRect() gives the place of the cell relative to the visible part. It overlaps the
    // viewport only when the table has been scrolled to that row.
    QVERIFY(table->viewport()->rect().intersects(table->visualRect(table->currentIndex())));
    QTest::keyClick(table, Qt::Key_Up);
    QCOMPARE(table->currentIndex().row(), 198);
}

namespace {

// Focus a screen reader is told of the entry table.
int tableFocusReports = 0;

// A cell's event can carry the table as its object too, so one change of focus may count more than
// once. The tests below therefore ask only for none or for some.
void hearTableFocus(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Focus && event->object()
        && event->object()->objectName() == QLatin1String("entryTable"))
        ++tableFocusReports;
}

} // namespace

void HistoryWindowTest::tableIsNotReportedFocusedFromElsewhere()
{
    fill(test::threeDays());
    window_->reload();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    auto* name = window_->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    name->setFocus();
    // Cleared after the focus has moved to the name field and before listening begins, so the
    // reports from opening the window do not count.
    tableFocusReports = 0;
    QVERIFY(quimbel::test::listenAsScreenReader(hearTableFocus));
    // A reading that ends while the pupil types leaves the keyboard and the screen reader there.
    fill({test::threeDays()[0]});
    window_->reload();
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(tableFocusReports, 0);
    // Tabbed to, the table is focused on its newest row.
    QTest::keyClick(name, Qt::Key_Backtab);
    quimbel::test::stopListening();
    auto* table = window_->findChild<QTableView*>(QStringLiteral("entryTable"));
    QCOMPARE(QApplication::focusWidget(), table);
    // Row 3 exists only with four entries: the copied day is a row of its own and is not merged
    // with the first. The current row moved there although the table did not have the focus during
    // the reading.
    QCOMPARE(table->currentIndex().row(), 3);
    QVERIFY(tableFocusReports > 0);
}

// Supplies main() with a QApplication, which widgets need, and runs the private slots in the order
// of their declaration. The .moc file is included below because a class with Q_OBJECT is defined
// in this source file and not in a header.
QTEST_MAIN(HistoryWindowTest)
#include "tst_historywindow.moc"
