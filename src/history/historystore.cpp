// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historystore.h"

#include "grade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QVariant>

#include <QUrl>

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

namespace quimbel::history {
namespace {

// SQLite's primary result codes that decide what the pupil is told.
constexpr int sqliteBusy = 5;
constexpr int sqliteLocked = 6;
constexpr int sqliteReadOnly = 8;
constexpr int sqliteIoError = 10;
constexpr int sqliteCorrupt = 11;
constexpr int sqliteFull = 13;
constexpr int sqliteNotADatabase = 26;

const QString driverName = QStringLiteral("QSQLITE");

// Below this many free bytes a failed write is put down to a full disk: a save needs the
// log's and its index's pages, a few dozen KiB.
constexpr qint64 nearlyFull = 1024 * 1024;

constexpr int kinds = scoreboard::exerciseKindCount;

std::atomic<int> connectionCount{0};

int sqliteCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

// The count columns in their order: right_1, wrong_1, right_2 ... a pair per exercise kind.
const QStringList& countColumnNames()
{
    static const QStringList names = [] {
        QStringList columns;
        for (int kind = 1; kind <= kinds; ++kind)
            columns << QStringLiteral("right_%1").arg(kind) << QStringLiteral("wrong_%1").arg(kind);
        return columns;
    }();
    return names;
}

QString countColumns()
{
    return countColumnNames().join(QStringLiteral(", "));
}

// The columns of an entry in the order every query names them.
QStringList entryColumnNames()
{
    return QStringList{QStringLiteral("saved_at")} + countColumnNames()
           + QStringList{QStringLiteral("total"), QStringLiteral("percentage"), QStringLiteral("grade")};
}

QString entryColumns()
{
    return entryColumnNames().join(QStringLiteral(", "));
}

// The columns of history_entry as the layout of `version` makes them, in their order.
QStringList layoutColumns(int version)
{
    QStringList columns = QStringList{QStringLiteral("id"), QStringLiteral("saved_at")} + countColumnNames();
    columns << QStringLiteral("total");
    if (version >= 2)
        columns << QStringLiteral("percentage");
    columns << QStringLiteral("grade");
    if (version >= 3)
        columns << QStringLiteral("uuid");
    return columns;
}

const QStringList outboxColumns{QStringLiteral("entry_id"), QStringLiteral("attempts"), QStringLiteral("parked_reason")};

const QString outboxCreation = QStringLiteral(
    "CREATE TABLE history_outbox (entry_id INTEGER PRIMARY KEY REFERENCES history_entry (id), "
    "attempts INTEGER NOT NULL DEFAULT 0, parked_reason TEXT)");
// Made by the migration too, where the column cannot be declared unique.
const QString uuidIndexCreation = QStringLiteral("CREATE UNIQUE INDEX history_entry_uuid ON history_entry (uuid)");

QStringList columnsOf(QSqlQuery& query, const QString& table, bool& read)
{
    QStringList columns;
    read = query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (read && query.next())
        columns << query.value(1).toString();
    query.finish();
    columns.sort();
    return columns;
}

// An entry from the query's current row, its columns in the order entryColumns() names them.
HistoryEntry entryFrom(const QSqlQuery& query, int column)
{
    HistoryEntry entry;
    entry.savedAt = QDateTime::fromString(query.value(column++).toString(), Qt::ISODateWithMs);
    for (int kind = 0; kind < kinds; ++kind) {
        entry.result.right[kind] = query.value(column++).toInt();
        entry.result.wrong[kind] = query.value(column++).toInt();
    }
    entry.result.total = query.value(column++).toInt();
    entry.result.percentage = query.value(column++).toDouble();
    entry.result.grade = query.value(column++).toString();
    return entry;
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

bool writable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

QString countColumnDefinitions()
{
    QStringList definitions;
    for (const QString& column : countColumnNames())
        definitions << column + QStringLiteral(" INTEGER NOT NULL");
    return definitions.join(QStringLiteral(", "));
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

StoreOutcome HistoryStore::add(std::span<const HistoryEntry> entries)
{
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
    // SQLite tells a denied file or folder, and a full disk, in many ways (a log or index
    // that cannot be made, a busy or failed write); the file system says which it is.
    const StoreStatus status = outcome.status;
    if (status == StoreStatus::Locked || status == StoreStatus::Unwritable || status == StoreStatus::DiskError
        || status == StoreStatus::DiskFull || status == StoreStatus::ReadOnly) {
        const QString path = databasePath();
        if (QFileInfo::exists(path) && !writable(path))
            outcome.status = StoreStatus::ReadOnly;
        else if (!writable(folder_))
            outcome.status = StoreStatus::Unwritable;
        else if (status != StoreStatus::Locked && QStorageInfo(folder_).bytesAvailable() < nearlyFull)
            outcome.status = StoreStatus::DiskFull;
    }
    return outcome;
}

LoadedHistory HistoryStore::load()
{
    LoadedHistory loaded;
    if (!QSqlDatabase::isDriverAvailable(driverName)) {
        loaded.outcome.status = StoreStatus::NoDriver;
        return loaded;
    }
    bool immutable = false;
    loaded.outcome = withRenewal([this, &loaded, &immutable] {
        loaded.entries.clear();
        if (!QFileInfo::exists(databasePath()))
            return Step::Done;
        Step step = read(loaded.entries, false);
        // WAL needs its index file beside the history; where none can be made and no log is
        // left, nothing can write the file either, and it is read as it lies.
        if (step == Step::Failed && failure_ != StoreStatus::Locked && failure_ != StoreStatus::Newer
            && !writable(folder_) && !QFileInfo::exists(databasePath() + QStringLiteral("-wal"))) {
            loaded.entries.clear();
            failure_ = StoreStatus::Done;
            immutable = true;
            step = read(loaded.entries, true);
        }
        return step;
    });
    const QString path = databasePath();
    loaded.readOnly = loaded.outcome.status == StoreStatus::Done && QFileInfo::exists(path)
                      && (immutable || !writable(path) || !writable(folder_));
    return loaded;
}

StoreOutcome HistoryStore::withRenewal(const std::function<Step()>& work)
{
    failure_ = StoreStatus::Done;
    Step step = work();
    if (step == Step::Damaged || step == Step::Foreign) {
        // A damaged file, or another program's, is kept for whoever wants it; the history
        // begins anew and never writes into it.
        const StoreStatus renewal = step == Step::Damaged ? StoreStatus::Renewed : StoreStatus::Replaced;
        close();
        const QString aside = putAside();
        if (aside.isEmpty())
            return {StoreStatus::Unwritable, {}};
        failure_ = StoreStatus::Done;
        step = work();
        if (step == Step::Done)
            return {renewal, aside};
        close();
        return {step == Step::Failed ? failure_ : StoreStatus::Unwritable, aside};
    }
    if (step != Step::Done) {
        close();
        return {step == Step::Failed ? failure_ : StoreStatus::Unwritable, {}};
    }
    return {};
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
    struct stat named {};
    return ::stat(QFile::encodeName(databasePath()).constData(), &named) == 0 && named.st_dev == device_
           && named.st_ino == inode_;
}

HistoryStore::Step HistoryStore::openForWriting()
{
    if (open_ && !stillNamed())
        close();
    if (open_)
        return Step::Done;
    if (!QSqlDatabase::isDriverAvailable(driverName)) {
        failure_ = StoreStatus::NoDriver;
        return Step::Failed;
    }
    if (!QDir().mkpath(folder_))
        return fail(-1);
    QSqlDatabase database = QSqlDatabase::addDatabase(driverName, connectionName_);
    open_ = true;
    database.setDatabaseName(databasePath());
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyWait_.count()));
    if (!database.open())
        return fail(sqliteCode(database.lastError()));
    // FULL syncs the log at every commit: an entry reported as added survives a power cut,
    // as the saved result does. The write-ahead log, in which readers never block a save,
    // is switched on only once the file is known to be a history: the switch writes into it.
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        return fail(sqliteCode(query.lastError()));
    const Step prepared = prepareSchema();
    if (prepared != Step::Done)
        return prepared;
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return fail(sqliteCode(query.lastError()));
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

HistoryStore::Step HistoryStore::checkLayout(QSqlQuery& query, int& version)
{
    version = 0;
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return fail(sqliteCode(query.lastError()));
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    query.finish();
    if (!tables.contains(QStringLiteral("history_schema")))
        return tables.isEmpty() ? Step::Done : Step::Foreign;
    if (!query.exec(QStringLiteral("SELECT version FROM history_schema")))
        return fail(sqliteCode(query.lastError()));
    version = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    if (version > schemaVersion) {
        failure_ = StoreStatus::Newer;
        return Step::Failed;
    }
    if (version < 1)
        return Step::Damaged;
    // A migrated history has its percentage last: the names count, not their order.
    bool read = false;
    const QStringList columns = columnsOf(query, QStringLiteral("history_entry"), read);
    if (!read)
        return fail(sqliteCode(query.lastError()));
    QStringList expected = layoutColumns(version);
    expected.sort();
    if (columns != expected)
        return Step::Foreign;
    if (version < 3)
        return Step::Done;
    QStringList expectedOutbox = outboxColumns;
    expectedOutbox.sort();
    const QStringList outbox = columnsOf(query, QStringLiteral("history_outbox"), read);
    if (!read)
        return fail(sqliteCode(query.lastError()));
    return outbox == expectedOutbox ? Step::Done : Step::Foreign;
}

HistoryStore::Step HistoryStore::prepareSchema()
{
    return inWriteTransaction([this](QSqlQuery& query) {
        int version = 0;
        const Step checked = checkLayout(query, version);
        if (checked != Step::Done)
            return checked;
        struct stat opened {};
        if (::stat(QFile::encodeName(databasePath()).constData(), &opened) != 0)
            return Step::Moved;
        device_ = opened.st_dev;
        inode_ = opened.st_ino;
        if (version == 0) {
            const QStringList creation{
                QStringLiteral("CREATE TABLE history_schema (version INTEGER NOT NULL)"),
                QStringLiteral("INSERT INTO history_schema (version) VALUES (%1)").arg(schemaVersion),
                QStringLiteral("CREATE TABLE history_entry (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL, "
                               "saved_at TEXT NOT NULL, %1, total INTEGER NOT NULL, "
                               "percentage DOUBLE PRECISION NOT NULL, grade TEXT NOT NULL)")
                    .arg(countColumnDefinitions()),
                uuidIndexCreation,
                outboxCreation,
            };
            for (const QString& statement : creation) {
                if (!query.exec(statement))
                    return fail(sqliteCode(query.lastError()));
            }
            return Step::Done;
        }
        if (version == schemaVersion)
            return Step::Done;
        Step step = version == 1 ? migrateFromVersion1() : Step::Done;
        if (step == Step::Done)
            step = migrateFromVersion2();
        if (step == Step::Done && !query.exec(QStringLiteral("UPDATE history_schema SET version = %1").arg(schemaVersion)))
            step = fail(sqliteCode(query.lastError()));
        return step;
    });
}

HistoryStore::Step HistoryStore::migrateFromVersion1()
{
    // Version 1 kept no percentage: it is computed from the stored counts as the grade was.
    QSqlDatabase database = QSqlDatabase::database(connectionName_, false);
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("ALTER TABLE history_entry ADD COLUMN percentage DOUBLE PRECISION NOT NULL DEFAULT 0")))
        return fail(sqliteCode(query.lastError()));
    QStringList wrongColumns;
    for (const QString& column : countColumnNames())
        if (column.startsWith(QLatin1String("wrong_")))
            wrongColumns << column;
    if (!query.exec(QStringLiteral("SELECT id, total, %1 FROM history_entry").arg(wrongColumns.join(QStringLiteral(", ")))))
        return fail(sqliteCode(query.lastError()));
    std::vector<std::pair<qint64, double>> percentages;
    while (query.next()) {
        const qint32 total = query.value(1).toInt();
        std::array<qint32, kinds> wrong{};
        for (int kind = 0; kind < kinds; ++kind)
            wrong[kind] = query.value(2 + kind).toInt();
        const double percentage = scoreboard::scorePercentage(total, scoreboard::answerCount(total, wrong));
        percentages.emplace_back(query.value(0).toLongLong(), percentage);
    }
    query.finish();
    QSqlQuery update(database);
    if (!update.prepare(QStringLiteral("UPDATE history_entry SET percentage = ? WHERE id = ?")))
        return fail(sqliteCode(update.lastError()));
    for (const auto& [id, percentage] : percentages) {
        update.bindValue(0, percentage);
        update.bindValue(1, id);
        if (!update.exec())
            return fail(sqliteCode(update.lastError()));
    }
    return Step::Done;
}

HistoryStore::Step HistoryStore::migrateFromVersion2()
{
    // Every entry kept so far gets its id and waits for the school server, as a new one does:
    // a server configured later receives the whole history.
    QSqlDatabase database = QSqlDatabase::database(connectionName_, false);
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("ALTER TABLE history_entry ADD COLUMN uuid TEXT")))
        return fail(sqliteCode(query.lastError()));
    if (!query.exec(QStringLiteral("SELECT id FROM history_entry")))
        return fail(sqliteCode(query.lastError()));
    std::vector<qint64> ids;
    while (query.next())
        ids.push_back(query.value(0).toLongLong());
    query.finish();
    QSqlQuery update(database);
    if (!update.prepare(QStringLiteral("UPDATE history_entry SET uuid = ? WHERE id = ?")))
        return fail(sqliteCode(update.lastError()));
    for (const qint64 id : ids) {
        update.bindValue(0, uuidText(QUuid::createUuid()));
        update.bindValue(1, id);
        if (!update.exec())
            return fail(sqliteCode(update.lastError()));
    }
    for (const QString& statement : {uuidIndexCreation, outboxCreation,
                                     QStringLiteral("INSERT INTO history_outbox (entry_id) SELECT id FROM history_entry")}) {
        if (!query.exec(statement))
            return fail(sqliteCode(query.lastError()));
    }
    return Step::Done;
}

