// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historyoutbox.h"
#include "historystore.h"
#include "historytestdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

using namespace quimbel::history;
namespace historytest = quimbel::history::test;

namespace {

// Five entries a day apart, told apart by their first count.
std::vector<HistoryEntry> fiveDays()
{
    std::vector<HistoryEntry> entries;
    for (int day = 0; day < 5; ++day) {
        HistoryEntry entry = historytest::threeDays().front();
        entry.savedAt = entry.savedAt.addDays(day);
        entry.result.right[0] = day;
        entries.push_back(entry);
    }
    return entries;
}

// `count` entries told apart by their totals, counted up from `first`.
std::vector<HistoryEntry> numbered(int first, int count)
{
    std::vector<HistoryEntry> entries;
    for (int total = first; total < first + count; ++total) {
        HistoryEntry entry = historytest::threeDays().front();
        entry.result.total = total;
        entries.push_back(entry);
    }
    return entries;
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// The entries' first counts, which tell them apart.
QList<int> days(const std::vector<OutboxEntry>& queued)
{
    QList<int> result;
    for (const OutboxEntry& entry : queued)
        result << entry.entry.result.right[0];
    return result;
}

} // namespace

class HistoryOutboxTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void waitingOldestFirst();
    void uploadedEntriesStayInTheHistory();
    void parkedEntriesAreLeftOut_data();
    void parkedEntriesAreLeftOut();
    void missingHistoryHasNothingWaiting();
    void followsAHistoryPutAside();
    void unreadableEntriesAreCounted();
    void usedFromAThreadOfItsOwn();
    void aHistoryHeldByAnotherProgramIsNotAnEmptyOutbox();
    void progressesPastADamagedFile_data();
    void progressesPastADamagedFile();
    void aRowTheFileStillHoldsIsDamage();
    void parkedEntriesCanBeOfferedAgain();
    void aRemovalCountsWhatIsLeft_data();
    void aRemovalCountsWhatIsLeft();
    void aWriteProtectedHistoryIsToldSo_data();
    void aWriteProtectedHistoryIsToldSo();

private:
    std::unique_ptr<QTemporaryDir> folder_;
    void addFiveDays();
};

void HistoryOutboxTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

void HistoryOutboxTest::addFiveDays()
{
    HistoryStore store(folder_->path());
    QCOMPARE(store.add(fiveDays()).status, StoreStatus::Done);
}

void HistoryOutboxTest::waitingOldestFirst()
{
    addFiveDays();
    HistoryOutbox outbox(folder_->path());
    QCOMPARE(outbox.counts().waiting, 5);
    QCOMPARE(outbox.counts().parked, 0);
    const std::vector<OutboxEntry> first = outbox.waiting(3).value();
    QCOMPARE(days(first), (QList<int>{0, 1, 2}));
    const HistoryEntry expected = fiveDays()[1];
    QCOMPARE(first[1].entry.savedAt, expected.savedAt);
    QCOMPARE(first[1].entry.result.right, expected.result.right);
    QCOMPARE(first[1].entry.result.wrong, expected.result.wrong);
    QCOMPARE(first[1].entry.result.total, expected.result.total);
    QCOMPARE(first[1].entry.result.percentage, expected.result.percentage);
    QCOMPARE(first[1].entry.result.grade, expected.result.grade);

    // The ids are the entries' own: the same at every reading, in every outbox, and all different.
    const std::vector<OutboxEntry> all = HistoryOutbox(folder_->path()).waiting(10).value();
    QCOMPARE(days(all), (QList<int>{0, 1, 2, 3, 4}));
    QSet<QUuid> ids;
    for (std::size_t index = 0; index < all.size(); ++index) {
        QVERIFY(!all[index].id.isNull());
        ids.insert(all[index].id);
        if (index < first.size())
            QCOMPARE(all[index].id, first[index].id);
    }
    QCOMPARE(ids.size(), 5);
}

