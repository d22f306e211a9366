// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historyfolder.h"
#include "historylock.h"
#include "historystore.h"
#include "historytestdata.h"
#include "historytexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

using namespace quimbel::history;
using namespace std::chrono_literals;

namespace {

// An unreadable or missing file gives an empty array, the same as an empty file, so a comparison
// against expected bytes fails rather than stops here.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates first, so nothing of an older, longer file stays behind the new bytes. QVERIFY and
// QCOMPARE return from the function they stand in, which is why the helper returns nothing; after
// a failure the caller goes on, with the test already marked as failed.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Compares in the given order and field by field, so a failure names the field that differs. The
// size is checked first because the loop indexes `actual` by the length of `expected`.
void compareEntries(const std::vector<HistoryEntry>& actual, const std::vector<HistoryEntry>& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        QCOMPARE(actual[index].savedAt, expected[index].savedAt);
        QCOMPARE(actual[index].result.right, expected[index].result.right);
        QCOMPARE(actual[index].result.wrong, expected[index].result.wrong);
        QCOMPARE(actual[index].result.total, expected[index].result.total);
        // QCOMPARE compares doubles with a relative tolerance, so a percentage need not match to
        // the last bit.
        QCOMPARE(actual[index].result.percentage, expected[index].result.percentage);
        QCOMPARE(actual[index].result.grade, expected[index].result.grade);
    }
}

// Entries told apart by their total, a minute apart.
std::vector<HistoryEntry> numberedEntries(int count)
{
    std::vector<HistoryEntry> entries;
    for (int number = 0; number < count; ++number) {
        // The three sample days are used in turn: numbers 0, 3 and 6 are copies of the first day,
        // 1, 4 and 7 of the second. Counts, percentage and grade come from the sample; only the
        // time and the total are changed.
        HistoryEntry entry = test::threeDays()[number % 3];
        // The minutes are added to the sample's own day, so times do not rise with the number:
        // entry 3 is the first day at 15:33:12.345, earlier than entry 1 on the second day. Tests
        // that need an order rely on the order of insertion.
        entry.savedAt = entry.savedAt.addSecs(60 * number);
        entry.result.total = number;
        entries.push_back(entry);
    }
    return entries;
}

// Asks for the effective user, the one whose rights decide on file access. Tests that take rights
// away use it to skip, because root may write regardless of the permission bits.
bool runningAsRoot()
{
    return geteuid() == 0;
}

// The helper program is looked for beside the test's own binary, so both must be built into the
// same directory. The tests start it with a mode and a folder, and read the status of its save as
// a number from its standard output.
QString probe()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/history_probe");
}

// The probe on a disk that is full: a small tmpfs in a mount namespace of its own (a user
// namespace lets this work without root) in the folder's "full", the history copied into it and
// the rest filled up, but for `leftFree` (a truncate size such as "64K"). `probeRun` is shell with
// $1 the folder, $2 the tmpfs and $3 the probe. `skipped` says why where none can be mounted.
struct FullDiskRun {
    QString skipped;
    int exitCode = -1;
    QString out;
    QString errors;
};

