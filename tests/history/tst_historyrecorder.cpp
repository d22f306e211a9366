// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exampleresult.h"
#include "historychartview.h"
#include "scoreboardwindow.h"
#include "historyrecorder.h"
#include "historytestdata.h"
#include "historytexts.h"
#include "historywindow.h"
#include "noticerecorder.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quimbel::history;
namespace scoreboard = quimbel::scoreboard;

namespace {

// A relative name, so it is resolved against the working directory of the test process and not
// inside the temporary folder. That is why init() and cleanup() clear it by hand.
const QString resultFile = QStringLiteral("Ergebnis.dat");

// A file that is missing or cannot be opened gives empty bytes, so a comparison with a non-empty
// expectation fails instead of reading stale data.
QByteArray resultBytes()
{
    QFile file(resultFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Tests how grading on the scoreboard reaches the history. A test clicks the grade button, lets
// the recorder's writing thread finish, and then looks at the notices, the result file and the
// database from outside. Qt Test runs init() and cleanup() around each test function and data row,
// so no board, recorder or folder is carried over.
class HistoryRecorderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachSaveAddsAnEntry();
    void failedResultSaveAddsNothing();
    void closingTheBoardWritesWhatWasHandedOver();
    void emptyBoardIsGradedAndListedAsNoAnswers();
    void badHistoryKeepsTheSave_data();
    void badHistoryKeepsTheSave();
    void gradingWaitsForAnotherTrainersRepair_data();
    void gradingWaitsForAnotherTrainersRepair();

private:
    void gradeOneRightOneWrong();
    // Follows folder_, not the recorder: in the "unwritable" row the recorder is given another
    // folder and this path stays without a history.
    QString databasePath() const { return QDir(folder_->path()).filePath(HistoryStore::fileName()); }

    // The order matters: members are destroyed in reverse, so the recorder goes before the board
    // it was given, and the folder with the database goes last.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<ScoreboardWindow> board_;
    std::unique_ptr<HistoryRecorder> recorder_;
};

void HistoryRecorderTest::init()
{
    QFile::remove(resultFile);
    // failedResultSaveAddsNothing() leaves a directory under this name, which QFile::remove() does
    // not delete; both calls are needed to clear either kind.
    QDir(resultFile).removeRecursively();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    board_ = std::make_unique<ScoreboardWindow>();
    recorder_ = std::make_unique<HistoryRecorder>(board_.get(), folder_->path());
}

void HistoryRecorderTest::cleanup()
{
    // The recorder was built with a plain pointer to the board, so it has to go first.
    recorder_.reset();
    board_.reset();
    QFile::remove(resultFile);
    QDir(resultFile).removeRecursively();
}

void HistoryRecorderTest::gradeOneRightOneWrong()
{
    // The first argument picks right (1) or wrong (2), the second the category counted from 1. One
    // call of this helper on a fresh board gives right {0,0,1,0} and wrong {0,0,1,0}, 1 of 2 or 50
    // %. Counts stay on the board, so repeated calls add up.
    board_->increment(1, 3);
    board_->increment(2, 3);
    QTest::mouseClick(board_->findChild<QPushButton*>(QStringLiteral("gradeButton")), Qt::LeftButton);
}

void HistoryRecorderTest::eachSaveAddsAnEntry()
{
    quimbel::test::NoticeRecorder notices;
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    gradeOneRightOneWrong();
    board_->increment(1, 1);
    QTest::mouseClick(board_->findChild<QPushButton*>(QStringLiteral("gradeButton")), Qt::LeftButton);
    // Entries are written in another thread; without this the checks below could run before the
    // second one is in the file.
    recorder_->finish();
    QVERIFY(notices.texts.isEmpty());

    HistoryStore store(folder_->path());
    const LoadedHistory loaded = store.load();
    QCOMPARE(loaded.entries.size(), 2u);
    const scoreboard::SavedResult& first = loaded.entries[0].result;
    QCOMPARE(first.right, (std::array<qint32, 4>{0, 0, 1, 0}));
    QCOMPARE(first.wrong, (std::array<qint32, 4>{0, 0, 1, 0}));
    QCOMPARE(first.total, 1);
    QCOMPARE(first.percentage, 50.0);
    QCOMPARE(first.grade, QStringLiteral("ausreichend"));
    QVERIFY(loaded.entries[0].savedAt >= before);
    QVERIFY(loaded.entries[0].savedAt <= QDateTime::currentDateTimeUtc());
    const scoreboard::SavedResult& second = loaded.entries[1].result;
    QCOMPARE(second.right, (std::array<qint32, 4>{1, 0, 1, 0}));
    // Now 2 of 3 answers are right. 200/3 has no exact binary value, hence the tolerance.
    QVERIFY(qAbs(second.percentage - 200.0 / 3.0) < 1e-9);
    QCOMPARE(second.grade, QStringLiteral("befriedigend"));
}

void HistoryRecorderTest::failedResultSaveAddsNothing()
{
    // Only a result that reached its file is a result of the history.
    QVERIFY(QDir().mkdir(resultFile));
    quimbel::test::NoticeRecorder notices;
    gradeOneRightOneWrong();
    recorder_->finish();
    QCOMPARE(notices.texts.size(), 1);
    // -1 means that there is no history to count, as opposed to 0 for an existing empty one, which
    // the "locked" row expects.
    QCOMPARE(test::rawEntryCount(databasePath()), -1);
}

void HistoryRecorderTest::closingTheBoardWritesWhatWasHandedOver()
{
    // The program ends right after a few gradings: every entry handed over is written.
    for (int grading = 0; grading < 5; ++grading)
        gradeOneRightOneWrong();
    // Deliberately without finish(): destroying the recorder must itself bring the five entries to
    // the file.
    recorder_.reset();
    board_.reset();
    QCOMPARE(test::rawEntryCount(databasePath()), 5);
}

void HistoryRecorderTest::emptyBoardIsGradedAndListedAsNoAnswers()
{
    // "Note berechnen" before any answer: the scoreboard and its file give 0 % "ungenügend" ...
    QTest::mouseClick(board_->findChild<QPushButton*>(QStringLiteral("gradeButton")), Qt::LeftButton);
    QCOMPARE(board_->findChild<QLabel*>(QStringLiteral("gradeLabel"))->text(), QStringLiteral("ungenügend"));
    QByteArray expected(58, '\0');
    expected[42] = 11;
    // "ungenügend" has 10 characters but 11 bytes in UTF-8, the number stored at 42. Replacing 11
    // bytes by 11 keeps the array at 58, with the text at 43 to 53. The escape \xBC ends before
    // the "g" because that is no hex digit.
    expected.replace(43, 11, "ungen\xC3\xBCgend");
    QCOMPARE(resultBytes(), expected);

    // ... and the Verlauf, waiting for this recorder, lists it without a percentage and draws no point.
    HistoryWindow window(folder_->path(), recorder_.get());
    // No finish() is needed here, since reload() waits for the recorder passed to the window.
    window.reload();
    const QAbstractItemModel* table = window.findChild<QTableView*>(QStringLiteral("entryTable"))->model();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->index(0, 19).data().toString(), QStringLiteral("keine Antworten"));
    QCOMPARE(table->index(0, 20).data().toString(), QStringLiteral("ungenügend"));
    QVERIFY(window.findChild<HistoryChartView*>(QStringLiteral("chartView"))->percentages().empty());
}

void HistoryRecorderTest::badHistoryKeepsTheSave_data()
{
    // "problem" picks the setup, "start" is how the notice must begin (it stops before file names
    // that vary), and "entriesAfter" is the raw count at databasePath(): 1 when a new history took
    // the grading, 0 when the locked one stayed empty, -1 when none was made there.
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("entriesAfter");
    QTest::addRow("damaged") << "damaged" << "Der Verlauf war beschädigt und wurde als „" << 1;
    QTest::addRow("another program's file") << "foreign"
                                            << "Unter dem Namen des Verlaufs lag die Datei eines anderen Programms." << 1;
    QTest::addRow("unwritable") << "unwritable"
                                << "Das Ergebnis ist gespeichert, aber nicht in den Verlauf eingetragen: In den Ordner" << -1;
    QTest::addRow("locked") << "locked"
                            << "Das Ergebnis ist gespeichert, aber nicht in den Verlauf eingetragen: Ein zweites Quimbel 8, "
                               "auf diesem oder einem anderen Rechner, hält den Verlauf gerade gesperrt."
                            << 0;
}

void HistoryRecorderTest::badHistoryKeepsTheSave()
{
    QFETCH(QString, problem);
    QFETCH(QString, start);
    QFETCH(int, entriesAfter);
    const QString lockName = QStringLiteral("other trainer");
    // Optional, so that the query can outlive its branch and still be destroyed before
    // removeDatabase(), which must not be called while a query on the connection is alive.
    std::optional<QSqlQuery> holder;
    if (problem == QLatin1String("damaged")) {
        QFile file(databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '?'));
    } else if (problem == QLatin1String("foreign")) {
        holder.emplace(test::rawConnection(databasePath(), lockName));
        QVERIFY(holder->exec(QStringLiteral("CREATE TABLE customer (id INTEGER PRIMARY KEY, name TEXT)")));
        holder.reset();
        QSqlDatabase::removeDatabase(lockName);
    } else if (problem == QLatin1String("unwritable")) {
        // The history's folder is in the way of a file: nothing can be created there.
        recorder_.reset();
        // The recorder is already gone, so replacing the board leaves it no old pointer.
        board_ = std::make_unique<ScoreboardWindow>();
        QFile blocker(QDir(folder_->path()).filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        recorder_ = std::make_unique<HistoryRecorder>(board_.get(), blocker.fileName() + QStringLiteral("/history"));
    } else {
        // An empty history, held by another trainer in the middle of its save.
        QCOMPARE(HistoryStore(folder_->path()).add(std::span<const HistoryEntry>()).status, StoreStatus::Done);
        holder.emplace(test::rawConnection(databasePath(), lockName));
        QVERIFY(holder->exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // Matches no row, so the later COMMIT leaves the history empty.
        QVERIFY(holder->exec(QStringLiteral("DELETE FROM history_entry WHERE id < 0")));
    }

    quimbel::test::NoticeRecorder notices;
    gradeOneRightOneWrong();
    recorder_->finish();

    QCOMPARE(notices.texts.size(), 1);
    QCOMPARE(notices.titles.first(), QStringLiteral("Auswertung"));
    QVERIFY2(notices.texts.first().startsWith(start), qPrintable(notices.texts.first()));
    // The scoreboard did all it does without a history.
    QCOMPARE(resultBytes(), quimbel::test::exampleResultBytes());
    QCOMPARE(board_->findChild<QLabel*>(QStringLiteral("gradeLabel"))->text(), QStringLiteral("ausreichend"));

    // Only the "locked" row still has its holder here. The lock must go before the entries are
    // counted.
    if (holder) {
        holder->exec(QStringLiteral("COMMIT"));
        holder.reset();
        QSqlDatabase::removeDatabase(lockName);
    }
    QCOMPARE(test::rawEntryCount(databasePath()), entriesAfter);
}

void HistoryRecorderTest::gradingWaitsForAnotherTrainersRepair_data()
{
    // Where the other trainer holds the replacement: before the new history is made, or with it
    // made and not yet in place.
    QTest::addColumn<Renewal>("step");
    QTest::addRow("salvaged") << Renewal::Salvaged;
    QTest::addRow("built") << Renewal::Built;
}

void HistoryRecorderTest::gradingWaitsForAnotherTrainersRepair()
{
    QFETCH(Renewal, step);
    // A damaged history of three entries, and a second trainer replacing it, held at its step.
    QCOMPARE(HistoryStore(folder_->path()).add(test::threeDays()).status, StoreStatus::Done);
    const QString damage = QStringLiteral("damage");
    {
        QSqlDatabase database = test::rawConnection(databasePath(), damage);
        // Without its version row the history counts as damaged, yet its three entries stay
        // readable and can be rescued.
        QVERIFY(QSqlQuery(database).exec(QStringLiteral("DELETE FROM history_schema")));
    }
    QSqlDatabase::removeDatabase(damage);
    QProcess other;
    other.start(QCoreApplication::applicationDirPath() + QStringLiteral("/history_probe"),
                {QStringLiteral("renew"), QString::number(static_cast<int>(step)), folder_->path()});
    QVERIFY(other.waitForStarted());
    QByteArray output;
    // Output may arrive in pieces, so it is gathered up to the line end. Once the line is there,
    // the other process has reached its step; 30 seconds of silence end the loop and fail the
    // comparison.
    while (!output.contains('\n') && other.waitForReadyRead(30000))
        output += other.readAllStandardOutput();
    QCOMPARE(output.trimmed(), QByteArray("step ") + QByteArray::number(static_cast<int>(step)));

    // This trainer grades meanwhile, with its Verlauf window open; the grading waits in the
    // history's writing thread, and the window says why.
    quimbel::test::NoticeRecorder notices;
    HistoryWindow window(folder_->path(), recorder_.get());
    window.show();
    gradeOneRightOneWrong();
    auto* line = window.findChild<QLabel*>(QStringLiteral("repairLabel"));
    QVERIFY(line);
    // The text is set while events are processed, so the check retries with the event loop
    // running.
    QTRY_COMPARE(line->text(), waitingForRepairText());
    QVERIFY(line->isVisible());
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(line);
    QVERIFY(announced);
    QCOMPARE(announced->text(QAccessible::Name), waitingForRepairText());

    // Reading the Verlauf anew waits for the grading, and the window stays live meanwhile: longer
    // than a save's busy wait, until the other trainer is done.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start();
    // Fires only if reload() keeps processing events; a blocking reload() would never release the
    // other trainer.
    QTimer::singleShot(std::chrono::milliseconds(HistoryStore::defaultBusyWait).count() + 1000, &other,
                       [&other] { other.write("weiter\n"); });
    window.reload();
    ticker.stop();
    // More than 200 ticks of 10 ms mean at least about two seconds of a live event loop.
    QVERIFY2(ticks > 200, qPrintable(QString::number(ticks)));
    // waitForFinished() returns false for a process that has already ended, so the state is asked
    // first.
    QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(30000));
    QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray::number(static_cast<int>(StoreStatus::Renewed)) + " 3");

    // The grading is in the new history beside the three rescued entries, and nothing was told
    // as lost.
    QVERIFY2(notices.texts.isEmpty(), qPrintable(notices.texts.join(QLatin1Char('\n'))));
    QCOMPARE(window.findChild<QTableView*>(QStringLiteral("entryTable"))->model()->rowCount(), 4);
    QTRY_VERIFY(line->isHidden());
    // Three rescued entries and the new grading, none of them sent yet.
    QCOMPARE(HistoryStore(folder_->path()).outboxCounts().counts.waiting, 4);
}

QTEST_MAIN(HistoryRecorderTest)
#include "tst_historyrecorder.moc"
