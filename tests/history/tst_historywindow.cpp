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

#include <QAccessible>
#include <QDir>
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

#include <unistd.h>

using namespace quimbel::history;
using quimbel::scoreboard::totalKind;

namespace {

QString cellText(const QTableView* table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

// The text of a PDF as pdftotext reads it; in layout mode it keeps a hyphen at a line end.
QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The window's result sheet printed into a PDF in `folder`; its path.
QString printedSheetPdf(HistoryWindow& window, const QTemporaryDir& folder)
{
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
    empty.savedAt = entries[after].savedAt.addSecs(3600);
    empty.result.grade = QStringLiteral("ungenügend");
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(after) + 1, empty);
    return entries;
}

} // namespace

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
    void csvButtonsWriteTheHistory();
    void damagedHistoryIsToldOnOpening();
    void repairIsAnnouncedWhileItRuns();
    void closeButtonHides();

private:
    void fill(const std::vector<HistoryEntry>& entries);

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<HistoryWindow> window_;
};

void HistoryWindowTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<HistoryWindow>(folder_->path());
}

void HistoryWindowTest::cleanup()
{
    window_.reset();
    folder_.reset();
}

void HistoryWindowTest::fill(const std::vector<HistoryEntry>& entries)
{
    HistoryStore store(folder_->path());
    QCOMPARE(store.add(entries).status, StoreStatus::Done);
}

void HistoryWindowTest::emptyHistoryExplainsItself()
{
    quimbel::test::NoticeRecorder notices;
    window_->reload();
    window_->show();
    QCOMPARE(window_->windowTitle(), QStringLiteral("Verlauf"));
    auto* explanation = window_->findChild<QLabel*>(QStringLiteral("emptyLabel"));
    QVERIFY(explanation->isVisible());
    QVERIFY(explanation->text().startsWith(QStringLiteral("Noch kein Verlauf.")));
    QVERIFY(!window_->findChild<QWidget*>(QStringLiteral("chartView"))->isVisible());
    QVERIFY(!window_->findChild<QTableView*>(QStringLiteral("entryTable"))->isVisible());
    QVERIFY(!window_->findChild<QPushButton*>(QStringLiteral("printButton"))->isEnabled());
    QVERIFY(!window_->findChild<QPushButton*>(QStringLiteral("csvButton"))->isEnabled());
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
    QCOMPARE(table->model()->columnCount(), 21);
    QCOMPARE(table->model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Steigung\nProzent"));
    QCOMPARE(cellText(table, 0, 0), QStringLiteral("02.03.2026 16:30"));
    // "Steigung" on the second day: 1 right, 2 wrong.
    QCOMPARE(cellText(table, 1, 9), QStringLiteral("1"));
    QCOMPARE(cellText(table, 1, 10), QStringLiteral("2"));
    QCOMPARE(cellText(table, 1, 11), QStringLiteral("33,3 %"));
    QCOMPARE(cellText(table, 1, 12), QStringLiteral("mangelhaft"));
    // "y-Achsenabschnitt" is never counted: no percentage, no grade.
    QCOMPARE(cellText(table, 1, 15), QStringLiteral("–"));
    QCOMPARE(cellText(table, 1, 16), QString());
    // The whole of the last day.
    QCOMPARE(cellText(table, 2, 17), QStringLiteral("1"));
    QCOMPARE(cellText(table, 2, 18), QStringLiteral("4"));
    QCOMPARE(cellText(table, 2, 19), QStringLiteral("20,0 %"));
    QCOMPARE(cellText(table, 2, 20), QStringLiteral("mangelhaft-"));

    QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("summaryLabel"))->text(),
             QStringLiteral("Den größten Anteil falscher Antworten gab es bei „Steigung“: "
                            "75,0 % der Antworten waren falsch."));
    QVERIFY(window_->findChild<QPushButton*>(QStringLiteral("printButton"))->isEnabled());
}