FullDiskRun onAFullDisk(const QString& folder, const QString& size, const QString& probeRun,
                        const QString& leftFree = QString(), int timeout = 30000)
{
    FullDiskRun run;
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        run.skipped = QStringLiteral("no unshare: a full disk cannot be made without touching the machine's mounts");
        return run;
    }
    const QString full = QDir(folder).filePath(QStringLiteral("full"));
    QDir().mkpath(full);
    QString script = QStringLiteral("mount -t tmpfs -o size=%1 tmpfs \"$2\" || exit 77\n"
                                    "echo mounted >&2\n"
                                    "cp \"$1/verlauf.sqlite\" \"$2/verlauf.sqlite\" || exit 1\n"
                                    "dd if=/dev/zero of=\"$2/fill\" bs=4096 2>/dev/null\n")
                         .arg(size);
    if (!leftFree.isEmpty())
        script += QStringLiteral("truncate -s -%1 \"$2/fill\" || exit 1\n").arg(leftFree);
    script += probeRun;
    QProcess process;
    process.start(unshare, {QStringLiteral("-r"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                            QStringLiteral("sh"), folder, full, probe()});
    process.waitForFinished(timeout);
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (!run.errors.contains(QStringLiteral("mounted"))) {
        run.skipped = QStringLiteral("no tmpfs can be mounted here (%1)").arg(run.errors.trimmed());
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return run;
}

// Names and bytes of the files in `folder`.
QMap<QString, QByteArray> folderContents(const QString& folder)
{
    // Hidden and system files are listed too, so that a stray file cannot go unnoticed. The map is
    // keyed by name, so two snapshots are equal exactly when the same names hold the same bytes.
    // Subfolders are not looked into.
    QMap<QString, QByteArray> contents;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        contents[name] = fileBytes(QDir(folder).filePath(name));
    return contents;
}

// Runs SQL on the history file directly, as another program would.
void runSql(const QString& path, const QStringList& statements)
{
    const QString name = QStringLiteral("direct");
    {
        // The connection and the query live in a block of their own: Qt wants no QSqlDatabase or
        // QSqlQuery of a connection left when removeDatabase is called. The other tests that open
        // a connection use the same pattern.
        QSqlDatabase database = test::rawConnection(path, name);
        QSqlQuery query(database);
        for (const QString& statement : statements)
            QVERIFY2(query.exec(statement), qPrintable(statement + QStringLiteral(": ") + query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

// Every entry has an id of its own, and the outbox holds exactly `waiting` entries, unsent.
void checkIdsAndOutbox(const QString& path, const QStringList& waiting)
{
    // The ids are read in the order of insertion. Each must parse as a UUID, as fromString gives a
    // null id for anything else.
    const QStringList ids = test::rawRows(path, QStringLiteral("SELECT uuid FROM history_entry ORDER BY id"));
    for (const QString& id : ids)
        QVERIFY2(!QUuid::fromString(id).isNull(), qPrintable(id));
    // A set drops duplicates, so equal sizes mean that no two entries share an id.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    // Each row becomes one string of time, attempts and whether no reason for parking is set.
    // "2026-03-02T15:30:12.345Z 0 1" is thus an entry never handed out (0) and not parked (1).
    QCOMPARE(test::rawRows(path, QStringLiteral("SELECT saved_at, attempts, parked_reason IS NULL FROM history_outbox "
                                          "JOIN history_entry ON id = entry_id ORDER BY entry_id")),
             waiting);
}


// A history of `count` entries, all handed out once, the first on the server, the second refused
// by it, and one leaf page of its entries overwritten, as a failing disk would: the rows as they
// were, and how many lay on the damaged page.
struct DamagedHistory {
    QStringList before;
    int lost = 0;
};

DamagedHistory damageAHistory(const QString& folder, int count)
{
    DamagedHistory damaged;
    const QString path = QDir(folder).filePath(HistoryStore::fileName());
    HistoryStore store(folder);
    if (store.add(numberedEntries(count)).status != StoreStatus::Done)
        return damaged;
    const OutboxBatch sent = store.outboxBatch(count);
    store.removeFromOutbox(std::span(sent.entries).first(1));
    store.parkInOutbox(sent.entries[1], QStringLiteral("abgelehnt"));
    damaged.before = test::rawEntriesWithOutbox(path);
    const auto pages = test::leafPages(path, QStringLiteral("history_entry"));
    if (pages.size() < 3 || !test::overwritePage(path, pages[pages.size() / 2].first))
        damaged.before.clear();
    else
        damaged.lost = pages[pages.size() / 2].second;
    return damaged;
}

// Every entry the damaged history could still give is in `after` once, as it was, with its place
// in the outbox; `added` are the totals of entries that came on top of it, each waiting.
void checkEverythingReadableOnce(QStringList after, QStringList before, int lost, QList<int> added)
{
    after.removeIf([&added](const QString& row) {
        const int total = row.section(QLatin1Char(' '), 2, 2).toInt();
        if (!added.contains(total))
            return false;
        added.removeOne(total);
        return row.endsWith(QStringLiteral(" 0  0"));
    });
    QVERIFY2(added.isEmpty(), "an entry made after the damage is missing");
    QCOMPARE(after.size(), before.size() - lost);
    for (const QString& row : std::as_const(after))
        QVERIFY2(before.removeOne(row), qPrintable(row));
    QCOMPARE(before.size(), lost);
}

} // namespace

class HistoryStoreTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function, and for a data-driven one before every row, so
    // no row sees the files of another.
    void init();

    void entriesComeBackInOrder();
    void unusualCountsComeBack();
    void migratesTheOlderLayout();
    void newerLayoutIsLeftUntouched();
    void migratesVersionTwoIntoTheOutbox();
    void entryAndOutboxRowAreOneTransaction_data();
    void entryAndOutboxRowAreOneTransaction();
    void damagedFileIsPutAside_data();
    void damagedFileIsPutAside();
    void damagedFileFoundWhileReading();
    void replacementEndedAtEachStep_data();
    void replacementEndedAtEachStep();
    void replacementOnAFullDisk();
    void rescuedRowsWithMissingValues_data();
    void rescuedRowsWithMissingValues();
    void lockedByAnotherTrainer();
    void unwritableFolder_data();
    void unwritableFolder();
    void twoTrainersSavingAtOnce();
    void puttingAsideWaitsForEveryWriter();
    void aWriterInTheWayKeepsTheDamagedFile();
    void historyPutAsideUnderAnOpenStore_data();
    void historyPutAsideUnderAnOpenStore();
    void fileOfAnotherProgramIsPutAside_data();
    void fileOfAnotherProgramIsPutAside();
    void diskProblemsAreToldApart_data();
    void diskProblemsAreToldApart();
    void readOnlyHistoryIsRead_data();
    void readOnlyHistoryIsRead();
    void aFullDiskStillShowsTheEntries();
    void noFileInPlaceOfTheHistory_data();
    void noFileInPlaceOfTheHistory();
    void readingTakesNoWriteLock();
    void reportedEntryIsOnTheDisk();
    void newHistoryIsPrivate();
    void journalFollowsTheFileSystem_data();
    void journalFollowsTheFileSystem();
    void journalOnFileSystemsMadeHere_data();
    void journalOnFileSystemsMadeHere();
    void openHistoryIsTightened_data();
    void openHistoryIsTightened();

private:
    // Replaced in `init`. Destroying the old object deletes its folder, so a test must have closed
    // its stores and connections when it returns.
    std::unique_ptr<QTemporaryDir> folder_;
    // Holds for a store opened directly on the temporary folder. Tests that use a folder below it
    // build their own path.
    QString path() const { return QDir(folder_->path()).filePath(HistoryStore::fileName()); }
};

void HistoryStoreTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

void HistoryStoreTest::entriesComeBackInOrder()
{
    const auto entries = test::threeDays();
    {
        HistoryStore store(folder_->path());
        // Loading where there is no history file yet gives an empty list.
        QCOMPARE(store.load().entries.size(), 0u);
        for (const HistoryEntry& entry : entries)
            QCOMPARE(store.add(entry).status, StoreStatus::Done);
    }
    // A new store reads what the first one wrote; the file holds the current layout.
    HistoryStore store(folder_->path());
    const LoadedHistory loaded = store.load();
    QCOMPARE(loaded.outcome.status, StoreStatus::Done);
    compareEntries(loaded.entries, entries);
    // The path the store reports must be the one the raw helpers open, or the count in the next
    // line would look at another file.
    QCOMPARE(store.databasePath(), path());
    QCOMPARE(test::rawEntryCount(path()), 3);
}

void HistoryStoreTest::unusualCountsComeBack()
{
    // The sign penalty makes counts negative; a wrapped count reaches the 32-bit edge.
    HistoryEntry entry;
    // Milliseconds of 999 at the very end of a year show any rounding or cutting of the time: the
    // entry would come back in another second or without its fraction.
    entry.savedAt = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc());
    // The values stand in the order right, wrong, total, percentage, grade. The rights add up to
    // -1 - 5 = -6, the total; 2147483647 is the largest qint32; the grade has a letter outside
    // ASCII. A column that is too narrow, unsigned or wrongly encoded would change one of them.
    entry.result = {{-1, 0, -5, 0}, {0, 3, 0, 2147483647}, -6, -600.0, QStringLiteral("ungenügend")};
    HistoryStore store(folder_->path());
    // The same entry twice in one call must come back twice, as equal results are separate entries
    // and are not merged.
    QCOMPARE(store.add(std::vector{entry, entry}).status, StoreStatus::Done);
    compareEntries(store.load().entries, {entry, entry});
}

void HistoryStoreTest::migratesTheOlderLayout()
{
    // The first layout kept no percentage; its counts are enough to compute it.
    {
        // The old file is built by hand with plain SQL, so the test stays tied to the old layout
        // whatever the store creates today.
        QSqlDatabase database = test::rawConnection(path(), QStringLiteral("older"));
        QSqlQuery query(database);
        for (const char* statement : {
                 "CREATE TABLE history_schema (version INTEGER NOT NULL)",
                 "INSERT INTO history_schema (version) VALUES (1)",
                 "CREATE TABLE history_entry (id INTEGER PRIMARY KEY, saved_at TEXT NOT NULL, "
                 "right_1 INTEGER NOT NULL, wrong_1 INTEGER NOT NULL, right_2 INTEGER NOT NULL, wrong_2 INTEGER NOT NULL, "
                 "right_3 INTEGER NOT NULL, wrong_3 INTEGER NOT NULL, right_4 INTEGER NOT NULL, wrong_4 INTEGER NOT NULL, "
                 "total INTEGER NOT NULL, grade TEXT NOT NULL)",
                 "INSERT INTO history_entry VALUES (1, '2025-05-01T08:00:00.000Z', 2, 0, 1, 0, 0, 1, 0, 0, 3, 'gut-')",
                 "INSERT INTO history_entry VALUES (2, '2025-05-02T08:00:00.000Z', 2, 1, 0, 0, 0, 0, 0, 0, 2, 'befriedigend')",
                 "INSERT INTO history_entry VALUES (3, '2025-05-03T08:00:00.000Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 'ungenügend')",
             }) {
            // The statements hold a grade with an umlaut in UTF-8, so they are converted as UTF-8
            // before SQLite gets them.
            QVERIFY2(query.exec(QString::fromUtf8(statement)), qPrintable(query.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));

    HistoryStore store(folder_->path());
    LoadedHistory loaded = store.load();
    QCOMPARE(loaded.outcome.status, StoreStatus::Done);
    QCOMPARE(loaded.entries.size(), 3u);
    // Worked out from the counts: 2 + 1 right and 1 wrong make 3 of 4, which is 75 percent.
    QCOMPARE(loaded.entries[0].result.percentage, 75.0);
    QCOMPARE(loaded.entries[0].result.grade, QStringLiteral("gut-"));
    // The columns alternate between right and wrong. The row's 2, 0, 1, 0, 0, 1, 0, 0 therefore
    // splits into right 2, 1, 0, 0 and wrong 0, 0, 1, 0; reading them as two blocks of four would
    // mix them up.
    QCOMPARE(loaded.entries[0].result.right, (std::array<qint32, 4>{2, 1, 0, 0}));
    QCOMPARE(loaded.entries[0].result.wrong, (std::array<qint32, 4>{0, 0, 1, 0}));
    QCOMPARE(loaded.entries[0].savedAt, QDateTime(QDate(2025, 5, 1), QTime(8, 0), QTimeZone::utc()));
    // Two right and one wrong give 200 / 3, which has no exact double, hence the explicit
    // tolerance.
    QVERIFY(qAbs(loaded.entries[1].result.percentage - 200.0 / 3.0) < 1e-9);
    // The third row has no answers at all. The share of 0 out of 0 must come out as 0 and not as
    // the NaN a plain division would give.
    QCOMPARE(loaded.entries[2].result.percentage, 0.0);

    // Migrated once: new entries go in beside the old ones.
    const auto added = test::threeDays();
    QCOMPARE(store.add(added.front()).status, StoreStatus::Done);
    loaded = store.load();
    QCOMPARE(loaded.entries.size(), 4u);
    QCOMPARE(loaded.entries[3].result.percentage, 75.0);
    // The three old entries wait in the outbox as well, in front of the new one: migration treats
    // them as not yet sent.
    checkIdsAndOutbox(path(), {QStringLiteral("2025-05-01T08:00:00.000Z 0 1"), QStringLiteral("2025-05-02T08:00:00.000Z 0 1"),
                               QStringLiteral("2025-05-03T08:00:00.000Z 0 1"), QStringLiteral("2026-03-02T15:30:12.345Z 0 1")});
}

void HistoryStoreTest::migratesVersionTwoIntoTheOutbox()
{
    // Version 2 already has the percentage but neither the ids nor the outbox. The two rows hold
    // the same values as the first two sample entries, so that both can be compared below.
    runSql(path(), {QStringLiteral("CREATE TABLE history_schema (version INTEGER NOT NULL)"),
                    QStringLiteral("INSERT INTO history_schema (version) VALUES (2)"),
                    QStringLiteral("CREATE TABLE history_entry (id INTEGER PRIMARY KEY, saved_at TEXT NOT NULL, "
                                   "right_1 INTEGER NOT NULL, wrong_1 INTEGER NOT NULL, right_2 INTEGER NOT NULL, "
                                   "wrong_2 INTEGER NOT NULL, right_3 INTEGER NOT NULL, wrong_3 INTEGER NOT NULL, "
                                   "right_4 INTEGER NOT NULL, wrong_4 INTEGER NOT NULL, total INTEGER NOT NULL, "
                                   "percentage DOUBLE PRECISION NOT NULL, grade TEXT NOT NULL)"),
                    QStringLiteral("INSERT INTO history_entry VALUES (1, '2026-03-02T15:30:12.345Z', 2, 0, 1, 0, 0, 1, "
                                   "0, 0, 3, 75, 'gut-')"),
                    QStringLiteral("INSERT INTO history_entry VALUES (2, '2026-03-03T15:30:12.345Z', 1, 0, 0, 0, 1, 2, "
                                   "0, 0, 2, 50, 'ausreichend')")});
    const auto entries = test::threeDays();

    // Reading leaves the older layout as it is.
    HistoryStore store(folder_->path());
    const LoadedHistory before = store.load();
    QCOMPARE(before.outcome.status, StoreStatus::Done);
    compareEntries(before.entries, {entries[0], entries[1]});
    // Read past the store, as `load` could show the entries correctly and still have rewritten the
    // file.
    QCOMPARE(test::rawRows(path(), QStringLiteral("SELECT version FROM history_schema")), QStringList{QStringLiteral("2")});

    // The first add gives the kept entries their ids and puts them in the outbox beside the new one.
    QCOMPARE(store.add(entries[2]).status, StoreStatus::Done);
    QCOMPARE(test::rawRows(path(), QStringLiteral("SELECT version FROM history_schema")), QStringList{QStringLiteral("3")});
    checkIdsAndOutbox(path(), {QStringLiteral("2026-03-02T15:30:12.345Z 0 1"), QStringLiteral("2026-03-03T15:30:12.345Z 0 1"),
                               QStringLiteral("2026-03-04T15:30:12.345Z 0 1")});
    compareEntries(store.load().entries, entries);

    // An id is the entry's for good: a store opened anew neither changes nor adds one.
    const QStringList ids = test::rawRows(path(), QStringLiteral("SELECT uuid FROM history_entry ORDER BY id"));
    HistoryStore later(folder_->path());
    QCOMPARE(later.add(entries[0]).status, StoreStatus::Done);
    // Only the first three ids are compared, because the list now has a fourth for the entry just
    // added.
    QCOMPARE(test::rawRows(path(), QStringLiteral("SELECT uuid FROM history_entry ORDER BY id")).mid(0, 3), ids);
    // Three entries from before and one new make four. A second migration on opening would have
    // added rows for the old entries again.
    QCOMPARE(test::rawRows(path(), QStringLiteral("SELECT count(*) FROM history_outbox")), QStringList{QStringLiteral("4")});
}

void HistoryStoreTest::entryAndOutboxRowAreOneTransaction_data()
{
    // Another program's trigger makes the n-th insert of a table fail, as a full disk would.
    QTest::addColumn<QString>("trigger");
    // The trigger counts the rows present before each insert. RAISE(ABORT) undoes only the failing
    // statement and leaves the transaction open, so the rows inserted earlier in the same
    // transaction vanish only if the store rolls back.
    const auto refuse = [](const char* table, int rowsBefore) {
        return QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN (SELECT count(*) FROM %1) >= %2 "
                              "BEGIN SELECT RAISE(ABORT, 'abgelehnt'); END")
            .arg(QLatin1String(table))
            .arg(rowsBefore);
    };
    // The history already holds one entry with its outbox row when the trigger is created. A limit
    // of 1 therefore refuses the first new outbox row, and 3 refuses the third, after two new ones
    // have gone in.
    QTest::addRow("outbox row of the first entry") << refuse("history_outbox", 1);
    QTest::addRow("outbox row of the last entry") << refuse("history_outbox", 3);
    // The limit of 2 on the entries lets the first new entry pass and stops the second.
    QTest::addRow("second entry, after the first's outbox row") << refuse("history_entry", 2);
}

void HistoryStoreTest::entryAndOutboxRowAreOneTransaction()
{
    QFETCH(QString, trigger);
    const auto entries = test::threeDays();
    {
        // The first save is complete before the trigger exists, so one entry and one outbox row
        // must survive everything that follows.
        HistoryStore store(folder_->path());
        QCOMPARE(store.add(entries[0]).status, StoreStatus::Done);
    }
    runSql(path(), {trigger});
    {
        HistoryStore store(folder_->path());
        // Only success is ruled out. Which failure status is given for a refused insert is not
        // part of this test.
        QVERIFY(store.add(std::vector{entries[1], entries[2], entries[0]}).status != StoreStatus::Done);
    }
    // Neither an entry without its outbox row nor a row without its entry.
    QCOMPARE(test::rawEntryCount(path()), 1);
    checkIdsAndOutbox(path(), {QStringLiteral("2026-03-02T15:30:12.345Z 0 1")});

    // With the trigger gone, the entries that failed must go in normally: the failed save has left
    // nothing behind that stands in their way.
    runSql(path(), {QStringLiteral("DROP TRIGGER refuse")});
    HistoryStore store(folder_->path());
    QCOMPARE(store.add(std::vector{entries[1], entries[2]}).status, StoreStatus::Done);
    checkIdsAndOutbox(path(), {QStringLiteral("2026-03-02T15:30:12.345Z 0 1"), QStringLiteral("2026-03-03T15:30:12.345Z 0 1"),
                               QStringLiteral("2026-03-04T15:30:12.345Z 0 1")});
}

void HistoryStoreTest::newerLayoutIsLeftUntouched()
{
    {
        HistoryStore store(folder_->path());
        QCOMPARE(store.add(test::threeDays().front()).status, StoreStatus::Done);
    }
    {
        // Only the version number is raised and the tables stay as they are, so the store must go
        // by the number and not by whether the layout looks familiar.
        QSqlDatabase database = test::rawConnection(path(), QStringLiteral("newer"));
        QVERIFY(QSqlQuery(database).exec(QStringLiteral("UPDATE history_schema SET version = 99")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));

    HistoryStore store(folder_->path());
    // The add comes first, as saving is the step that might migrate or replace the file. Neither
    // the save nor the load may put a newer history aside.
    QCOMPARE(store.add(test::threeDays().back()).status, StoreStatus::Newer);
    QCOMPARE(store.load().outcome.status, StoreStatus::Newer);
    // Still one entry: the refused add wrote nothing.
    QCOMPARE(test::rawEntryCount(path()), 1);
}

void HistoryStoreTest::damagedFileIsPutAside_data()
{
    // The damage: bytes over the start of the file, or a leaf page of a table or index
    // overwritten (the middle one, of a history of `entries`).
    QTest::addColumn<QByteArray>("damage");
    // -1 means that `damage` becomes the whole file. Any other value is the place in a real
    // history where `damage` is written, unless `page` names a table or index, in which case the
    // offset is not used.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("entries");
    // Says whether the damage leaves no entry to rescue. The number lost is then not known, and
    // the test expects `uncountedEntries` in place of a count.
    QTest::addColumn<bool>("nothingReadable");
    // Who comes across the damage first: the next add, the window reading the whole history, or
    // the uploader counting the outbox.
    QTest::addColumn<QString>("finder");
    QTest::addRow("not a database at all") << QByteArray("Dies ist keine Datenbank.\n").repeated(200) << -1 << QString() << 0
                                           << true << "add";
    // 100 bytes is exactly the length of the header at the start of an SQLite file. Without it the
    // file no longer passes as a database, although the pages behind it are whole.
    QTest::addRow("header overwritten") << QByteArray(100, '\x5a') << 0 << QString() << 3 << true << "add";
    // The header stays intact and the 4096 bytes behind the first 4096 are overwritten. All three
    // entries are still expected to be rescued.
    QTest::addRow("table pages overwritten") << QByteArray(4096, '\xff') << 4096 << QString() << 3 << false << "add";
    // 1500 entries spread the table over several leaf pages, of which the test needs at least
    // three.
    QTest::addRow("a page of entries overwritten") << QByteArray() << 0 << "history_entry" << 1500 << false << "load";
    QTest::addRow("a page of the outbox overwritten") << QByteArray() << 0 << "history_outbox" << 1500 << false << "outbox";
}

void HistoryStoreTest::damagedFileIsPutAside()
{
    QFETCH(QByteArray, damage);
    QFETCH(int, offset);
    QFETCH(QString, page);
    QFETCH(int, entries);
    QFETCH(bool, nothingReadable);
    QFETCH(QString, finder);
    QStringList before;
    int onDamagedPage = 0;
    if (offset < 0) {
        writeBytes(path(), damage);
    } else {
        {
            // All were handed out once; the first is on the server, the second refused by it.
            HistoryStore store(folder_->path());
            QCOMPARE(store.add(numberedEntries(entries)).status, StoreStatus::Done);
            const OutboxBatch sent = store.outboxBatch(entries);
            QCOMPARE(sent.status, StoreStatus::Done);
            QCOMPARE(store.removeFromOutbox(std::span(sent.entries).first(1)).status, StoreStatus::Done);
            QCOMPARE(store.parkInOutbox(sent.entries[1], QStringLiteral("abgelehnt")), StoreStatus::Done);
        }
        before = test::rawEntriesWithOutbox(path());
        QCOMPARE(before.size(), entries);
        if (page.isEmpty()) {
            QFile file(path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(offset));
            QCOMPARE(file.write(damage), damage.size());
        } else {
            const auto pages = test::leafPages(path(), page);
            QVERIFY2(pages.size() >= 3, qPrintable(page));
            onDamagedPage = pages[pages.size() / 2].second;
            QVERIFY(test::overwritePage(path(), pages[pages.size() / 2].first));
        }
    }
    const QByteArray damagedBytes = fileBytes(path());

    HistoryStore store(folder_->path());
    const auto entry = test::threeDays().back();
    const int lost = page == QLatin1String("history_entry") ? onDamagedPage : 0;
    if (finder == QLatin1String("add")) {
        const StoreOutcome outcome = store.add(entry);
        QCOMPARE(outcome.status, StoreStatus::Renewed);
        QVERIFY(outcome.asidePath.startsWith(path() + QStringLiteral(".defekt-")));
        QCOMPARE(outcome.unreadable, nothingReadable ? uncountedEntries : lost);
    } else if (finder == QLatin1String("load")) {
        const LoadedHistory loaded = store.load();
        QCOMPARE(loaded.outcome.status, StoreStatus::Renewed);
        QCOMPARE(loaded.outcome.unreadable, lost);
        QCOMPARE(loaded.entries.size(), std::size_t(entries - lost));
        QCOMPARE(store.add(entry).status, StoreStatus::Done);
    } else {
        QCOMPARE(store.outboxCounts().status, StoreStatus::Done);
        QCOMPARE(store.add(entry).status, StoreStatus::Done);
    }
    // Nothing is lost: the damaged bytes lie beside the new history, unchanged.
    QStringList aside = QDir(folder_->path()).entryList({HistoryStore::fileName() + QStringLiteral(".defekt-*")});
    aside.removeIf([](const QString& name) { return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")); });
    QCOMPARE(aside.size(), 1);
    QCOMPARE(fileBytes(QDir(folder_->path()).filePath(aside[0])), damagedBytes);
    const int unreadable = nothingReadable ? uncountedEntries : lost;
    QCOMPARE(store.outboxCounts().counts.unreadable, unreadable);

    // Every readable entry is in the new history with its id and its place in the outbox; the
    // outbox rows of a damaged outbox page wait again (the server keeps a resent entry once).
    QStringList after = test::rawEntriesWithOutbox(path());
    QCOMPARE(after.size(), entries - lost + 1 - (nothingReadable ? entries : 0));
    QVERIFY(after.takeLast().endsWith(QStringLiteral(" 0  0")));
    if (page == QLatin1String("history_entry")) {
        for (const QString& row : std::as_const(after))
            QVERIFY2(before.removeOne(row), qPrintable(row));
        QCOMPARE(before.size(), lost);
    } else if (page == QLatin1String("history_outbox")) {
        QCOMPARE(after.size(), before.size());
        int waitingAgain = 0;
        for (int row = 0; row < after.size(); ++row) {
            if (after[row] != before[row]) {
                QCOMPARE(after[row].section(QLatin1Char(' '), 0, 2), before[row].section(QLatin1Char(' '), 0, 2));
                QVERIFY2(after[row].endsWith(QStringLiteral(" 0  0")), qPrintable(after[row]));
                ++waitingAgain;
            }
        }
        QVERIFY(waitingAgain > 0);
    } else if (!nothingReadable) {
        QCOMPARE(after, before);
    }
    const LoadedHistory loaded = store.load();
    QCOMPARE(loaded.outcome.status, StoreStatus::Done);
    QCOMPARE(loaded.entries.size(), std::size_t(after.size() + 1));
    QCOMPARE(loaded.entries.back().result.total, entry.result.total);

    // What was lost stays told when the new history is put aside in its turn.
    runSql(path(), {QStringLiteral("DELETE FROM history_schema")});
    HistoryStore later(folder_->path());
    const StoreOutcome again = later.add(entry);
    QCOMPARE(again.status, StoreStatus::Renewed);
    QCOMPARE(again.unreadable, 0);
    QCOMPARE(later.outboxCounts().counts.unreadable, unreadable);
    QCOMPARE(test::rawEntriesWithOutbox(path()).size(), after.size() + 2);
}

void HistoryStoreTest::damagedFileFoundWhileReading()
{
    // Overwrites whatever history lies there, loads it and returns where the damaged file went.
    // The store is closed at the end of each call, so the second call can overwrite the file
    // again.
    const auto damageAndLoad = [this](char filler) {
        writeBytes(path(), QByteArray(8192, filler));
        HistoryStore store(folder_->path());
        const LoadedHistory loaded = store.load();
        // QCOMPARE leaves its function with a plain `return`, which a lambda that returns a path
        // cannot contain. The checks therefore stand in an inner lambda that returns nothing.
        [&] {
            QCOMPARE(loaded.outcome.status, StoreStatus::Renewed);
            QCOMPARE(loaded.entries.size(), 0u);
            QCOMPARE(store.add(test::threeDays().front()).status, StoreStatus::Done);
        }();
        return loaded.outcome.asidePath;
    };
    const QString first = damageAndLoad('\x01');
    // A second damage within the same second gets a name of its own.
    const QString second = damageAndLoad('\x02');
    QVERIFY(first != second);
    QCOMPARE(fileBytes(first), QByteArray(8192, '\x01'));
    QCOMPARE(fileBytes(second), QByteArray(8192, '\x02'));
}

void HistoryStoreTest::replacementEndedAtEachStep_data()
{
    // The trainer replacing the damaged history ends at a step of it, as by a crash, a power cut
    // or a pupil pulling the plug; with the damaged history's log still beside it (its last entry
    // only there), as a trainer killed right after a save leaves it.
    QTest::addColumn<Renewal>("step");
    QTest::addColumn<bool>("withLog");
    const std::pair<Renewal, const char*> steps[] = {
        {Renewal::Begun, "begun"},          {Renewal::Salvaged, "salvaged"},
        {Renewal::Built, "built"},          {Renewal::KeptAside, "kept aside"},
        {Renewal::LogsSetAside, "logs set aside"}, {Renewal::Placed, "placed"},
    };
    for (const bool withLog : {false, true}) {
        for (const auto& [step, name] : steps)
            QTest::addRow("%s%s", name, withLog ? ", log left beside it" : "") << step << withLog;
    }
}

void HistoryStoreTest::replacementEndedAtEachStep()
{
    QFETCH(Renewal, step);
    QFETCH(bool, withLog);
    const DamagedHistory damaged = damageAHistory(folder_->path(), 1500);
    QVERIFY(!damaged.before.isEmpty());
    QList<int> added;
    if (withLog) {
        // Saved while another reader kept the log from being folded in, and the files taken as
        // they lay then: the saved entry is only in the log.
        const QString other = QStringLiteral("other reader");
        QMap<QString, QByteArray> lying;
        {
            QSqlDatabase database = test::rawConnection(path(), other);
            QSqlQuery reading(database);
            QVERIFY(reading.exec(QStringLiteral("SELECT count(*) FROM history_schema")) && reading.next());
            reading.finish();
            HistoryEntry entry = test::threeDays().back();
            entry.result.total = 4242;
            QCOMPARE(HistoryStore(folder_->path()).add(entry).status, StoreStatus::Done);
            for (const QString& suffix : {QString(), QStringLiteral("-wal")})
                lying[suffix] = fileBytes(path() + suffix);
            database.close();
        }
        QSqlDatabase::removeDatabase(other);
        for (auto file = lying.cbegin(); file != lying.cend(); ++file)
            writeBytes(path() + file.key(), file.value());
        QVERIFY(QFileInfo(path() + QStringLiteral("-wal")).size() > 0);
        added << 4242;
    }

    QProcess trainer;
    trainer.start(probe(), {QStringLiteral("renew"), QString::number(static_cast<int>(step)), folder_->path()});
    QVERIFY(trainer.waitForStarted());
    QByteArray output;
    while (!output.contains('\n') && trainer.waitForReadyRead(30000))
        output += trainer.readAllStandardOutput();
    QCOMPARE(output.trimmed(), QByteArray("step ") + QByteArray::number(static_cast<int>(step)));
    trainer.kill();
    QVERIFY(trainer.waitForFinished(30000));
    QCOMPARE(trainer.exitStatus(), QProcess::CrashExit);

    // The next trainer finds every readable entry once, the unsent ones still waiting.
    HistoryStore store(folder_->path());
    const LoadedHistory loaded = store.load();
    QCOMPARE(loaded.outcome.status, step == Renewal::Placed ? StoreStatus::Done : StoreStatus::Renewed);
    QCOMPARE(loaded.entries.size(), std::size_t(damaged.before.size() - damaged.lost + added.size()));
    checkEverythingReadableOnce(test::rawEntriesWithOutbox(path()), damaged.before, damaged.lost, added);
    const OutboxCounts counts = store.outboxCounts().counts;
    QCOMPARE(counts.waiting, damaged.before.size() - damaged.lost - 2 + int(added.size()));
    QCOMPARE(counts.unreadable, damaged.lost);
    // The damaged file is kept once, with nothing of the unfinished new history left beside it.
    QStringList files = QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden);
    files.removeIf([](const QString& name) { return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")); });
    QCOMPARE(files.size(), 3);
    QVERIFY2(files.filter(QStringLiteral(".defekt-")).size() == 1, qPrintable(files.join(QLatin1Char(' '))));
}

void HistoryStoreTest::replacementOnAFullDisk()
{
    // A full disk holding a damaged history of 3,000 entries, filled up to a little less than the
    // new history needs.
    const DamagedHistory damaged = damageAHistory(folder_->path(), 3000);
    QVERIFY(!damaged.before.isEmpty());
    const QByteArray damagedBytes = fileBytes(path());
    const FullDiskRun run = onAFullDisk(folder_->path(), QStringLiteral("4m"),
                                        QStringLiteral("\"$3\" renew 0 \"$2\" >\"$1/full.out\" </dev/null\n"
                                                       "ls -a \"$2\" >\"$1/full.ls\"\n"
                                                       "cp \"$2/verlauf.sqlite\" \"$1/still.sqlite\" || exit 1\n"
                                                       "rm \"$2/fill\"\n"
                                                       "\"$3\" renew 0 \"$2\" >\"$1/freed.out\" </dev/null\n"
                                                       "cp \"$2/verlauf.sqlite\" \"$1/renewed.sqlite\" || exit 1\n"),
                                        QStringLiteral("64K"), 60000);
    if (!run.skipped.isEmpty())
        QSKIP(qPrintable(run.skipped));
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const auto outputOf = [this](const char* name) {
        return QString::fromLocal8Bit(fileBytes(QDir(folder_->path()).filePath(QLatin1String(name)))).trimmed();
    };

    // The disk full: told as such, and the damaged history stays the history, byte for byte,
    // with nothing set aside and nothing half made left beside it.
    // What it gives is shown meanwhile.
    const int readable = damaged.before.size() - damaged.lost;
    QCOMPARE(outputOf("full.out"), QStringLiteral("%1 %2").arg(static_cast<int>(StoreStatus::DiskFull)).arg(readable));
    QCOMPARE(fileBytes(QDir(folder_->path()).filePath(QStringLiteral("still.sqlite"))), damagedBytes);
    // (The log and its index are SQLite's, made for reading the history.)
    QStringList left = outputOf("full.ls").split(QLatin1Char('\n'));
    left.removeIf([](const QString& name) { return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")); });
    QCOMPARE(left, (QStringList{QStringLiteral("."), QStringLiteral(".."), QStringLiteral("fill"), QStringLiteral("verlauf.lock"),
                                HistoryStore::fileName()}));
    // Once there is room again, every readable entry is in the new history, the unsent ones waiting.
    QCOMPARE(outputOf("freed.out"), QStringLiteral("%1 %2").arg(static_cast<int>(StoreStatus::Renewed)).arg(readable));
    checkEverythingReadableOnce(test::rawEntriesWithOutbox(QDir(folder_->path()).filePath(QStringLiteral("renewed.sqlite"))),
                                damaged.before, damaged.lost, {});
}

void HistoryStoreTest::rescuedRowsWithMissingValues_data()
{
    // A damaged page can give a row whose value is missing; the new history's columns take none.
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("rescued");
    QTest::addRow("grade") << "grade" << true;
    QTest::addRow("percentage") << "percentage" << true;
    QTest::addRow("moment") << "saved_at" << false;
    QTest::addRow("a count") << "wrong_2" << false;
    QTest::addRow("total") << "total" << false;
}

void HistoryStoreTest::rescuedRowsWithMissingValues()
{
    QFETCH(QString, column);
    QFETCH(bool, rescued);
    const auto entries = test::threeDays();
    QCOMPARE(HistoryStore(folder_->path()).add(entries).status, StoreStatus::Done);
    // The table as a damaged file may read, without the column's NOT NULL, and the history
    // without its version, which makes it damaged to the store.
    runSql(path(), {QStringLiteral("PRAGMA writable_schema=ON"),
                    QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, '%1 %2 NOT NULL', '%1 %2') "
                                   "WHERE name = 'history_entry'")
                        .arg(column, column == QLatin1String("percentage") ? QStringLiteral("DOUBLE PRECISION")
                                     : column == QLatin1String("grade") || column == QLatin1String("saved_at")
                                         ? QStringLiteral("TEXT")
                                         : QStringLiteral("INTEGER"))});
    runSql(path(), {QStringLiteral("UPDATE history_entry SET %1 = NULL WHERE id = 2").arg(column),
                    QStringLiteral("DELETE FROM history_schema")});
    QCOMPARE(test::rawRows(path(), QStringLiteral("SELECT count(*) FROM history_entry WHERE %1 IS NULL").arg(column)),
             QStringList{QStringLiteral("1")});

    HistoryStore store(folder_->path());
    const LoadedHistory loaded = store.load();
    QCOMPARE(loaded.outcome.status, StoreStatus::Renewed);
    QCOMPARE(loaded.outcome.unreadable, rescued ? 0 : 1);
    // The missing grade or percentage follows from the counts, as the scoreboard gave them.
    compareEntries(loaded.entries, rescued ? entries : std::vector{entries[0], entries[2]});
    QCOMPARE(store.outboxCounts().counts.waiting, rescued ? 3 : 2);
    QCOMPARE(store.outboxCounts().counts.unreadable, rescued ? 0 : 1);
}

void HistoryStoreTest::lockedByAnotherTrainer()
{
    const auto entries = test::threeDays();
    {
        HistoryStore store(folder_->path());
        QCOMPARE(store.add(entries[0]).status, StoreStatus::Done);
    }
    const QString other = QStringLiteral("other trainer");
    {
        QSqlDatabase database = test::rawConnection(path(), other);
        QSqlQuery holder(database);
        // BEGIN EXCLUSIVE takes the write lock at once, so the store's save meets it at its first
        // attempt.
        QVERIFY(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // No id is negative, so this deletes nothing, and the entry saved before is still there
        // for the comparison at the end.
        QVERIFY(holder.exec(QStringLiteral("DELETE FROM history_entry WHERE id < 0")));

        // The short wait keeps the test quick; the lock is held for the whole attempt, so a longer
        // one would end the same way.
        HistoryStore store(folder_->path(), 100ms);
        QCOMPARE(store.add(entries[1]).status, StoreStatus::Locked);

        QVERIFY(holder.exec(QStringLiteral("COMMIT")));
        // Once the other trainer is done, the next save goes in.
        QCOMPARE(store.add(entries[2]).status, StoreStatus::Done);
    }
    QSqlDatabase::removeDatabase(other);
    HistoryStore store(folder_->path());
    // The second entry is missing by design: a save told as locked has not gone in, neither at
    // once nor after the lock is released.
    compareEntries(store.load().entries, {entries[0], entries[2]});
}

void HistoryStoreTest::unwritableFolder_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<StoreStatus>("expected");
    // A path that leads through a regular file cannot be created by anyone, so this case also
    // works for root and comes before the check for root below.
    QTest::addRow("folder below a file") << "file" << StoreStatus::Unwritable;
    QTest::addRow("read-only folder") << "folder" << StoreStatus::Unwritable;
    // A history that exists but is write-protected gets a status of its own, apart from a folder
    // in which no file can be made.
    QTest::addRow("read-only history file") << "database" << StoreStatus::ReadOnly;
}

void HistoryStoreTest::unwritableFolder()
{
    QFETCH(QString, what);
    QFETCH(StoreStatus, expected);
    QString folder = folder_->path();
    if (what == QLatin1String("file")) {
        writeBytes(QDir(folder).filePath(QStringLiteral("blocker")), "x");
        // `blocker` is a file, so no folder `history` can be made below it.
        folder = QDir(folder).filePath(QStringLiteral("blocker/history"));
    } else {
        if (runningAsRoot())
            QSKIP("Running as root: file permissions do not hold back root, so this case cannot be made.");
        if (what == QLatin1String("database")) {
            HistoryStore store(folder);
            QCOMPARE(store.add(test::threeDays().front()).status, StoreStatus::Done);
            QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner));
        } else {
            // Reading and entering stay allowed, so the folder can be looked through while no file
            // can be created in it.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
    }
    HistoryStore store(folder);
    QCOMPARE(store.add(test::threeDays().back()).status, expected);
    // Files can be removed only from a folder with the write right, so it is given back before the
    // temporary folder is cleared away.
    QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void HistoryStoreTest::twoTrainersSavingAtOnce()
{
    // Two trainer processes save one entry at a time into one history; every save of both
    // must arrive.
    constexpr int savesEach = 40;
    std::array<QProcess, 2> trainers;
    // The ranges 0 to 39 and 1000 to 1039 do not overlap, so each total tells which process saved
    // it.
    for (int number = 0; number < 2; ++number)
        trainers[number].start(probe(), {QStringLiteral("series"), folder_->path(), QString::number(number * 1000),
                                         QString::number(savesEach)});
    std::vector<int> totals;
    for (QProcess& trainer : trainers) {
        QVERIFY(trainer.waitForFinished(60000));
        QCOMPARE(trainer.exitCode(), 0);
        // The probe prints one line per save, the total followed by the status. The space in the
        // check for " 0" keeps a status that merely ends in 0, such as 10, from passing.
        const QStringList lines = QString::fromLocal8Bit(trainer.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), savesEach);
        for (const QString& line : lines)
            QVERIFY2(line.endsWith(QStringLiteral(" 0")), qPrintable(line));
    }

    HistoryStore store(folder_->path());
    const LoadedHistory loaded = store.load();
    // The exact count and the search for each expected total work together: 80 entries that
    // include 80 different totals leave no room for one saved twice.
    QCOMPARE(loaded.entries.size(), std::size_t(2 * savesEach));
    for (const HistoryEntry& entry : loaded.entries)
        totals.push_back(entry.result.total);
    // binary_search needs a sorted range, and the entries of the two processes arrive interleaved.
    std::sort(totals.begin(), totals.end());
    for (int number = 0; number < 2; ++number) {
        for (int save = 0; save < savesEach; ++save)
            QVERIFY(std::binary_search(totals.begin(), totals.end(), number * 1000 + save));
    }
}

// A damaged history that another trainer still has open is not put aside under it: after the
// wait the save is told as locked and the file stays as it is; once the other has closed it, the
// next save puts it aside.
void HistoryStoreTest::aWriterInTheWayKeepsTheDamagedFile()
{
    QCOMPARE(HistoryStore(folder_->path()).add(test::threeDays().front()).status, StoreStatus::Done);
    {
        const QString name = QStringLiteral("damage");
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(path());
            QVERIFY(database.open());
            QSqlQuery query(database);
            // Removing the version row is damage that the store recognises while the file remains
            // a valid database.
            QVERIFY2(query.exec(QStringLiteral("DELETE FROM history_schema")), qPrintable(query.lastError().text()));
        }
        QSqlDatabase::removeDatabase(name);
    }
    const QByteArray damaged = fileBytes(path());
    {
        // A writer holds this lock in shared mode, so trainers do not hold each other up. Putting
        // the history aside has to wait until no one holds it, which is what this test prevents
        // for a while.
        WriterLock otherTrainer;
        QVERIFY(otherTrainer.acquire(QDir(folder_->path()).filePath(QStringLiteral("verlauf.lock")),
                                     WriterLock::Mode::Shared, 10s));
        // The wait of 200 ms runs out while the lock is still held, so the outcome is Locked and
        // not Renewed.
        const StoreOutcome outcome = HistoryStore(folder_->path(), 200ms).add(test::threeDays().back());
        QCOMPARE(outcome.status, StoreStatus::Locked);
        QCOMPARE(fileBytes(path()), damaged);
        QCOMPARE(QDir(folder_->path()).entryList({QStringLiteral("*.defekt-*")}, QDir::Files), QStringList());
    }
    // `otherTrainer` went out of scope with the block above, so nothing stands in the way of the
    // same save now.
    const StoreOutcome outcome = HistoryStore(folder_->path(), 200ms).add(test::threeDays().back());
    QCOMPARE(outcome.status, StoreStatus::Renewed);
    QCOMPARE(fileBytes(outcome.asidePath), damaged);
}

void HistoryStoreTest::puttingAsideWaitsForEveryWriter()
{
    // A second trainer process saves entry after entry while this one finds the history damaged
    // again and again and puts it aside. Every entry either trainer was told is saved is in the
    // history that bears the name, once: none went into a file already put aside.
    constexpr int saves = 150;
    QCOMPARE(HistoryStore(folder_->path()).add(test::threeDays().front()).status, StoreStatus::Done);
    QProcess trainer;
    // The probe saves totals from 1 up to 150, one entry at a time, while the loop below runs.
    trainer.start(probe(), {QStringLiteral("series"), folder_->path(), QStringLiteral("1"), QString::number(saves)});
    QVERIFY(trainer.waitForStarted());
    // A list and not a set, because a total can rightly occur twice: the first sample entry has
    // total 3, and so has the probe's third save.
    QList<int> saved{test::threeDays().front().result.total};
    int renewals = 0;
    // Ends when the other process has finished, since further rounds would no longer meet a second
    // writer.
    for (int round = 0; round < 30 && trainer.state() == QProcess::Running; ++round) {
        {
            // The damage, made as a writer makes its changes: under the writers' lock.
            WriterLock lock;
            // Without this lock the version row could be deleted from a file that the other
            // process is just putting aside, and the damage would land in the wrong file.
            QVERIFY(lock.acquire(QDir(folder_->path()).filePath(QStringLiteral("verlauf.lock")), WriterLock::Mode::Shared, 10s));
            const QString name = QStringLiteral("damage");
            {
                QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                database.setDatabaseName(path());
                // The other process may be in the middle of a save, so this connection waits for
                // SQLite's lock instead of failing at once.
                database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
                QVERIFY(database.open());
                QSqlQuery query(database);
                QVERIFY2(query.exec(QStringLiteral("DELETE FROM history_schema")), qPrintable(query.lastError().text()));
            }
            QSqlDatabase::removeDatabase(name);
        }
        HistoryEntry entry = test::threeDays().back();
        // Rounds 0 to 29 give -1 to -30, which cannot be confused with the probe's positive
        // totals.
        entry.result.total = -1 - round;
        const StoreOutcome outcome = HistoryStore(folder_->path()).add(entry);
        // On a busy machine the other trainer may hold the history past the wait: told as such,
        // that entry was not saved, and it must not turn up either.
        if (outcome.status == StoreStatus::Locked)
            continue;
        // Done is right here too: the other process may have found the damage and renewed the
        // history before this save began.
        QVERIFY2(outcome.status == StoreStatus::Done || outcome.status == StoreStatus::Renewed,
                 qPrintable(QString::number(static_cast<int>(outcome.status))));
        // Only the version row was removed, so every renewal must be able to read all entries.
        QCOMPARE(outcome.unreadable, 0);
        renewals += outcome.status == StoreStatus::Renewed ? 1 : 0;
        saved << entry.result.total;
    }
    QVERIFY(trainer.waitForFinished(60000));
    const QStringList lines = QString::fromLocal8Bit(trainer.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), saves);
    for (const QString& line : lines) {
        // A line is "total status": the section from field 1 on is the status, and field 0 is the
        // total.
        const StoreStatus status = static_cast<StoreStatus>(line.section(QLatin1Char(' '), 1).toInt());
        if (status == StoreStatus::Locked)
            continue;
        QVERIFY2(status == StoreStatus::Done || status == StoreStatus::Renewed, qPrintable(line));
        renewals += status == StoreStatus::Renewed ? 1 : 0;
        saved << line.section(QLatin1Char(' '), 0, 0).toInt();
    }
    // Whichever trainer came across the damage first put the history aside.
    QVERIFY(renewals > 0);
    QStringList expected;
    // Sorted as numbers before they become strings, to match the ORDER BY of the query; as text,
    // "10" would come before "2".
    std::sort(saved.begin(), saved.end());
    for (const int total : std::as_const(saved))
        expected << QString::number(total);
    // Compares the whole list, so an entry that is lost, saved twice or present although it was
    // told as locked makes the test fail.
    QCOMPARE(test::rawRows(path(), QStringLiteral("SELECT total FROM history_entry ORDER BY total")), expected);
}

void HistoryStoreTest::historyPutAsideUnderAnOpenStore_data()
{
    QTest::addColumn<bool>("byTheStore");
    // The window finds the history damaged and puts it aside while the recorder's store
    // keeps its connection; or another trainer renames it the same way.
    QTest::addRow("put aside by another store") << true;
    QTest::addRow("renamed with its log") << false;
}

void HistoryStoreTest::historyPutAsideUnderAnOpenStore()
{
    QFETCH(bool, byTheStore);
    const auto entries = test::threeDays();
    // Stays open through the whole test. Its connection was made to the file that is about to lose
    // its name.
    HistoryStore recorder(folder_->path());
    QCOMPARE(recorder.add(entries[0]).status, StoreStatus::Done);

    QString aside;
    if (byTheStore) {
        // A history without its version is damaged to every store that opens it anew.
        runSql(path(), {QStringLiteral("DELETE FROM history_schema")});
        HistoryStore window(folder_->path());
        const LoadedHistory loaded = window.load();
        QCOMPARE(loaded.outcome.status, StoreStatus::Renewed);
        // The window gets the old entry from the renewed history at once, which is why the
        // recorder's next entry is expected to stand beside it.
        compareEntries(loaded.entries, {entries[0]});
        aside = loaded.outcome.asidePath;
    } else {
        aside = path() + QStringLiteral(".defekt-test");
        // The log and its index move with the file, because entries may still lie only in the log.
        // On Unix an open connection follows the renamed file and not the name, so the recorder
        // has to notice the change itself.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFileInfo::exists(path() + suffix))
                QVERIFY(QFile::rename(path() + suffix, aside + suffix));
        }
    }

    // The next entry goes into the history that bears the name, never into the one aside; a
    // history put aside by a store brought its entries along, one renamed by hand did not.
    QCOMPARE(recorder.add(entries[1]).status, StoreStatus::Done);
    // After a renewal by the store the new history holds the rescued entry and the new one; after
    // a rename by hand it starts empty and holds only the new one.
    const std::vector<HistoryEntry> expected = byTheStore ? std::vector{entries[0], entries[1]} : std::vector{entries[1]};
    QCOMPARE(test::rawEntryCount(path()), int(expected.size()));
    // The file aside still has just its one entry, so the recorder did not write through its old
    // connection.
    QCOMPARE(test::rawEntryCount(aside), 1);
    HistoryStore reader(folder_->path());
    const LoadedHistory loaded = reader.load();
    QCOMPARE(loaded.outcome.status, StoreStatus::Done);
    compareEntries(loaded.entries, expected);
}

void HistoryStoreTest::fileOfAnotherProgramIsPutAside_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("adding");
    const QStringList otherProgram{QStringLiteral("CREATE TABLE customer (id INTEGER PRIMARY KEY, name TEXT)"),
                                   QStringLiteral("INSERT INTO customer (name) VALUES ('Müller')")};
    // The version table alone looks like a history of version 2, but there is no table of entries
    // to go with it.
    const QStringList noEntryTable{QStringLiteral("CREATE TABLE history_schema (version INTEGER NOT NULL)"),
                                   QStringLiteral("INSERT INTO history_schema (version) VALUES (2)")};
    // Here the name of the table fits and its columns do not, so checking for the name alone would
    // take the file for a history.
    const QStringList otherShape = noEntryTable
                                   + QStringList{QStringLiteral("CREATE TABLE history_entry (id INTEGER PRIMARY KEY, note TEXT)"),
                                                 QStringLiteral("INSERT INTO history_entry (note) VALUES ('fremd')")};
    for (const bool adding : {true, false}) {
        const char* action = adding ? "add" : "load";
        QTest::addRow("another program's database, %s", action) << otherProgram << adding;
        QTest::addRow("no entry table, %s", action) << noEntryTable << adding;
        QTest::addRow("entry table of another shape, %s", action) << otherShape << adding;
    }
}

void HistoryStoreTest::fileOfAnotherProgramIsPutAside()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, adding);
    runSql(path(), statements);
    // Read before the store opens the file. Later any write, even a switch of the journal, would
    // show as a difference.
    const QByteArray foreignBytes = fileBytes(path());

    HistoryStore store(folder_->path());
    const auto entry = test::threeDays().front();
    const StoreOutcome outcome = adding ? store.add(entry) : store.load().outcome;
    // Replaced and not Renewed: the file held no history from which entries could have been taken
    // over.
    QCOMPARE(outcome.status, StoreStatus::Replaced);
    QVERIFY(outcome.asidePath.startsWith(path() + QStringLiteral(".defekt-")));
    // Not a byte of the other program's file was written.
    QCOMPARE(fileBytes(outcome.asidePath), foreignBytes);
    QCOMPARE(store.add(entry).status, StoreStatus::Done);
    const LoadedHistory loaded = store.load();
    QCOMPARE(loaded.outcome.status, StoreStatus::Done);
    // When adding, the first call already put the entry into the new history, so it is there
    // twice; when loading, only the second call did.
    compareEntries(loaded.entries, adding ? std::vector{entry, entry} : std::vector{entry});
}