void HistoryOutboxTest::uploadedEntriesStayInTheHistory()
{
    addFiveDays();
    HistoryOutbox outbox(folder_->path());
    const std::vector<OutboxEntry> all = outbox.waiting(10).value();
    QVERIFY(outbox.markUploaded({all[0], all[2]}));
    QCOMPARE(days(outbox.waiting(10).value()), (QList<int>{1, 3, 4}));
    QCOMPARE(outbox.counts().waiting, 3);
    // A commit whose delete was lost sends an entry again; its second delete finds nothing to do.
    QVERIFY(outbox.markUploaded({all[0], all[1]}));
    QCOMPARE(days(outbox.waiting(10).value()), (QList<int>{3, 4}));
    QVERIFY(outbox.markUploaded({}));
    QCOMPARE(outbox.counts().waiting, 2);

    HistoryStore store(folder_->path());
    QCOMPARE(store.load().entries.size(), 5u);
    // Each hand-out to the uploader counts as an attempt.
    QCOMPARE(historytest::rawRows(store.databasePath(), QStringLiteral("SELECT attempts FROM history_outbox ORDER BY entry_id")),
             (QStringList{QStringLiteral("3"), QStringLiteral("3")}));
}

void HistoryOutboxTest::parkedEntriesAreLeftOut_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addRow("the server's words") << QStringLiteral("new row violates check constraint \"entries_grade_check\"");
    QTest::addRow("umlauts") << QStringLiteral("Prüfbedingung verletzt");
    QTest::addRow("no words") << QString();
}

void HistoryOutboxTest::parkedEntriesAreLeftOut()
{
    QFETCH(QString, reason);
    addFiveDays();
    HistoryOutbox outbox(folder_->path());
    const std::vector<OutboxEntry> all = outbox.waiting(10).value();
    QVERIFY(outbox.park(all[1], reason));
    QVERIFY(outbox.park(all[3], reason));
    QCOMPARE(days(outbox.waiting(10).value()), (QList<int>{0, 2, 4}));
    // The limit counts waiting entries only.
    QCOMPARE(days(outbox.waiting(2).value()), (QList<int>{0, 2}));
    QCOMPARE(outbox.counts().waiting, 3);
    QCOMPARE(outbox.counts().parked, 2);

    // Parked stays parked when the trainer starts again; the reason is kept as the server said it.
    HistoryOutbox later(folder_->path());
    QCOMPARE(later.counts().parked, 2);
    QCOMPARE(days(later.waiting(10).value()), (QList<int>{0, 2, 4}));
    const QString path = QDir(folder_->path()).filePath(HistoryStore::fileName());
        QCOMPARE(historytest::rawRows(path, QStringLiteral("SELECT parked_reason FROM history_outbox WHERE parked_reason IS NOT NULL")),
             (QStringList{reason, reason}));
}

void HistoryOutboxTest::missingHistoryHasNothingWaiting()
{
    HistoryOutbox outbox(folder_->path() + QStringLiteral("/quimbel8"));
    QCOMPARE(outbox.counts().waiting, 0);
    QCOMPARE(outbox.counts().parked, 0);
    QVERIFY(outbox.waiting(10).value().empty());
    QVERIFY(outbox.markUploaded({OutboxEntry{QUuid::createUuid(), {}}}));
    // The uploader makes no history and no folder; the first grading does.
    QVERIFY(!QFileInfo::exists(folder_->path() + QStringLiteral("/quimbel8")));
}

void HistoryOutboxTest::followsAHistoryPutAside()
{
    addFiveDays();
    HistoryOutbox outbox(folder_->path());
    const std::vector<OutboxEntry> before = outbox.waiting(10).value();
    QCOMPARE(before.size(), 5u);
    QVERIFY(outbox.markUploaded({before[0]}));
    // Another trainer finds the history damaged (the page of its version overwritten) and
    // begins a new one under the same name, with every entry the damaged one still gives.
    const QString path = QDir(folder_->path()).filePath(HistoryStore::fileName());
    QVERIFY(historytest::overwritePage(path, 2));
    {
        HistoryStore store(folder_->path());
        QCOMPARE(store.add(fiveDays()[4]).status, StoreStatus::Renewed);
    }
    // The waiting entries wait on with their own ids, so the server keeps each once; the one
    // already sent is not sent again.
    const std::vector<OutboxEntry> after = outbox.waiting(10).value();
    QCOMPARE(days(after), (QList<int>{1, 2, 3, 4, 4}));
    for (std::size_t index = 0; index < 4; ++index)
        QCOMPARE(after[index].id, before[index + 1].id);
    QVERIFY(after[4].id != before[4].id);
    QCOMPARE(outbox.counts().unreadable, 0);
    QVERIFY(outbox.markUploaded(after));
    QCOMPARE(outbox.counts().waiting, 0);
    // The outbox of the file put aside is not written.
    const QStringList aside = QDir(folder_->path()).entryList({HistoryStore::fileName() + QStringLiteral(".defekt-*")});
    QVERIFY(!aside.isEmpty());
    QCOMPARE(historytest::rawRows(QDir(folder_->path()).filePath(aside[0]),
                                  QStringLiteral("SELECT count(*) FROM history_outbox")),
             QStringList{QStringLiteral("4")});
}

