// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The entries: added and read back, and the history put aside and begun anew when it is damaged.
#include "historystore.h"

#include "historyfolder.h"
#include "historytables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace quimbel::history {
namespace {

using namespace tables;

// SQLite's primary result codes that decide what the pupil is told.
constexpr int sqliteBusy = 5;
constexpr int sqliteLocked = 6;
constexpr int sqliteReadOnly = 8;
constexpr int sqliteIoError = 10;
constexpr int sqliteCorrupt = 11;
constexpr int sqliteFull = 13;
constexpr int sqliteNotADatabase = 26;

// Below this many free bytes a failed write is put down to a full disk: a save needs the
// log's and its index's pages, a few dozen KiB.
constexpr qint64 nearlyFull = 1024 * 1024;

// The files SQLite keeps beside the history while it writes.
constexpr std::array<const char*, 3> logSuffixes{"-wal", "-shm", "-journal"};

// The name a new history is made under beside the damaged one, followed by the process id.
constexpr const char* buildingInfix = ".neu-";

std::atomic<int> connectionCount{0};

// Makes the file's name and its removal durable: the folder's entries are synced as well.
void syncFolder(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// `copy` names the file at `path` as well: a hard link, or where the file system has none, a
// copy synced to the disk. False when neither could be made; no partial copy is left.
bool keepCopy(const QString& path, const QString& copy)
{
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(copy);
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    bool copied = QFile::copy(path, copy);
    if (copied) {
        const int descriptor = ::open(to.constData(), O_RDONLY | O_CLOEXEC);
        copied = descriptor >= 0 && ::fsync(descriptor) == 0;
        if (descriptor >= 0)
            ::close(descriptor);
    }
    if (!copied)
        QFile::remove(copy);
    return copied;
}

bool writable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

HistoryStore::HistoryStore(QString folder, std::chrono::milliseconds busyWait)
    : folder_(std::move(folder)),
      busyWait_(busyWait),
      connectionName_(QStringLiteral("quimbel-history-%1").arg(connectionCount.fetch_add(1)))
{
}

HistoryStore::~HistoryStore()
{
    close();
}

QString HistoryStore::fileName()
{
    return QStringLiteral("verlauf.sqlite");
}

QString HistoryStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString HistoryStore::databasePath() const
{
    return QDir(folder_).filePath(fileName());
}

QString HistoryStore::lockPath() const
{
    return QDir(folder_).filePath(QStringLiteral("verlauf.lock"));
}

bool HistoryStore::nameTakenByNoFile() const
{
    // SQLite calls a folder a disk error, and a pipe may leave it waiting: neither is opened.
    const QFileInfo info(databasePath());
    return info.exists() && !info.isFile();
}

StoreOutcome HistoryStore::add(std::span<const HistoryEntry> entries)
{
    if (nameTakenByNoFile())
        return {StoreStatus::NotAFile, {}};
    StoreOutcome outcome = withRenewal([this, entries] {
        // A file put aside or replaced under the open connection is left to its fate; the
        // entry goes into the file that bears the name now.
        for (int attempt = 0;; ++attempt) {
            Step step = openForWriting();
            if (step == Step::Done)
                step = insert(entries);
            if (step != Step::Moved)
                return step;
            close();
            if (attempt == 2) {
                failure_ = StoreStatus::Locked;
                return Step::Failed;
            }
        }
    });
    outcome.status = toldByTheFileSystem(outcome.status);
    return outcome;
}

StoreStatus HistoryStore::toldByTheFileSystem(StoreStatus status) const
{
    // SQLite tells a denied file or folder, and a full disk, in many ways (a log or index
    // that cannot be made, a busy or failed write); the file system says which it is.
    if (status == StoreStatus::Locked || status == StoreStatus::Unwritable || status == StoreStatus::DiskError
        || status == StoreStatus::DiskFull || status == StoreStatus::ReadOnly) {
        const QString path = databasePath();
        if (QFileInfo::exists(path) && !writable(path))
            return StoreStatus::ReadOnly;
        if (!writable(folder_))
            return StoreStatus::Unwritable;
        if (status != StoreStatus::Locked) {
            // Where the free space cannot be told, the disk is not called full.
            const std::optional<qint64> free = freeBytes(folder_);
            if (free && *free < nearlyFull)
                return StoreStatus::DiskFull;
        }
    }
    return status;
}

LoadedHistory HistoryStore::load()
{
    LoadedHistory loaded;
    if (!QSqlDatabase::isDriverAvailable(driverName())) {
        loaded.outcome.status = StoreStatus::NoDriver;
        return loaded;
    }
    if (nameTakenByNoFile()) {
        loaded.outcome.status = StoreStatus::NotAFile;
        return loaded;
    }
    // Opened to read, the folder and the file become the pupil's alone as at a save.
    if (QFileInfo(folder_).isDir())
        keepPrivate(folder_);
    bool immutable = false;
    bool full = false;
    loaded.outcome = withRenewal([this, &loaded, &immutable, &full] {
        loaded.entries.clear();
        if (!QFileInfo::exists(databasePath()))
            return Step::Done;
        keepPrivate(databasePath());
        Step step = read(loaded.entries, false);
        // WAL needs its index file beside the history; where none can be made (a folder that
        // cannot be written, a disk without room for it) and no log with anything in it is left
        // (the failed opening may leave an empty one), nothing can write the file either, and it is
        // read as it lies: reading needs no free space.
        if (step == Step::Failed && failure_ != StoreStatus::Locked && failure_ != StoreStatus::Newer
            && QFileInfo(databasePath() + QStringLiteral("-wal")).size() == 0) {
            // A rollback journal left by a write cut short would have to be played back first.
            const std::optional<qint64> free = freeBytes(folder_);
            full = writable(folder_) && free && *free < nearlyFull
                   && QFileInfo(databasePath() + QStringLiteral("-journal")).size() == 0;
            if (full || !writable(folder_)) {
                loaded.entries.clear();
                failure_ = StoreStatus::Done;
                immutable = true;
                step = read(loaded.entries, true);
            }
        }
        return step;
    });
    // The damaged history is still the history: what it gives is shown, beside why it stays.
    if (!rescued_.empty())
        loaded.entries = std::move(rescued_);
    rescued_.clear();
    const QString path = databasePath();
    const bool read = loaded.outcome.status == StoreStatus::Done && QFileInfo::exists(path);
    loaded.diskFull = read && full;
    loaded.readOnly = read && ((immutable && !full) || !writable(path) || !writable(folder_));
    return loaded;
}

StoreOutcome HistoryStore::withRenewal(const std::function<Step()>& work)
{
    // Another trainer may put the file aside between finding it damaged and taking the lock:
    // then the work is done again in the file it began. A new file found damaged again at once
    // is put aside again; the last renewal is what the pupil is told.
    std::optional<StoreOutcome> renewal;
    rescued_.clear();
    for (int round = 0; round < 4; ++round) {
        failure_ = StoreStatus::Done;
        const FileId before = fileIdOf(databasePath());
        const Step step = work();
        close();
        StoreOutcome outcome = renewal.value_or(StoreOutcome{});
        if (step == Step::Done)
            return outcome;
        if (step != Step::Damaged && step != Step::Foreign) {
            outcome.status = step == Step::Failed ? failure_ : StoreStatus::Unwritable;
            return outcome;
        }
        StoreOutcome renewed = renew(step, before);
        if (renewed.status == StoreStatus::Done)
            continue;
        if (renewed.status != StoreStatus::Renewed && renewed.status != StoreStatus::Replaced)
            return renewed;
        renewal = renewed;
    }
    return {StoreStatus::Locked, {}};
}

StoreOutcome HistoryStore::renew(Step found, const FileId& before)
{
    // A damaged file, or another program's, is kept for whoever wants it; the history begins
    // anew and never writes into it. The new history is made complete under a name of its own and
    // only then takes the name, so that whenever the process ends, the history is either the
    // damaged one, found damaged again at the next opening, or the complete new one. No writer
    // has either open meanwhile.
    if (!acquire(WriterLock::Mode::Exclusive))
        return {StoreStatus::Locked, {}};
    if (fileIdOf(databasePath()) != before) {
        lock_.release();
        return {};
    }
    tell(Renewal::Begun);
    removeUnfinishedRenewals();
    const QString path = databasePath();
    const auto giveUp = [this](const QString& building, StoreStatus status) {
        closeConnection();
        for (const QString& file : {building, building + QStringLiteral("-journal")})
            QFile::remove(file);
        lock_.release();
        return StoreOutcome{status, {}};
    };
    StoreOutcome outcome{found == Step::Damaged ? StoreStatus::Renewed : StoreStatus::Replaced, {}};
    if (found == Step::Damaged) {
        foldLogs();
        salvage_ = salvageHistory(path, connectionName_ + QStringLiteral("-salvage"));
        outcome.salvaged = static_cast<int>(salvage_->entries.size());
        outcome.unreadable = salvage_->unreadable;
        tell(Renewal::Salvaged);
    }
    const QString building = QStringLiteral("%1%2%3").arg(path, QLatin1String(buildingInfix)).arg(::getpid());
    failure_ = StoreStatus::Done;
    const Step built = build(building);
    closeConnection();
    if (built != Step::Done && salvage_) {
        for (SalvagedEntry& salvaged : salvage_->entries)
            rescued_.push_back(std::move(salvaged.entry));
    }
    salvage_.reset();
    if (built != Step::Done)
        return giveUp(building, built == Step::Failed ? failure_ : StoreStatus::Unwritable);
    tell(Renewal::Built);
    outcome.asidePath = keepAside(before);
    if (outcome.asidePath.isEmpty())
        return giveUp(building, StoreStatus::Unwritable);
    tell(Renewal::KeptAside);
    if (!setLogsAside(outcome.asidePath))
        return giveUp(building, StoreStatus::Unwritable);
    tell(Renewal::LogsSetAside);
    const QByteArray from = QFile::encodeName(building);
    const QByteArray to = QFile::encodeName(path);
    // Exchanged where the file system can, so the damaged file is never without a name of its
    // own; where it cannot, rename() puts the new one over the name just as atomically.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        ::unlink(from.constData());
    else if (::rename(from.constData(), to.constData()) != 0)
        return giveUp(building, StoreStatus::Unwritable);
    syncFolder(folder_);
    tell(Renewal::Placed);
    lock_.release();
    return outcome;
}

HistoryStore::Step HistoryStore::build(const QString& building)
{
    // A rollback journal while it is made: its log goes with it when it is done, where a
    // write-ahead log would stay behind under the wrong name.
    createPrivateFile(building);
    keepPrivate(building);
    QSqlDatabase database = QSqlDatabase::addDatabase(driverName(), connectionName_);
    open_ = true;
    database.setDatabaseName(building);
    if (!database.open())
        return fail(sqliteCode(database.lastError()));
    QSqlQuery query(database);
    for (const char* pragma : {"PRAGMA synchronous=FULL", "PRAGMA journal_mode=DELETE"}) {
        if (!query.exec(QLatin1String(pragma)))
            return fail(sqliteCode(query.lastError()));
    }
    query.finish();
    // The tables and everything the damaged history gave are one transaction.
    return inWriteTransaction([this](QSqlQuery& writing) { return createSchema(writing); });
}

void HistoryStore::foldLogs()
{
    // A log left beside the damaged file (a trainer that died while saving, a reader still open)
    // is finished into it as any opening would do, so the salvage reads the whole history and no
    // log of it is left to reach the new file.
    const QString path = databasePath();
    if (!QFileInfo::exists(path + QStringLiteral("-wal")) && !QFileInfo::exists(path + QStringLiteral("-journal")))
        return;
    const QString name = connectionName_ + QStringLiteral("-fold");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(driverName(), name);
        database.setDatabaseName(path);
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyWait_.count()));
        if (database.open()) {
            QSqlQuery query(database);
            query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            query.finish();
            query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            query.finish();
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString HistoryStore::keepAside(const FileId& damaged)
{
    const QString path = databasePath();
    const QDir folder(folder_);
    // A replacement that ended before the new history took the name has kept the file already.
    for (const QString& name : folder.entryList({fileName() + QStringLiteral(".defekt-*")}, QDir::Files | QDir::Hidden)) {
        const QString kept = folder.filePath(name);
        if (fileIdOf(kept) == damaged)
            return kept;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = QStringLiteral("%1.defekt-%2").arg(path, stamp);
    for (int number = 2; QFileInfo::exists(aside); ++number)
        aside = QStringLiteral("%1.defekt-%2-%3").arg(path, stamp).arg(number);
    return keepCopy(path, aside) ? aside : QString();
}

bool HistoryStore::setLogsAside(const QString& aside)
{
    // What is left of a log belongs to the damaged file: kept beside it, and gone from beside the
    // name before the new history takes it, as SQLite would otherwise play it into the new file.
    const QString path = databasePath();
    for (const char* suffix : logSuffixes) {
        const QString log = path + QLatin1String(suffix);
        if (!QFileInfo::exists(log))
            continue;
        if (std::strcmp(suffix, "-shm") != 0 && !QFileInfo::exists(aside + QLatin1String(suffix))
            && !keepCopy(log, aside + QLatin1String(suffix)))
            return false;
        if (::unlink(QFile::encodeName(log).constData()) != 0 && errno != ENOENT)
            return false;
    }
    return true;
}

void HistoryStore::removeUnfinishedRenewals()
{
    // A new history that never took the name, from a replacement that ended on the way; the
    // damaged file it was made from still bears the name and is replaced again now.
    const QDir folder(folder_);
    for (const QString& name : folder.entryList({fileName() + QLatin1String(buildingInfix) + QLatin1Char('*')},
                                                QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

void HistoryStore::tell(Renewal step) const
{
    if (observer_)
        observer_(step);
}

bool HistoryStore::acquire(WriterLock::Mode mode)
{
    // Only a replacement holds the lock alone; a writer asked to wait for one tells that it waits.
    if (renewalWait_ <= busyWait_)
        return lock_.acquire(lockPath(), mode, busyWait_);
    // Writers hold it shared only for a save: one that keeps the whole history longer replaces it.
    const auto first = mode == WriterLock::Mode::Shared ? std::chrono::milliseconds(0)
                                                        : std::min(busyWait_, std::chrono::milliseconds(100));
    if (lock_.acquire(lockPath(), mode, first))
        return true;
    tell(Renewal::WaitingForAnother);
    return lock_.acquire(lockPath(), mode, renewalWait_);
}

HistoryStore::Step HistoryStore::fail(int sqliteCode)
{
    switch (sqliteCode) {
    case sqliteCorrupt:
    case sqliteNotADatabase:
        return Step::Damaged;
    case sqliteBusy:
    case sqliteLocked:
        failure_ = StoreStatus::Locked;
        return Step::Failed;
    case sqliteReadOnly:
        failure_ = StoreStatus::ReadOnly;
        return Step::Failed;
    case sqliteFull:
        failure_ = StoreStatus::DiskFull;
        return Step::Failed;
    case sqliteIoError:
        failure_ = StoreStatus::DiskError;
        return Step::Failed;
    default:
        failure_ = StoreStatus::Unwritable;
        return Step::Failed;
    }
}

bool HistoryStore::stillNamed() const
{
    return fileIdOf(databasePath()) == opened_;
}

HistoryStore::Step HistoryStore::openForWriting()
{
    if (!QSqlDatabase::isDriverAvailable(driverName())) {
        failure_ = StoreStatus::NoDriver;
        return Step::Failed;
    }
    if (!makePrivateFolder(folder_))
        return fail(-1);
    // The lock before the file: while it is held, no one puts the file aside.
    if (!lock_.held() && !acquire(WriterLock::Mode::Shared)) {
        failure_ = StoreStatus::Locked;
        return Step::Failed;
    }
    // SQLite gives its logs the rights of the history file.
    const QString path = databasePath();
    createPrivateFile(path);
    keepPrivate(path);
    for (const char* suffix : logSuffixes)
        keepPrivate(path + QLatin1String(suffix));
    QSqlDatabase database = QSqlDatabase::addDatabase(driverName(), connectionName_);
    open_ = true;
    database.setDatabaseName(path);
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyWait_.count()));
    if (!database.open())
        return fail(sqliteCode(database.lastError()));
    // FULL syncs the log at every commit: an entry reported as added survives a power cut,
    // as the saved result does.
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        return fail(sqliteCode(query.lastError()));
    const Step prepared = prepareSchema();
    if (prepared != Step::Done)
        return prepared;
    return useJournal();
}

HistoryStore::Step HistoryStore::useJournal()
{
    // The journal is switched only once the file is known to be a history: the switch writes
    // into it. Leaving WAL, SQLite first copies the log into the file; a switch that another
    // connection holds up is tried again at the next opening.
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    const bool local = journalFor(folder_) == Journal::WriteAheadLog;
    if (!query.exec(local ? QStringLiteral("PRAGMA journal_mode=WAL") : QStringLiteral("PRAGMA journal_mode=DELETE"))) {
        const int code = sqliteCode(query.lastError());
        if (code != sqliteBusy && code != sqliteLocked)
            return fail(code);
    }
    query.finish();
    return Step::Done;
}

HistoryStore::Step HistoryStore::inWriteTransaction(const std::function<Step(QSqlQuery&)>& work)
{
    QSqlDatabase database = QSqlDatabase::database(connectionName_, false);
    QSqlQuery query(database);
    // With the write lock taken first, a trainer waits for the other one's save instead of
    // failing halfway through its own, and two never create the tables twice.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail(sqliteCode(query.lastError()));
    Step step = work(query);
    if (step == Step::Done && !query.exec(QStringLiteral("COMMIT")))
        step = fail(sqliteCode(query.lastError()));
    if (step != Step::Done)
        QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
    return step;
}

HistoryStore::Step HistoryStore::insert(std::span<const HistoryEntry> entries)
{
    return inWriteTransaction([this, entries](QSqlQuery& query) {
        // Checked again under the write lock, for a file renamed by hand or by an older trainer.
        if (!stillNamed())
            return Step::Moved;
        if (!query.prepare(entryInsertion()))
            return fail(sqliteCode(query.lastError()));
        // The entry waits for the school server from the start, in the same transaction.
        QSqlQuery queue(QSqlDatabase::database(connectionName_, false));
        if (!queue.prepare(QStringLiteral("INSERT INTO history_outbox (entry_id) VALUES (last_insert_rowid())")))
            return fail(sqliteCode(queue.lastError()));
        for (const HistoryEntry& entry : entries) {
            bindEntry(query, QUuid::createUuid(), entry);
            if (!query.exec())
                return fail(sqliteCode(query.lastError()));
            if (!queue.exec())
                return fail(sqliteCode(queue.lastError()));
        }
        query.finish();
        return Step::Done;
    });
}

HistoryStore::Step HistoryStore::read(std::vector<HistoryEntry>& entries, bool immutable)
{
    // A connection of its own, read-only and in a read transaction: it takes no write lock,
    // so a trainer saving meanwhile neither waits for it nor makes it wait, and it never
    // changes the file (an older layout is migrated by the next add, not here).
    const QString name = connectionName_ + QStringLiteral("-read");
    Step step = Step::Done;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(driverName(), name);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_READONLY").arg(busyWait_.count());
        if (immutable) {
            database.setDatabaseName(QUrl::fromLocalFile(databasePath()).toString(QUrl::FullyEncoded)
                                     + QStringLiteral("?immutable=1"));
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        } else {
            database.setDatabaseName(databasePath());
        }
        database.setConnectOptions(options);
        if (!database.open()) {
            step = fail(sqliteCode(database.lastError()));
        } else {
            {
                QSqlQuery query(database);
                int version = 0;
                if (!query.exec(QStringLiteral("BEGIN")))
                    step = fail(sqliteCode(query.lastError()));
                if (step == Step::Done)
                    step = checkLayout(query, version);
                if (step == Step::Done && version > 0)
                    step = select(query, version, entries);
            }
            QSqlQuery(database).exec(QStringLiteral("COMMIT"));
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return step;
}

HistoryStore::Step HistoryStore::select(QSqlQuery& query, int version, std::vector<HistoryEntry>& entries)
{
    query.setForwardOnly(true);
    const bool withPercentage = version >= 2;
    if (!query.exec(QStringLiteral("SELECT %1 FROM history_entry ORDER BY id").arg(entryColumnsOfLayout(withPercentage))))
        return fail(sqliteCode(query.lastError()));
    while (query.next())
        entries.push_back(entryFromLayout(query, 0, withPercentage));
    if (query.lastError().isValid())
        return fail(sqliteCode(query.lastError()));
    return Step::Done;
}

void HistoryStore::closeConnection()
{
    if (open_) {
        QSqlDatabase::database(connectionName_, false).close();
        QSqlDatabase::removeDatabase(connectionName_);
        open_ = false;
    }
}

void HistoryStore::close()
{
    closeConnection();
    // Only with the connection closed: its close may still write into the file and its log.
    lock_.release();
}

} // namespace quimbel::history