void HistoryStoreTest::diskProblemsAreToldApart_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<StoreStatus>("expected");
    QTest::addRow("full disk") << "full" << StoreStatus::DiskFull;
    QTest::addRow("write refused by the system") << "nospace" << StoreStatus::DiskError;
    // As in a chroot or a container: no mount table tells the free space of the folder.
    QTest::addRow("write refused, the mount table names no mount") << "nomounts" << StoreStatus::DiskError;
    QTest::addRow("no SQLite driver") << "nodriver" << StoreStatus::NoDriver;
}

void HistoryStoreTest::diskProblemsAreToldApart()
{
    QFETCH(QString, mode);
    QFETCH(StoreStatus, expected);
    const auto entries = test::threeDays();
    {
        HistoryStore store(folder_->path());
        QCOMPARE(store.add(entries).status, StoreStatus::Done);
    }
    QProcess process;
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (mode == QLatin1String("nomounts")) {
        if (unshare.isEmpty())
            QSKIP("no unshare: the mount table cannot be hidden without touching the machine's mounts");
        // An empty mount table, as a chroot's view of one that names no mount of the chroot; the
        // rest of /proc stays, which the sanitizers read. The shell's process becomes the probe.
        const QString script = QStringLiteral("for table in mountinfo mounts; do\n"
                                              "  mount --bind /dev/null /proc/$$/$table || exit 77\n"
                                              "done\n"
                                              "echo hidden >&2\n"
                                              "exec \"$1\" nospace \"$2\"\n");
        process.start(unshare, {QStringLiteral("-r"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                                script, QStringLiteral("sh"), probe(), folder_->path()});
        QVERIFY(process.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        if (!errors.contains(QStringLiteral("hidden")))
            QSKIP(qPrintable(QStringLiteral("the mount table cannot be hidden here (%1)").arg(errors.trimmed())));
    } else if (mode == QLatin1String("full")) {
        const FullDiskRun run = onAFullDisk(folder_->path(), QStringLiteral("256k"), QStringLiteral("\"$3\" add \"$2\"\n"));
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(run.skipped));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(static_cast<StoreStatus>(run.out.toInt()), expected);
        return;
    } else {
        process.start(probe(), {mode, folder_->path()});
        QVERIFY(process.waitForFinished(30000));
    }
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(static_cast<StoreStatus>(process.readAllStandardOutput().trimmed().toInt()), expected);
    // The history the probe could not add to is as it was.
    HistoryStore store(folder_->path());
    compareEntries(store.load().entries, entries);
}

void HistoryStoreTest::aFullDiskStillShowsTheEntries()
{
    const auto entries = test::threeDays();
    QCOMPARE(HistoryStore(folder_->path()).add(entries).status, StoreStatus::Done);
    // An intact history on a full disk; another trainer reads it there.
    const FullDiskRun run = onAFullDisk(folder_->path(), QStringLiteral("256k"), QStringLiteral("\"$3\" load \"$2\"\n"));
    if (!run.skipped.isEmpty())
        QSKIP(qPrintable(run.skipped));
    QCOMPARE(run.exitCode, 0);
    // Reading needs no free space: read, all three entries, and told as a full disk, not as
    // write-protected or a failing disk.
    QCOMPARE(run.out, QStringLiteral("%1 3 0 1").arg(int(StoreStatus::Done)));
}

void HistoryStoreTest::noFileInPlaceOfTheHistory_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("told");
    QTest::addRow("a folder") << true << QStringLiteral("„%1“ ist ein Ordner, keine Datei.");
    QTest::addRow("a pipe") << false
                            << QStringLiteral("„%1“ ist keine gewöhnliche Datei, sondern zum Beispiel eine Pipe oder ein Gerät.");
}

