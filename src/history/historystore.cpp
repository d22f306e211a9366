#include "historystore.h"

#include "grade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>

namespace quimbel::history {
namespace {

// SQLite's primary result codes that decide what the pupil is told.
constexpr int sqliteBusy = 5;
constexpr int sqliteLocked = 6;
constexpr int sqliteCorrupt = 11;
constexpr int sqliteNotADatabase = 26;

constexpr int kinds = scoreboard::exerciseKindCount;

std::atomic<int> connectionCount{0};

int sqliteCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

QString countColumns()
{
    QStringList columns;
    for (int kind = 1; kind <= kinds; ++kind)
        columns << QStringLiteral("right_%1").arg(kind) << QStringLiteral("wrong_%1").arg(kind);
    return columns.join(QStringLiteral(", "));
}

// The columns of an entry in the order every query names them.
QString entryColumns()
{
    return QStringLiteral("saved_at, %1, total, percentage, grade").arg(countColumns());
}

QString countColumnDefinitions()
{
    QStringList definitions;
    for (int kind = 1; kind <= kinds; ++kind) {
        definitions << QStringLiteral("right_%1 INTEGER NOT NULL").arg(kind)
                    << QStringLiteral("wrong_%1 INTEGER NOT NULL").arg(kind);
    }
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
    return withRenewal([this, entries] {
        const Step opened = openAndPrepare();
        return opened == Step::Done ? insert(entries) : opened;
    });
}

LoadedHistory HistoryStore::load()
{
    LoadedHistory loaded;
    loaded.outcome = withRenewal([this, &loaded] {
        loaded.entries.clear();
        const Step opened = openAndPrepare();
        return opened == Step::Done ? select(loaded.entries) : opened;
    });
    return loaded;
}

StoreOutcome HistoryStore::withRenewal(const std::function<Step()>& work)
{
    failure_ = StoreStatus::Done;
    Step step = work();
    if (step == Step::Damaged) {
        // A damaged file is kept for whoever wants to rescue it; the history begins anew.
        close();
        const QString aside = putAside();
        if (aside.isEmpty())
            return {StoreStatus::Unwritable, {}};
        step = work();
        if (step == Step::Done)
            return {StoreStatus::Renewed, aside};
        close();
        return {step == Step::Damaged ? StoreStatus::Unwritable : failure_, aside};
    }
    if (step == Step::Failed) {
        close();
        return {failure_, {}};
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
    default:
        failure_ = StoreStatus::Unwritable;
        return Step::Failed;
    }
}

HistoryStore::Step HistoryStore::openAndPrepare()
{
    if (open_)
        return Step::Done;
    if (!QDir().mkpath(folder_))
        return fail(-1);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    open_ = true;
    database.setDatabaseName(databasePath());
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyWait_.count()));
    if (!database.open())
        return fail(sqliteCode(database.lastError()));
    // The write-ahead log lets a save commit without waiting for the disk, and readers
    // never block the other trainer's save.
    QSqlQuery query(database);
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
        if (!query.exec(QString::fromLatin1(pragma)))
            return fail(sqliteCode(query.lastError()));
    }
    return prepareSchema();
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

HistoryStore::Step HistoryStore::prepareSchema()
{
    return inWriteTransaction([this](QSqlQuery& query) {
        if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return fail(sqliteCode(query.lastError()));
        query.finish();
        if (!QSqlDatabase::database(connectionName_, false).tables().contains(QStringLiteral("history_schema"))) {
            const QStringList creation{
                QStringLiteral("CREATE TABLE history_schema (version INTEGER NOT NULL)"),
                QStringLiteral("INSERT INTO history_schema (version) VALUES (%1)").arg(schemaVersion),
                QStringLiteral("CREATE TABLE history_entry (id INTEGER PRIMARY KEY, saved_at TEXT NOT NULL, %1, "
                               "total INTEGER NOT NULL, percentage DOUBLE PRECISION NOT NULL, grade TEXT NOT NULL)")
                    .arg(countColumnDefinitions()),
            };
            for (const QString& statement : creation) {
                if (!query.exec(statement))
                    return fail(sqliteCode(query.lastError()));
            }
            return Step::Done;
        }
        if (!query.exec(QStringLiteral("SELECT version FROM history_schema")))
            return fail(sqliteCode(query.lastError()));
        const int version = query.next() ? query.value(0).toInt() : 0;
        query.finish();
        if (version > schemaVersion) {
            failure_ = StoreStatus::Newer;
            return Step::Failed;
        }
        if (version < 1)
            return Step::Damaged;
        return version == 1 ? migrateFromVersion1() : Step::Done;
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
    for (int kind = 1; kind <= kinds; ++kind)
        wrongColumns << QStringLiteral("wrong_%1").arg(kind);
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
    if (!query.exec(QStringLiteral("UPDATE history_schema SET version = %1").arg(schemaVersion)))
        return fail(sqliteCode(query.lastError()));
    return Step::Done;
}

HistoryStore::Step HistoryStore::insert(std::span<const HistoryEntry> entries)
{
    return inWriteTransaction([this, entries](QSqlQuery& query) {
        QStringList placeholders;
        for (int column = 0; column < 4 + 2 * kinds; ++column)
            placeholders << QStringLiteral("?");
        if (!query.prepare(QStringLiteral("INSERT INTO history_entry (%1) VALUES (%2)")
                               .arg(entryColumns(), placeholders.join(QStringLiteral(", ")))))
            return fail(sqliteCode(query.lastError()));
        for (const HistoryEntry& entry : entries) {
            int column = 0;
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
        }
        query.finish();
        return Step::Done;
    });
}

HistoryStore::Step HistoryStore::select(std::vector<HistoryEntry>& entries)
{
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM history_entry ORDER BY id").arg(entryColumns())))
        return fail(sqliteCode(query.lastError()));
    while (query.next()) {
        HistoryEntry entry;
        int column = 0;
        entry.savedAt = QDateTime::fromString(query.value(column++).toString(), Qt::ISODateWithMs);
        for (int kind = 0; kind < kinds; ++kind) {
            entry.result.right[kind] = query.value(column++).toInt();
            entry.result.wrong[kind] = query.value(column++).toInt();
        }
        entry.result.total = query.value(column++).toInt();
        entry.result.percentage = query.value(column++).toDouble();
        entry.result.grade = query.value(column++).toString();
        entries.push_back(std::move(entry));
    }
    if (query.lastError().isValid())
        return fail(sqliteCode(query.lastError()));
    return Step::Done;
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