HistoryStore::Step HistoryStore::insert(std::span<const HistoryEntry> entries)
{
    return inWriteTransaction([this, entries](QSqlQuery& query) {
        // Checked again under the write lock: whoever puts the history aside renames it
        // before it begins the new one, so the name has changed by now if at all.
        if (!stillNamed())
            return Step::Moved;
        const QStringList placeholders(entryColumnNames().size() + 1, QStringLiteral("?"));
        if (!query.prepare(QStringLiteral("INSERT INTO history_entry (uuid, %1) VALUES (%2)")
                               .arg(entryColumns(), placeholders.join(QStringLiteral(", ")))))
            return fail(sqliteCode(query.lastError()));
        // The entry waits for the school server from the start, in the same transaction.
        QSqlQuery queue(QSqlDatabase::database(connectionName_, false));
        if (!queue.prepare(QStringLiteral("INSERT INTO history_outbox (entry_id) VALUES (last_insert_rowid())")))
            return fail(sqliteCode(queue.lastError()));
        for (const HistoryEntry& entry : entries) {
            int column = 0;
            query.bindValue(column++, uuidText(QUuid::createUuid()));
            query.bindValue(column++, entry.savedAt.toUTC().toString(Qt::ISODateWithMs));
            for (int kind = 0; kind < kinds; ++kind) {
                query.bindValue(column++, entry.result.right[kind]);
                query.bindValue(column++, entry.result.wrong[kind]);
            }
            query.bindValue(column++, entry.result.total);
            query.bindValue(column++, entry.result.percentage);
            query.bindValue(column++, entry.result.grade);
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
        QSqlDatabase database = QSqlDatabase::addDatabase(driverName, name);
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
    const QString columns = version >= 2 ? entryColumns()
                                         : QStringLiteral("saved_at, %1, total, 0, grade").arg(countColumns());
    if (!query.exec(QStringLiteral("SELECT %1 FROM history_entry ORDER BY id").arg(columns)))
        return fail(sqliteCode(query.lastError()));
    while (query.next()) {
        HistoryEntry entry = entryFrom(query, 0);
        // Version 1 kept no percentage: computed here as the migration will store it.
        if (version < 2) {
            entry.result.percentage = scoreboard::scorePercentage(
                entry.result.total, scoreboard::answerCount(entry.result.total, entry.result.wrong));
        }
        entries.push_back(std::move(entry));
    }
    if (query.lastError().isValid())
        return fail(sqliteCode(query.lastError()));
    return Step::Done;
}

StoreStatus HistoryStore::inOutbox(const std::function<Step(QSqlQuery&)>& work)
{
    failure_ = StoreStatus::Done;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (open_ && !stillNamed())
            close();
        if (!open_ && !QFileInfo::exists(databasePath()))
            return StoreStatus::Done;
        Step step = openForWriting();
        // Checked under the write lock, as for an entry: never the outbox of a file put aside.
        if (step == Step::Done)
            step = inWriteTransaction([this, &work](QSqlQuery& query) { return stillNamed() ? work(query) : Step::Moved; });
        if (step == Step::Done)
            return StoreStatus::Done;
        close();
        // A damaged or foreign file is left for the next add to put aside and tell the pupil.
        if (step != Step::Moved)
            return step == Step::Failed ? failure_ : StoreStatus::Unwritable;
    }
    return StoreStatus::Locked;
}

OutboxBatch HistoryStore::outboxBatch(int limit)
{
    OutboxBatch batch;
    batch.status = inOutbox([this, limit, &batch](QSqlQuery& query) {
        batch.entries.clear();
        const QString oldest = QStringLiteral(
            "SELECT entry_id FROM history_outbox WHERE parked_reason IS NULL ORDER BY entry_id LIMIT %1").arg(limit);
        if (!query.exec(QStringLiteral("UPDATE history_outbox SET attempts = attempts + 1 WHERE entry_id IN (%1)").arg(oldest)))
            return fail(sqliteCode(query.lastError()));
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT uuid, %1 FROM history_entry WHERE id IN (%2) ORDER BY id")
                            .arg(entryColumns(), oldest)))
            return fail(sqliteCode(query.lastError()));
        while (query.next())
            batch.entries.push_back({QUuid::fromString(query.value(0).toString()), entryFrom(query, 1)});
        if (query.lastError().isValid())
            return fail(sqliteCode(query.lastError()));
        query.finish();
        return Step::Done;
    });
    if (batch.status != StoreStatus::Done)
        batch.entries.clear();
    return batch;
}