void HistoryStoreTest::noFileInPlaceOfTheHistory()
{
    QFETCH(bool, folder);
    QFETCH(QString, told);
    if (folder) {
        QVERIFY(QDir().mkpath(path()));
        writeBytes(QDir(path()).filePath(QStringLiteral("brief.txt")), "Liebe Oma");
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    }
    HistoryStore store(folder_->path());
    const LoadedHistory loaded = store.load();
    QCOMPARE(loaded.outcome.status, StoreStatus::NotAFile);
    QVERIFY(loaded.entries.empty());
    const QString name = QDir::toNativeSeparators(path());
    QCOMPARE(storeProblemText(loaded.outcome, StoreAction::Load, path()),
             QStringLiteral("Der Verlauf kann nicht gelesen werden: %1 Der Verlauf kann nur in einer gewöhnlichen Datei "
                            "stehen. Es wurde nichts verändert. Sag deiner Lehrkraft Bescheid.").arg(told.arg(name)));
    const StoreOutcome added = store.add(test::threeDays().front());
    QCOMPARE(added.status, StoreStatus::NotAFile);
    QVERIFY(storeProblemText(added, StoreAction::Save, path())
                .startsWith(QStringLiteral("Das Ergebnis ist gespeichert, aber nicht in den Verlauf eingetragen: ") + told.arg(name)));
    // Left as it is, and nothing put aside.
    QCOMPARE(QFileInfo(path()).isDir(), folder);
    if (folder)
        QCOMPARE(QDir(path()).entryList(QDir::Files), QStringList{QStringLiteral("brief.txt")});
    QCOMPARE(QDir(folder_->path()).entryList({HistoryStore::fileName() + QStringLiteral(".defekt-*")}), QStringList());
}