void HistoryOutboxTest::unreadableEntriesAreCounted()
{
    // A history of many entries loses one page of them; the uploader finds it when it reads them.
    std::vector<HistoryEntry> many;
    for (int number = 0; number < 1000; ++number) {
        HistoryEntry entry = fiveDays()[number % 5];
        entry.result.total = number;
        many.push_back(entry);
    }
    QCOMPARE(HistoryStore(folder_->path()).add(many).status, StoreStatus::Done);
    const QString path = QDir(folder_->path()).filePath(HistoryStore::fileName());
    const auto pages = historytest::leafPages(path, QStringLiteral("history_entry"));
    QVERIFY(pages.size() >= 3);
    QVERIFY(historytest::overwritePage(path, pages[1].first));

    HistoryOutbox outbox(folder_->path());
    QCOMPARE(outbox.waiting(1000).value().size(), std::size_t(1000 - pages[1].second));
    QCOMPARE(outbox.counts().unreadable, pages[1].second);
    QCOMPARE(outbox.counts().waiting, 1000 - pages[1].second);
    // A new outbox, as at the next start, tells the same.
    QCOMPARE(HistoryOutbox(folder_->path()).counts().unreadable, pages[1].second);
}

void HistoryOutboxTest::aHistoryHeldByAnotherProgramIsNotAnEmptyOutbox()
{
    addFiveDays();
    const QString path = QDir(folder_->path()).filePath(HistoryStore::fileName());
    {
        // Another program holds the history's write lock for longer than the store waits.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        HistoryOutbox outbox(folder_->path());
        QCOMPARE(outbox.waiting(10), std::nullopt);
        // Unread, the count says something may wait, and the uploader looks.
        QCOMPARE(outbox.counts().waiting, 1);
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(outbox.waiting(10).value().size(), 5u);
        QCOMPARE(outbox.counts().waiting, 5);
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

void HistoryOutboxTest::usedFromAThreadOfItsOwn()
{
    // As the uploader uses it: each call makes its connection in the calling thread and closes
    // it there, so the queue outlives the thread.
    addFiveDays();
    HistoryOutbox outbox(folder_->path());
    std::vector<OutboxEntry> taken;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        taken = outbox.waiting(10).value();
        outbox.markUploaded(taken);
    }));
    thread->start();
    QVERIFY(thread->wait(20000));
    QCOMPARE(taken.size(), 5u);
    // No connection is left; the next caller opens its own.
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QCOMPARE(outbox.counts().waiting, 0);
    QCOMPARE(HistoryStore(folder_->path()).load().entries.size(), 5u);
}

void HistoryOutboxTest::progressesPastADamagedFile_data()
{
    QTest::addColumn<bool>("staleIndex");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("lost");
    // The page of the ids' index from an older copy of the file: the newer entries are not in it.
    QTest::addRow("index page of an older copy") << true << 20 << 0;
    // More outbox rows without their entries than a batch takes, the real entries behind them.
    QTest::addRow("outbox rows whose entries are gone") << false << 10 << 60;
}