void HistoryWindowTest::datesAreBerlinTime_data()
{
    QTest::addColumn<QDateTime>("saved");
    QTest::addColumn<QString>("shown");
    // Registered with TZ=Europe/Berlin: the table shows the time on the pupil's clock.
    QTest::addRow("winter") << QDateTime(QDate(2026, 1, 15), QTime(23, 30), QTimeZone::utc()) << "16.01.2026 00:30";
    QTest::addRow("summer") << QDateTime(QDate(2026, 7, 1), QTime(6, 5), QTimeZone::utc()) << "01.07.2026 08:05";
    QTest::addRow("before the clocks go forward") << QDateTime(QDate(2026, 3, 29), QTime(0, 59), QTimeZone::utc())
                                                  << "29.03.2026 01:59";
    QTest::addRow("after the clocks went forward") << QDateTime(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc())
                                                   << "29.03.2026 03:00";
    QTest::addRow("before the clocks go back") << QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc())
                                               << "25.10.2026 02:30";
    QTest::addRow("after the clocks went back") << QDateTime(QDate(2026, 10, 25), QTime(1, 30), QTimeZone::utc())
                                                << "25.10.2026 02:30";
}

void HistoryWindowTest::datesAreBerlinTime()
{
    QFETCH(QDateTime, saved);
    QFETCH(QString, shown);
    QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Berlin"));
    std::vector<HistoryEntry> entries{test::threeDays()[0]};
    entries[0].savedAt = saved;
    fill(entries);
    window_->reload();
    QCOMPARE(cellText(window_->findChild<QTableView*>(QStringLiteral("entryTable")), 0, 0), shown);
}

void HistoryWindowTest::failedLoadSaysWhatIsTrue_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("text");
    QTest::addRow("newer") << "newer"
                           << "Der Verlauf stammt von einer neueren Version von Quimbel 8 und bleibt unverändert.";
    QTest::addRow("locked") << "locked"
                            << "Der Verlauf kann gerade nicht gelesen werden: Ein anderes Quimbel-Fenster hält ihn "
                               "gesperrt. Bitte später noch einmal versuchen.";
}

void HistoryWindowTest::failedLoadSaysWhatIsTrue()
{
    QFETCH(QString, problem);
    QFETCH(QString, text);
    fill(test::threeDays());
    const QString path = QDir(folder_->path()).filePath(HistoryStore::fileName());
    const QString other = QStringLiteral("other");
    std::optional<QSqlQuery> holder;
    if (problem == QLatin1String("newer")) {
        holder.emplace(test::rawConnection(path, other));
        QVERIFY(holder->exec(QStringLiteral("UPDATE history_schema SET version = 99")));
        holder.reset();
        QSqlDatabase::removeDatabase(other);
    } else {
        // Another program holds the file for itself alone.
        holder.emplace(test::rawConnection(path, other));
        QVERIFY(holder->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY(holder->exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(holder->exec(QStringLiteral("DELETE FROM history_entry WHERE id < 0")));
        QVERIFY(holder->exec(QStringLiteral("COMMIT")));
    }
    window_ = std::make_unique<HistoryWindow>(folder_->path());
    quimbel::test::NoticeRecorder notices;
    window_->reload();
    window_->show();
    QCOMPARE(notices.texts, QStringList{text});
    // The place of the chart says the same, not that there were no entries.
    auto* label = window_->findChild<QLabel*>(QStringLiteral("emptyLabel"));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), text);
    QVERIFY(!window_->findChild<QWidget*>(QStringLiteral("chartView"))->isVisible());
    QVERIFY(!window_->findChild<QPushButton*>(QStringLiteral("printButton"))->isEnabled());
    if (holder) {
        holder.reset();
        QSqlDatabase::removeDatabase(other);
    }
}

void HistoryWindowTest::readOnlyHistoryShowsItsEntries()
{
    if (::geteuid() == 0)
        QSKIP("Running as root: file permissions do not hold back root; test_historywindow_unprivileged runs this.");
    fill(test::threeDays());
    const QString path = QDir(folder_->path()).filePath(HistoryStore::fileName());
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    QVERIFY(QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::ExeOwner));
    quimbel::test::NoticeRecorder notices;
    window_->reload();
    window_->show();
    QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(notices.texts.isEmpty());
    QCOMPARE(window_->findChild<QTableView*>(QStringLiteral("entryTable"))->model()->rowCount(), 3);
    QVERIFY(window_->findChild<QWidget*>(QStringLiteral("chartView"))->isVisible());
    auto* label = window_->findChild<QLabel*>(QStringLiteral("emptyLabel"));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("Dieser Verlauf ist schreibgeschützt: Er lässt sich ansehen, aber neue "
                                           "Ergebnisse kommen nicht dazu."));
    QVERIFY(window_->findChild<QPushButton*>(QStringLiteral("printButton"))->isEnabled());
}