void HistoryStoreTest::readOnlyHistoryIsRead_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<StoreStatus>("adding");
    QTest::addRow("write-protected file") << false << true << StoreStatus::ReadOnly;
    QTest::addRow("read-only folder") << true << false << StoreStatus::Unwritable;
    // When both the file and the folder are protected, the status for the file is the one given.
    QTest::addRow("both") << false << false << StoreStatus::ReadOnly;
}

void HistoryStoreTest::readOnlyHistoryIsRead()
{
    QFETCH(bool, fileWritable);
    QFETCH(bool, folderWritable);
    QFETCH(StoreStatus, adding);
    if (runningAsRoot())
        QSKIP("Running as root: file permissions do not hold back root; test_historystore_unprivileged runs this.");
    const auto entries = test::threeDays();
    {
        HistoryStore store(folder_->path());
        QCOMPARE(store.add(entries).status, StoreStatus::Done);
    }
    if (!fileWritable)
        QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner));
    if (!folderWritable)
        QVERIFY(QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::ExeOwner));
    // Taken after the rights were changed and before the store opens anything, as the state that
    // reading must preserve.
    const auto files = folderContents(folder_->path());

    HistoryStore store(folder_->path());
    LoadedHistory loaded = store.load();
    QCOMPARE(loaded.outcome.status, StoreStatus::Done);
    QVERIFY(loaded.readOnly);
    compareEntries(loaded.entries, entries);
    // The failed add is followed by another load on the same store: after the refusal it must
    // still be able to read.
    QCOMPARE(store.add(entries[0]).status, adding);
    loaded = store.load();
    compareEntries(loaded.entries, entries);
    // In a folder that cannot be written, neither a new file nor a changed byte may appear. If the
    // folder is writable, files beside the history may come and go, so this is not compared.
    if (!folderWritable)
        QCOMPARE(folderContents(folder_->path()), files);
    // The folder gets its rights back first, then the file; both are needed to clear away the
    // temporary folder.
    QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
}