void HistoryOutboxTest::progressesPastADamagedFile()
{
    QFETCH(bool, staleIndex);
    QFETCH(int, entries);
    QFETCH(int, lost);
    const QString path = QDir(folder_->path()).filePath(HistoryStore::fileName());
    if (staleIndex) {
        QVERIFY(historytest::addWithStaleIndex(folder_->path(), numbered(0, 10), numbered(10, 10)));
    } else {
        QCOMPARE(HistoryStore(folder_->path()).add(numbered(0, lost + entries)).status, StoreStatus::Done);
        QVERIFY(historytest::dropOldestEntryRows(path, lost));
    }

    // As the uploader takes them: a batch, its delete after the server's commit, the next batch.
    HistoryOutbox outbox(folder_->path());
    QCOMPARE(outbox.counts().waiting, entries);
    QCOMPARE(outbox.counts().unreadable, lost);
    QSet<QUuid> sent;
    QList<int> totals;
    for (int batch = 0; batch < 10; ++batch) {
        const std::vector<OutboxEntry> queued = outbox.waiting(50).value();
        if (queued.empty())
            break;
        for (const OutboxEntry& entry : queued) {
            QVERIFY2(!sent.contains(entry.id), "an entry removed from the outbox was handed out again");
            sent.insert(entry.id);
            totals << entry.entry.result.total;
        }
        QVERIFY(outbox.markUploaded(queued));
    }
    QList<int> expected;
    for (int total = lost; total < lost + entries; ++total)
        expected << total;
    QCOMPARE(totals, expected);
    QCOMPARE(outbox.counts().waiting, 0);
    // The entries whose rows are gone can never be sent, and the line tells them.
    QCOMPARE(outbox.counts().unreadable, lost);
    QCOMPARE(HistoryStore(folder_->path()).load().entries.size(), std::size_t(entries));
}

void HistoryOutboxTest::aRowTheFileStillHoldsIsDamage()
{
    QCOMPARE(HistoryStore(folder_->path()).add(numbered(0, 1000)).status, StoreStatus::Done);
    const QString path = QDir(folder_->path()).filePath(HistoryStore::fileName());
    HistoryOutbox outbox(folder_->path());
    const std::vector<OutboxEntry> all = outbox.waiting(1000).value();
    QCOMPARE(all.size(), 1000u);
    // The outbox's rows can no longer be found by their number, though they are all still there.
    QVERIFY(historytest::misdirectRowidLookups(path, QStringLiteral("history_outbox")));
    QVERIFY(outbox.markUploaded({all[10]}));
    // Not taken for sent by another trainer: the history was put aside, begun anew with its entries,
    // and the entry left the outbox there.
    const QStringList aside = QDir(folder_->path()).entryList({HistoryStore::fileName() + QStringLiteral(".defekt-*")})
                                  .filter(QRegularExpression(QStringLiteral("defekt-[0-9-]+$")));
    QCOMPARE(aside.size(), 1);
    QCOMPARE(HistoryStore(folder_->path()).load().entries.size(), 1000u);
    // Every other entry still waits: the salvage reads the outbox row by row too, since its
    // look-ups by number miss what they missed here.
    const std::vector<OutboxEntry> left = outbox.waiting(1000).value();
    QCOMPARE(left.size(), 999u);
    QCOMPARE(outbox.counts().waiting, 999);
    QVERIFY(std::ranges::find(left, all[10].id, &OutboxEntry::id) == left.end());
}

void HistoryOutboxTest::parkedEntriesCanBeOfferedAgain()
{
    addFiveDays();
    HistoryOutbox outbox(folder_->path());
    const std::vector<OutboxEntry> all = outbox.waiting(10).value();
    QVERIFY(outbox.park(all[1], QStringLiteral("23514")));
    QVERIFY(outbox.park(all[3], QStringLiteral("23514")));
    QVERIFY(outbox.park(all[4], QStringLiteral("42501")));
    QCOMPARE(outbox.counts().parkedBecause, (std::map<QString, int>{{QStringLiteral("23514"), 2}, {QStringLiteral("42501"), 1}}));
    QCOMPARE(days(outbox.waiting(10).value()), (QList<int>{0, 2}));
    QVERIFY(outbox.offerParkedAgain());
    QCOMPARE(days(outbox.waiting(10).value()), (QList<int>{0, 1, 2, 3, 4}));
    const OutboxCounts counts = outbox.counts();
    QCOMPARE(counts.waiting, 5);
    QCOMPARE(counts.parked, 0);
    QVERIFY(counts.parkedBecause.empty());
}