StoreStatus HistoryStore::removeFromOutbox(std::span<const QUuid> ids)
{
    return inOutbox([this, ids](QSqlQuery& query) {
        if (!query.prepare(QStringLiteral(
                "DELETE FROM history_outbox WHERE entry_id = (SELECT id FROM history_entry WHERE uuid = ?)")))
            return fail(sqliteCode(query.lastError()));
        for (const QUuid& id : ids) {
            query.bindValue(0, uuidText(id));
            if (!query.exec())
                return fail(sqliteCode(query.lastError()));
        }
        return Step::Done;
    });
}

StoreStatus HistoryStore::parkInOutbox(const QUuid& id, const QString& reason)
{
    return inOutbox([this, &id, &reason](QSqlQuery& query) {
        // Never NULL, which would mean waiting.
        if (!query.prepare(QStringLiteral("UPDATE history_outbox SET parked_reason = coalesce(?, '') "
                                          "WHERE entry_id = (SELECT id FROM history_entry WHERE uuid = ?)")))
            return fail(sqliteCode(query.lastError()));
        query.bindValue(0, reason);
        query.bindValue(1, uuidText(id));
        return query.exec() ? Step::Done : fail(sqliteCode(query.lastError()));
    });
}

OutboxCounts HistoryStore::outboxCounts()
{
    OutboxCounts counts;
    counts.status = inOutbox([this, &counts](QSqlQuery& query) {
        if (!query.exec(QStringLiteral("SELECT count(*) - count(parked_reason), count(parked_reason) FROM history_outbox"))
            || !query.next())
            return fail(sqliteCode(query.lastError()));
        counts.waiting = query.value(0).toInt();
        counts.parked = query.value(1).toInt();
        query.finish();
        return Step::Done;
    });
    return counts;
}

void HistoryStore::close()
{
    if (!open_)
        return;
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
    open_ = false;
}

QString HistoryStore::putAside()
{
    const QString path = databasePath();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = QStringLiteral("%1.defekt-%2").arg(path, stamp);
    for (int number = 2; QFileInfo::exists(aside); ++number)
        aside = QStringLiteral("%1.defekt-%2-%3").arg(path, stamp).arg(number);
    if (!QFile::rename(path, aside))
        return {};
    // A log left beside the damaged file belongs to it, not to the new history.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
    }
    return aside;
}

} // namespace quimbel::history