void HistoryStoreTest::readingTakesNoWriteLock()
{
    const auto entries = test::threeDays();
    {
        HistoryStore store(folder_->path());
        QCOMPARE(store.add(entries[0]).status, StoreStatus::Done);
    }
    const QString other = QStringLiteral("other trainer");
    {
        // The other trainer is in the middle of its save: the window still reads what was saved.
        QSqlDatabase database = test::rawConnection(path(), other);
        QSqlQuery saving(database);
        // BEGIN IMMEDIATE takes the write lock right away instead of at the first change.
        QVERIFY(saving.exec(QStringLiteral("BEGIN IMMEDIATE")));
        // Deletes everything without committing. If the window saw the other connection's
        // unfinished work, it would find no entries.
        QVERIFY(saving.exec(QStringLiteral("DELETE FROM history_entry")));
        HistoryStore window(folder_->path(), 100ms);
        LoadedHistory loaded = window.load();
        QCOMPARE(loaded.outcome.status, StoreStatus::Done);
        // A write lock held by someone else must not be taken for a history that cannot be
        // written.
        QVERIFY(!loaded.readOnly);
        compareEntries(loaded.entries, {entries[0]});
        QVERIFY(saving.exec(QStringLiteral("ROLLBACK")));

        // And a reader in the middle of reading keeps no save waiting.
        QSqlQuery reading(database);
        QVERIFY(reading.exec(QStringLiteral("BEGIN")));
        // A plain BEGIN takes no lock yet; only the first row read starts the read transaction
        // that the save below has to get along with.
        QVERIFY(reading.exec(QStringLiteral("SELECT count(*) FROM history_entry")) && reading.next());
        HistoryStore recorder(folder_->path(), 100ms);
        QCOMPARE(recorder.add(entries[1]).status, StoreStatus::Done);
        // The running SELECT is ended before the query object is used again for COMMIT.
        reading.finish();
        QVERIFY(reading.exec(QStringLiteral("COMMIT")));
    }
    QSqlDatabase::removeDatabase(other);
    HistoryStore store(folder_->path());
    compareEntries(store.load().entries, {entries[0], entries[1]});
}