void HistoryOutboxTest::aRemovalCountsWhatIsLeft_data()
{
    QTest::addColumn<int>("orphans");
    QTest::addColumn<bool>("foundDamaged");
    QTest::addColumn<int>("waiting");
    QTest::addRow("as it is") << 0 << false << 995;
    // Outbox rows whose entries are gone: never sent, counted as unreadable.
    QTest::addRow("outbox rows whose entries are gone") << 2 << false << 993;
    // The removal finds the history damaged: it is begun anew, and the new one is counted.
    QTest::addRow("found damaged by the removal") << 0 << true << 995;
}

void HistoryOutboxTest::aRemovalCountsWhatIsLeft()
{
    QFETCH(int, orphans);
    QFETCH(bool, foundDamaged);
    QFETCH(int, waiting);
    // Enough for the outbox's rows to need more than one page, which the damage takes.
    QCOMPARE(HistoryStore(folder_->path()).add(numbered(0, 1000)).status, StoreStatus::Done);
    const QString path = QDir(folder_->path()).filePath(HistoryStore::fileName());
    if (orphans > 0)
        QVERIFY(historytest::dropOldestEntryRows(path, orphans));
    // Five handed out: one refused, four sent.
    HistoryOutbox outbox(folder_->path());
    const std::vector<OutboxEntry> batch = outbox.waiting(5).value();
    QCOMPARE(batch.size(), 5u);
    QVERIFY(outbox.park(batch[4], QStringLiteral("23514")));
    if (foundDamaged)
        QVERIFY(historytest::misdirectRowidLookups(path, QStringLiteral("history_outbox")));
    const std::optional<OutboxCounts> left = outbox.markUploaded({batch[0], batch[1], batch[2], batch[3]});
    QVERIFY(left);
    QCOMPARE(left->waiting, waiting);
    QCOMPARE(left->parked, 1);
    QCOMPARE(left->parkedBecause, (std::map<QString, int>{{QStringLiteral("23514"), 1}}));
    QCOMPARE(left->unreadable, orphans);
    // As the next start reads them.
    const OutboxCounts read = HistoryOutbox(folder_->path()).counts();
    QCOMPARE(read.waiting, left->waiting);
    QCOMPARE(read.parked, left->parked);
    QCOMPARE(read.parkedBecause, left->parkedBecause);
    QCOMPARE(read.unreadable, left->unreadable);
    QCOMPARE(QDir(folder_->path()).entryList({HistoryStore::fileName() + QStringLiteral(".defekt-*")}).isEmpty(),
             !foundDamaged);
}

void HistoryOutboxTest::aWriteProtectedHistoryIsToldSo_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<bool>("folderWritable");
    QTest::addRow("write-protected file") << false << true;
    QTest::addRow("read-only folder") << true << false;
    QTest::addRow("both") << false << false;
}

void HistoryOutboxTest::aWriteProtectedHistoryIsToldSo()
{
    QFETCH(bool, fileWritable);
    QFETCH(bool, folderWritable);
    if (runningAsRoot())
        QSKIP("Running as root: file permissions do not hold back root; test_historyoutbox_unprivileged runs this.");
    addFiveDays();
    const QString path = QDir(folder_->path()).filePath(HistoryStore::fileName());
    const auto writableAgain = qScopeGuard([&] {
        QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    });
    if (!fileWritable)
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    if (!folderWritable)
        QVERIFY(QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::ExeOwner));
    // Handing out a batch writes its attempts: nothing can leave this outbox, and the uploader
    // is told why, not that the history cannot be read.
    HistoryOutbox outbox(folder_->path());
    QCOMPARE(outbox.waiting(10), std::nullopt);
    QVERIFY(outbox.writeProtected());
    QCOMPARE(HistoryStore(folder_->path()).load().entries.size(), 5u);
}

QTEST_GUILESS_MAIN(HistoryOutboxTest)
#include "tst_historyoutbox.moc"