void HistoryWindowTest::longHistoryFillsTheTable()
{
    fill(sampleHistory(10000, QDateTime(QDate(2000, 1, 1), QTime(12, 0), QTimeZone::utc())));
    window_->reload();
    window_->show();
    QCOMPARE(window_->findChild<QTableView*>(QStringLiteral("entryTable"))->model()->rowCount(), 10000);
    QCOMPARE(window_->findChild<HistoryChartView*>(QStringLiteral("chartView"))->percentages().size(), 10000u);
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void HistoryWindowTest::emptyGradingIsListedNotDrawn()
{
    fill(withEmptyGrading(0));
    window_->reload();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));

    // Its row keeps the scoreboard's grade; where its percentage would be, the table says why there is none.
    const auto* table = window_->findChild<QTableView*>(QStringLiteral("entryTable"));
    QCOMPARE(table->model()->rowCount(), 4);
    QCOMPARE(cellText(table, 1, 0), QStringLiteral("02.03.2026 17:30"));
    QCOMPARE(cellText(table, 1, 3), QStringLiteral("–"));
    QCOMPARE(cellText(table, 1, 17), QStringLiteral("0"));
    QCOMPARE(cellText(table, 1, 18), QStringLiteral("0"));
    QCOMPARE(cellText(table, 1, 19), QStringLiteral("keine Antworten"));
    QCOMPARE(cellText(table, 1, 20), QStringLiteral("ungenügend"));
    QCOMPARE(cellText(table, 2, 19), QStringLiteral("50,0 %"));
    QVERIFY(table->columnWidth(19) > table->fontMetrics().horizontalAdvance(QStringLiteral("keine Antworten")));

    // The chart has no point for it: nothing of the line comes near the 0 % line, the lowest
    // result being 20 %.
    auto* chart = window_->findChild<HistoryChartView*>(QStringLiteral("chartView"));
    QCOMPARE(chart->percentages(), (std::vector<double>{75.0, 50.0, 20.0}));
    const QImage image = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRectF plot = chartPlotArea(QRectF(chart->rect()));
    int nearZero = 0;
    for (int y = static_cast<int>(plot.bottom()) - 8; y <= static_cast<int>(plot.bottom()); ++y) {
        for (int x = static_cast<int>(plot.left()); x < static_cast<int>(plot.right()); ++x)
            nearZero += image.pixel(x, y) == chartLineColour().rgb() ? 1 : 0;
    }
    QCOMPARE(nearZero, 0);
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
    QCOMPARE(text.count(QLatin1Char('\f')), 1); // one page
    const QStringList expected{
        QStringLiteral("Quimbel 8 – Ergebnisblatt"),
        QStringLiteral("Name: Jana Müller"),
        QStringLiteral("Graph zeichnen"),
        QStringLiteral("y-Achsenabschnitt"),
        QStringLiteral("Gesamtpunktzahl: 1"),
        QStringLiteral("Prozent: 20,0 %"),
        QStringLiteral("Note: mangelhaft-"),
        QStringLiteral("Verlauf (3 Einträge)"),
        QStringLiteral("ungenügend"),
        QStringLiteral("sehr gut"),
    };
    for (const QString& part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in:\n") + text));
    const auto dated = [&text](QDate day) {
        return text.contains(QStringLiteral("Datum: %1").arg(day.toString(QStringLiteral("dd.MM.yyyy"))));
    };
    QVERIFY2(dated(before) || dated(after), qPrintable(text));

    // On paper: margins of its own, and the score table (a heading, one row per exercise kind and
    // the total) with every border a rule that shows.
    const std::array<double, 5> columnShares{0.30, 0.12, 0.12, 0.24, 0.22};
    const QString problem = quimbel::test::printedPageProblem(path, columnShares, totalKind + 2);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void HistoryWindowTest::printedSheetTellsAnEmptyGrading()
{
    fill(withEmptyGrading(2));
    window_->reload();
    const QString path = printedSheetPdf(*window_, *folder_);

    const QString text = pdfText(path);
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) read nothing");
    // The last grading had no answers: listed as such with the scoreboard's grade, never as 0 %.
    const QStringList expected{
        QStringLiteral("Letztes Ergebnis vom 04.03.2026 17:30"),
        QStringLiteral("Gesamtpunktzahl: 0"),
        QStringLiteral("Prozent: keine Antworten"),
        QStringLiteral("Note der Auswertung: ungenügend"),
        QStringLiteral("Verlauf (4 Einträge)"),
    };
    for (const QString& part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in:\n") + text));
    static const QRegularExpression totalRow(QStringLiteral("Gesamt +0 +0 +keine Antworten +ungenügend"));
    QVERIFY2(text.contains(totalRow), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("0,0 %")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Note: ungenügend")), qPrintable(text));
    QCOMPARE(window_->resultSheet().percentages, (std::vector<double>{75.0, 50.0, 20.0}));
}

void HistoryWindowTest::printedSheetCountsItsEntries_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("line");
    QTest::addRow("one") << 1 << QStringLiteral("Verlauf (1 Eintrag)");
    QTest::addRow("three") << 3 << QStringLiteral("Verlauf (3 Einträge)");
}

void HistoryWindowTest::printedSheetCountsItsEntries()
{
    QFETCH(int, entries);
    QFETCH(QString, line);
    std::vector<HistoryEntry> days = test::threeDays();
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
    const bool opened = quimbel::test::runInModal(
        [this] { QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("printButton")), Qt::LeftButton); },
        [&](QDialog* dialog) { previewClass = QString::fromLatin1(dialog->metaObject()->className()); });
    QVERIFY(opened);
    QCOMPARE(previewClass, QStringLiteral("quimbel::PrintPreviewWindow"));
}