void HistoryStoreTest::reportedEntryIsOnTheDisk()
{
    // The probe adds an entry and is killed the moment it was reported, as by a power cut
    // after the notice. Every byte it wrote into the history's log before that must have
    // gone through fsync or fdatasync, as the result file's bytes do.
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace (scripts/install-deps installs it) is missing: the syncs cannot be watched");
    {
        HistoryStore store(folder_->path());
        QCOMPARE(store.add(test::threeDays()).status, StoreStatus::Done);
    }
    const QString log = QDir(folder_->path()).filePath(QStringLiteral("strace.log"));
    QProcess process;
    // -f also follows threads and child processes, and -y prints the path of each file descriptor,
    // by which the calls on the log are found below. The trace goes into a file of its own, so the
    // probe's output stays readable.
    process.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-o"), log,
                           QStringLiteral("-e"), QStringLiteral("trace=write,pwrite64,fsync,fdatasync"), probe(),
                           QStringLiteral("cutoff"), folder_->path()});
    QVERIFY(process.waitForFinished(30000));
    const QByteArray output = process.readAllStandardOutput().trimmed();
    if (output.isEmpty() && process.readAllStandardError().contains("ptrace"))
        QSKIP("processes cannot be traced here");
    QCOMPARE(static_cast<StoreStatus>(output.toInt()), StoreStatus::Done);

    // strace -y writes paths in angle brackets. The closing bracket makes sure that only the log
    // itself matches, and not a file whose name merely begins the same.
    const QString wal = QStringLiteral("<%1-wal>").arg(path());
    const QStringList calls = QString::fromLocal8Bit(fileBytes(log)).split(QLatin1Char('\n'));
    // -1 stands for "not seen". A trace without a write into the log must fail on its own, as
    // otherwise the order of the two calls would say nothing.
    int lastWrite = -1;
    int lastSync = -1;
    for (int line = 0; line < calls.size(); ++line) {
        if (!calls[line].contains(wal))
            continue;
        // With -f a line may begin with the process id, which the pattern allows for. It covers
        // both write and pwrite64.
        if (calls[line].contains(QRegularExpression(QStringLiteral("^(\\d+ +)?p?write"))))
            lastWrite = line;
        if (calls[line].contains(QRegularExpression(QStringLiteral("^(\\d+ +)?f(data)?sync"))))
            lastSync = line;
    }
    QVERIFY2(lastWrite >= 0, qPrintable(QStringLiteral("no write into the log:\n") + calls.join(QLatin1Char('\n'))));
    QVERIFY2(lastSync > lastWrite, qPrintable(calls.join(QLatin1Char('\n'))));
    // And the entry is there for the next trainer.
    HistoryStore store(folder_->path());
    const LoadedHistory loaded = store.load();
    QCOMPARE(loaded.entries.size(), 4u);
    // 4242 is the total of the entry the probe adds, and it comes last after the three saved
    // beforehand.
    QCOMPARE(loaded.entries.back().result.total, 4242);
}

namespace {

// The permission bits of a file or folder, -1 when it is missing.
int modeOf(const QString& path)
{
    struct stat found {};
    return ::stat(QFile::encodeName(path).constData(), &found) == 0 ? int(found.st_mode & 07777) : -1;
}

// The default umask of a shared computer, for one test.
class SharedComputerUmask {
public:
    // umask sets the new mask and returns the old one, which is kept for the destructor. With 022
    // new files get 0644 and new folders 0755 unless the code asks for less, so the tests notice
    // rights that are merely left to the default.
    SharedComputerUmask() : before_(::umask(022)) {}
    ~SharedComputerUmask() { ::umask(before_); }
    // A copy would put the old mask back when it is destroyed, while the first object is still
    // meant to be in force.
    SharedComputerUmask(const SharedComputerUmask&) = delete;
    SharedComputerUmask& operator=(const SharedComputerUmask&) = delete;

private:
    mode_t before_;
};

} // namespace

void HistoryStoreTest::newHistoryIsPrivate()
{
    // With the default umask other accounts could read the history and its outbox's ids.
    const SharedComputerUmask umask;
    // None of these folders exist yet, so the store has to create the whole path, and the rights
    // of each level can be told apart.
    const QString folder = QDir(folder_->path()).filePath(QStringLiteral("home/.local/share/quimbel8"));
    const QString file = QDir(folder).filePath(HistoryStore::fileName());
    const QString other = QStringLiteral("other program");
    {
        // Held open by another reader, the log and its index stay after the add.
        HistoryStore store(folder);
        QCOMPARE(store.add(test::threeDays().front()).status, StoreStatus::Done);
        // When the last connection to a history in WAL mode closes, SQLite removes the log and its
        // index. This second connection keeps them there, so their rights can be read.
        QSqlDatabase database = test::rawConnection(file, other);
        QSqlQuery reading(database);
        QVERIFY(reading.exec(QStringLiteral("SELECT count(*) FROM history_entry")) && reading.next());
        reading.finish();
        QCOMPARE(store.add(test::threeDays().back()).status, StoreStatus::Done);
        QCOMPARE(modeOf(folder), 0700);
        for (const QString& name : {HistoryStore::fileName(), QStringLiteral("verlauf.lock"),
                                    HistoryStore::fileName() + QStringLiteral("-wal"),
                                    HistoryStore::fileName() + QStringLiteral("-shm")})
            QVERIFY2(modeOf(QDir(folder).filePath(name)) == 0600, qPrintable(name + QStringLiteral(": ") + QString::number(modeOf(QDir(folder).filePath(name)), 8)));
        // The parents are the user's folders, not the history's.
        QCOMPARE(modeOf(QDir(folder_->path()).filePath(QStringLiteral("home/.local"))), 0755);
        database.close();
    }
    QSqlDatabase::removeDatabase(other);
    {
        // A rollback journal, as on a network home, gets the file's rights as well.
        QSqlDatabase database = test::rawConnection(file, other);
        QSqlQuery writing(database);
        // Leaving WAL mode needs the file for this connection alone, so the store and the other
        // connection were closed beforehand.
        QVERIFY(writing.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
        QVERIFY(writing.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(writing.exec(QStringLiteral("DELETE FROM history_outbox")));
        // SQLite creates the rollback journal at the first change and removes it at the end of the
        // transaction, so its rights must be read before the ROLLBACK.
        QCOMPARE(modeOf(file + QStringLiteral("-journal")), 0600);
        QVERIFY(writing.exec(QStringLiteral("ROLLBACK")));
        writing.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(other);
}

void HistoryStoreTest::openHistoryIsTightened_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("pupilsOwn");
    QTest::addRow("opened to read") << false << true;
    QTest::addRow("opened to add") << true << true;
    // Root opening another account's history leaves its rights to that account.
    QTest::addRow("another account's, opened to add") << true << false;
}

void HistoryStoreTest::openHistoryIsTightened()
{
    QFETCH(bool, adding);
    QFETCH(bool, pupilsOwn);
    if (!pupilsOwn && !runningAsRoot())
        QSKIP("Only root can open another account's history to add to it.");
    const SharedComputerUmask umask;
    // A folder of its own below the temporary one, because the test changes the rights and, in one
    // case, the owner.
    const QString folder = QDir(folder_->path()).filePath(QStringLiteral("quimbel8"));
    const QString file = QDir(folder).filePath(HistoryStore::fileName());
    const QString lock = QDir(folder).filePath(QStringLiteral("verlauf.lock"));
    QCOMPARE(HistoryStore(folder).add(test::threeDays().front()).status, StoreStatus::Done);
    // As an older trainer left them.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
    QVERIFY(::chmod(QFile::encodeName(lock).constData(), 0644) == 0);
    if (!pupilsOwn) {
        // The folder, the history and the lock file all change hands, so the store finds nothing
        // here that belongs to the account it runs as.
        for (const QString& path : {folder, file, lock})
            QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
    }

    HistoryStore store(folder);
    if (adding)
        QCOMPARE(store.add(test::threeDays().back()).status, StoreStatus::Done);
    else
        QCOMPARE(store.load().entries.size(), 1u);
    // An own history is tightened from 0755 to 0700 and from 0644 to 0600, also when it is only
    // read. One of another account keeps the rights it had.
    QCOMPARE(modeOf(folder), pupilsOwn ? 0700 : 0755);
    QCOMPARE(modeOf(file), pupilsOwn ? 0600 : 0644);
    // The lock file is checked only after an add, the case in which a writer's lock is needed.
    if (adding)
        QCOMPARE(modeOf(lock), pupilsOwn ? 0600 : 0644);
}

void HistoryStoreTest::journalFollowsTheFileSystem_data()
{
    // The file system's type number as the system reports it. Testing the choice by number covers
    // file systems that cannot be mounted on the test machine.
    QTest::addColumn<quint32>("type");
    QTest::addColumn<bool>("writeAheadLog");
    // Local: every writer maps the same memory for the log's index.
    QTest::addRow("ext4") << quint32(0xEF53) << true;
    QTest::addRow("xfs") << quint32(0x58465342) << true;
    QTest::addRow("btrfs") << quint32(0x9123683E) << true;
    QTest::addRow("tmpfs") << quint32(0x01021994) << true;
    QTest::addRow("overlayfs, a container's root") << quint32(0x794C7630) << true;
    // Network homes, and what may be one.
    QTest::addRow("nfs") << quint32(0x6969) << false;
    QTest::addRow("smb") << quint32(0x517B) << false;
    QTest::addRow("cifs") << quint32(0xFF534D42) << false;
    QTest::addRow("smb2") << quint32(0xFE534D42) << false;
    QTest::addRow("fuse (sshfs, a mounted share)") << quint32(0x65735546) << false;
    QTest::addRow("ceph") << quint32(0x00C36400) << false;
    QTest::addRow("9p") << quint32(0x01021997) << false;
    QTest::addRow("afs") << quint32(0x5346414F) << false;
    // An unknown type gets the rollback journal, since the write-ahead log needs shared memory
    // that a network file system may not offer.
    QTest::addRow("a type not known") << quint32(0x12345678) << false;
}

void HistoryStoreTest::journalFollowsTheFileSystem()
{
    QFETCH(quint32, type);
    QFETCH(bool, writeAheadLog);
    // Both sides are booleans, so a row fails in either direction: a network type given the log,
    // or a local one denied it.
    QCOMPARE(journalForType(type) == Journal::WriteAheadLog, writeAheadLog);
}

void HistoryStoreTest::journalOnFileSystemsMadeHere_data()
{
    QTest::addColumn<QString>("mount");
    QTest::addColumn<bool>("writeAheadLog");
    // The command runs in the script below, where $1 is the temporary folder and $2 the mount
    // point.
    QTest::addRow("tmpfs") << QStringLiteral("mount -t tmpfs -o size=8m tmpfs \"$2\"") << true;
    // A file system in user space stands for a network home; the history it finds was left in
    // WAL mode with its entries still in the log.
    QTest::addRow("fuse (bindfs), log left behind") << QStringLiteral("bindfs \"$1/lying\" \"$2\"") << false;
}

void HistoryStoreTest::journalOnFileSystemsMadeHere()
{
    QFETCH(QString, mount);
    QFETCH(bool, writeAheadLog);
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("no unshare: no file system can be made without touching the machine's mounts");
    if (mount.startsWith(QLatin1String("bindfs")) && QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
        QSKIP("bindfs (scripts/install-deps installs it) is missing: no file system in user space can be made");
    // `lying` is the folder that bindfs shows under `mounted`. For the tmpfs it stays empty and is
    // not used.
    const QString lying = QDir(folder_->path()).filePath(QStringLiteral("lying"));
    const QString mounted = QDir(folder_->path()).filePath(QStringLiteral("mounted"));
    QVERIFY(QDir().mkpath(lying) && QDir().mkpath(mounted));
    const QString lyingFile = QDir(lying).filePath(HistoryStore::fileName());
    if (!writeAheadLog) {
        // The history is copied while another reader keeps its log from being folded back in.
        const QString other = QStringLiteral("other reader");
        {
            HistoryStore store(folder_->path());
            QCOMPARE(store.add(test::threeDays().front()).status, StoreStatus::Done);
            QSqlDatabase database = test::rawConnection(path(), other);
            QSqlQuery reading(database);
            QVERIFY(reading.exec(QStringLiteral("SELECT count(*) FROM history_entry")) && reading.next());
            reading.finish();
            // After the first add the other connection holds the log open, so these three entries
            // stay in the log when the store is done with them.
            QCOMPARE(store.add(test::threeDays()).status, StoreStatus::Done);
            QVERIFY(QFileInfo(path() + QStringLiteral("-wal")).size() > 0);
            // Only the file and its log are copied. The index in -shm can be rebuilt from the log,
            // so the copy is a complete history whose newest entries are not yet in the main file.
            for (const QString& suffix : {QString(), QStringLiteral("-wal")})
                QVERIFY(QFile::copy(path() + suffix, lyingFile + suffix));
            database.close();
        }
        QSqlDatabase::removeDatabase(other);
    }
    // The mount can be seen only inside the namespace, so the script copies the history out as
    // journal.sqlite before unmounting. The listing goes to the error output, leaving the standard
    // output to the probe's status.
    const QString script = mount + QStringLiteral(" || exit 77\n"
                                                  "echo mounted >&2\n"
                                                  "\"$3\" add \"$2\"\n"
                                                  "cp \"$2/verlauf.sqlite\" \"$1/journal.sqlite\"\n"
                                                  "ls \"$2\" >&2\n"
                                                  "umount \"$2\"\n");
    QProcess process;
    process.start(unshare, {QStringLiteral("-r"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                            QStringLiteral("sh"), folder_->path(), mounted, probe()});
    QVERIFY(process.waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (!errors.contains(QStringLiteral("mounted")))
        QSKIP(qPrintable(QStringLiteral("the file system cannot be made here (%1)").arg(errors.trimmed())));
    QCOMPARE(static_cast<StoreStatus>(process.readAllStandardOutput().trimmed().toInt()), StoreStatus::Done);
    // SQLite's header says which journal the file keeps: 2 for WAL, 1 for the rollback journal.
    const QByteArray header = fileBytes(QDir(folder_->path()).filePath(QStringLiteral("journal.sqlite"))).mid(18, 2);
    QCOMPARE(header, writeAheadLog ? QByteArray("\x02\x02") : QByteArray("\x01\x01"));
    // The history on the tmpfs vanished with its mount, so there is nothing more to look at.
    if (writeAheadLog)
        return;
    // The log was folded into the file before the journal changed, not lost; no log is left.
    QVERIFY2(!errors.contains(QStringLiteral("-wal")), qPrintable(errors));
    // In order of insertion: 3 from the first add, then 3, 2 and 1 from the second, which were
    // still in the log when copied, and 4242 from the probe.
    QCOMPARE(test::rawRows(lyingFile, QStringLiteral("SELECT total FROM history_entry ORDER BY id")),
             (QStringList{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"),
                          QStringLiteral("4242")}));
    // Back on a local file system, the history keeps the write-ahead log again.
    QCOMPARE(HistoryStore(lying).add(test::threeDays().front()).status, StoreStatus::Done);
    QCOMPARE(fileBytes(lyingFile).mid(18, 2), QByteArray("\x02\x02"));
    // The five entries listed above and the one just added.
    QCOMPARE(HistoryStore(lying).load().entries.size(), 6u);
}

// Creates a QCoreApplication without a GUI, so the tests run without a display; `probe` needs that
// object for the application's directory.
QTEST_GUILESS_MAIN(HistoryStoreTest)
#include "tst_historystore.moc"