void HistoryWindowTest::csvButtonsWriteTheHistory()
{
    fill(test::threeDays());
    window_->reload();
    const QString path = QDir(folder_->path()).filePath(QStringLiteral("Verlauf.csv"));
    QVERIFY(window_->saveCsv(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count("\r\n"), 4);
    QVERIFY(!window_->saveCsv(QDir(folder_->path()).filePath(QStringLiteral("Verlauf.csv/x.csv"))));
}

void HistoryWindowTest::damagedHistoryIsToldOnOpening()
{
    QFile file(QDir(folder_->path()).filePath(HistoryStore::fileName()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    quimbel::test::NoticeRecorder notices;
    window_->reload();
    QCOMPARE(notices.texts.size(), 1);
    QCOMPARE(notices.titles.first(), QStringLiteral("Verlauf"));
    QVERIFY(notices.texts.first().startsWith(QStringLiteral("Der Verlauf war beschädigt")));
    QVERIFY(notices.texts.first().endsWith(QStringLiteral("Ein neuer, leerer Verlauf ist begonnen.")));
    window_->show();
    QVERIFY(window_->findChild<QLabel*>(QStringLiteral("emptyLabel"))->isVisible());
}

namespace {

// The names a screen reader is told of the repair line, in their order.
QStringList repairLineNames;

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
        QVERIFY(QSqlQuery(database).exec(QStringLiteral("DELETE FROM history_schema")));
    }
    QSqlDatabase::removeDatabase(damage);
    repairLineNames.clear();
    QVERIFY(quimbel::test::listenAsScreenReader(hearRepairLine));
    quimbel::test::NoticeRecorder notices;
    window_->show();
    window_->reload();
    quimbel::test::stopListening();
    QCOMPARE(repairLineNames, (QStringList{repairingHistoryText(), QString()}));
    QVERIFY(window_->findChild<QLabel*>(QStringLiteral("repairLabel"))->isHidden());
    QCOMPARE(window_->findChild<QTableView*>(QStringLiteral("entryTable"))->model()->rowCount(), 3);
    QCOMPARE(notices.texts.size(), 1);
    QVERIFY2(notices.texts.first().startsWith(QStringLiteral("Der Verlauf war beschädigt")), qPrintable(notices.texts.first()));
}

void HistoryWindowTest::closeButtonHides()
{
    window_->reload();
    const bool opened = quimbel::test::runInModal([this] { window_->exec(); },
                                                  [](QDialog* dialog) {
                                                      QTest::mouseClick(dialog->findChild<QPushButton*>(
                                                                            QStringLiteral("closeButton")),
                                                                        Qt::LeftButton);
                                                  });
    QVERIFY(opened);
    QVERIFY(!window_->isVisible());
    QCOMPARE(window_->findChild<QPushButton*>(QStringLiteral("closeButton"))->text(), QStringLiteral("&Schließen"));
}

QTEST_MAIN(HistoryWindowTest)
#include "tst_historywindow.moc"
