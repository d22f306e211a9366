// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The history's layout: checked at every opening, made for a new history (with what a damaged one
// it replaces still gives), and migrated from the older versions.
#include "historystore.h"

#include "grade.h"
#include "historytables.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <array>

namespace quimbel::history {

using namespace tables;

// Read-only, so both read() and prepareSchema() can call it. Done with version 0 means a database
// without tables: read() then returns no entries and prepareSchema() creates the tables. Damaged
// and Foreign make withRenewal() put the file aside, whereas Failed leaves it where it is.
HistoryStore::Step HistoryStore::checkLayout(QSqlQuery& query, int& version)
{
    version = 0;
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return fail(sqliteCode(query.lastError()));
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    query.finish();
    // Tables without history_schema belong to something else and must not be written into; no
    // tables at all is a fresh, empty file.
    if (!tables.contains(QStringLiteral("history_schema")))
        return tables.isEmpty() ? Step::Done : Step::Foreign;
    if (!query.exec(QStringLiteral("SELECT version FROM history_schema")))
        return fail(sqliteCode(query.lastError()));
    // A history_schema without a row gives 0, which ends as Damaged below, not as a new file: its
    // tables exist, so createSchema() could not run on it.
    version = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    // Failed rather than Foreign, so that a later version's history is not put aside.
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
    // The expected names depend on the version found, so a history not yet migrated passes too.
    // Both lists must be sorted for the comparison to hold.
    QStringList expected = layoutColumns(version);
    expected.sort();
    if (columns != expected)
        return Step::Foreign;
    // The outbox table came with version 3; asking for it earlier would reject sound histories of
    // versions 1 and 2.
    if (version < 3)
        return Step::Done;
    QStringList expectedOutbox = outboxColumns();
    expectedOutbox.sort();
    const QStringList outbox = columnsOf(query, QStringLiteral("history_outbox"), read);
    if (!read)
        return fail(sqliteCode(query.lastError()));
    return outbox == expectedOutbox ? Step::Done : Step::Foreign;
}

// Check, creation and migration share one write transaction: a step that does not end in Done
// rolls everything back, and the file keeps its former layout and version.
HistoryStore::Step HistoryStore::prepareSchema()
{
    return inWriteTransaction([this](QSqlQuery& query) {
        int version = 0;
        const Step checked = checkLayout(query, version);
        if (checked != Step::Done)
            return checked;
        // Remembered for stillNamed(), with which insert() checks that the path still leads to
        // this file. If the name is already gone, Moved makes add() close and open again.
        opened_ = fileIdOf(databasePath());
        if (!opened_.exists)
            return Step::Moved;
        if (version == 0)
            return createSchema(query);
        if (version == schemaVersion)
            return Step::Done;
        // The migrations run in sequence: version 1 goes through both, version 2 only through the
        // second. A new layout needs its own step here, and the steps before it must still run.
        Step step = version == 1 ? migrateFromVersion1() : Step::Done;
        if (step == Step::Done)
            step = migrateFromVersion2();
        if (step == Step::Done && !query.exec(QStringLiteral("UPDATE history_schema SET version = %1").arg(schemaVersion)))
            step = fail(sqliteCode(query.lastError()));
        return step;
    });
}

// Expects a database without tables. It writes the current layout and version at once, so a new
// history passes through no migration.
HistoryStore::Step HistoryStore::createSchema(QSqlQuery& query)
{
    // The order counts: the version row and the index each need their table first.
    const QStringList creation{
        QStringLiteral("CREATE TABLE history_schema (version INTEGER NOT NULL)"),
        QStringLiteral("INSERT INTO history_schema (version) VALUES (%1)").arg(schemaVersion),
        QStringLiteral("CREATE TABLE history_entry (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL, "
                       "saved_at TEXT NOT NULL, %1, total INTEGER NOT NULL, "
                       "percentage DOUBLE PRECISION NOT NULL, grade TEXT NOT NULL)")
            .arg(countColumnDefinitions()),
        uuidIndexCreation(),
        outboxCreation(),
    };
    for (const QString& statement : creation) {
        if (!query.exec(statement))
            return fail(sqliteCode(query.lastError()));
    }
    // Made in the same transaction as the tables: the new history never exists without what the
    // damaged one still gave, and it is taken over once.
    return salvage_ ? writeSalvage(query) : Step::Done;
}

// Runs inside the transaction of prepareSchema(), so one failed row undoes the new tables as well.
// Entries go in by the order of the damaged file, which keeps their order by id.
HistoryStore::Step HistoryStore::writeSalvage(QSqlQuery& query)
{
    QSqlDatabase database = QSqlDatabase::database(connectionName_, false);
    if (!query.prepare(entryInsertion()))
        return fail(sqliteCode(query.lastError()));
    // A second query on the same connection: last_insert_rowid() is kept per connection and names
    // the entry just inserted, so each outbox row must directly follow its entry.
    QSqlQuery queue(database);
    if (!queue.prepare(QStringLiteral(
            "INSERT INTO history_outbox (entry_id, attempts, parked_reason) VALUES (last_insert_rowid(), ?, ?)")))
        return fail(sqliteCode(queue.lastError()));
    // With the ids A, A and null, the first entry keeps A and the other two get new ids.
    QSet<QUuid> taken;
    for (const SalvagedEntry& salvaged : salvage_->entries) {
        // An id read twice from a damaged file is the entry's once.
        const QUuid id = salvaged.id.isNull() || taken.contains(salvaged.id) ? QUuid::createUuid() : salvaged.id;
        taken.insert(id);
        bindEntry(query, id, salvaged.entry);
        if (!query.exec())
            return fail(sqliteCode(query.lastError()));
        if (!salvaged.inOutbox)
            continue;
        queue.bindValue(0, salvaged.attempts);
        // An entry without a parkedReason gets NULL in the column, not a text.
        queue.bindValue(1, salvaged.parkedReason ? QVariant(*salvaged.parkedReason) : QVariant(QMetaType(QMetaType::QString)));
        if (!queue.exec())
            return fail(sqliteCode(queue.lastError()));
    }
    query.finish();
    // Earlier losses keep their own rows: with 3 and 4 from before and 2 now, the table gets 3, 4
    // and 2. An uncounted loss is -1, not 0, and so is added too.
    std::vector<int> losses = salvage_->earlierUnreadable;
    if (salvage_->unreadable != 0)
        losses.push_back(salvage_->unreadable);
    // Without losses there is no history_loss table, so whoever reads it must cope with its
    // absence; checkLayout() does not ask for it.
    if (losses.empty())
        return Step::Done;
    // What was lost stays told, in the new history and in any that follows it.
    if (!query.exec(QStringLiteral("CREATE TABLE history_loss (unreadable INTEGER)"))
        || !query.prepare(QStringLiteral("INSERT INTO history_loss (unreadable) VALUES (?)")))
        return fail(sqliteCode(query.lastError()));
    for (const int loss : losses) {
        // An unknown number is stored as NULL, so that -1 never stands among the counts.
        query.bindValue(0, loss == uncountedEntries ? QVariant(QMetaType(QMetaType::Int)) : QVariant(loss));
        if (!query.exec())
            return fail(sqliteCode(query.lastError()));
    }
    return Step::Done;
}

HistoryStore::Step HistoryStore::migrateFromVersion1()
{
    // Version 1 kept no percentage: it is computed from the stored counts as the grade was.
    QSqlDatabase database = QSqlDatabase::database(connectionName_, false);
    // The same connection as the caller's query, hence still inside its transaction.
    QSqlQuery query(database);
    // SQLite adds a NOT NULL column only with a default that is not null; the 0 stands until the
    // updates below.
    if (!query.exec(QStringLiteral("ALTER TABLE history_entry ADD COLUMN percentage DOUBLE PRECISION NOT NULL DEFAULT 0")))
        return fail(sqliteCode(query.lastError()));
    QStringList wrongColumns;
    for (const QString& column : countColumnNames())
        if (column.startsWith(QLatin1String("wrong_")))
            wrongColumns << column;
    if (!query.exec(QStringLiteral("SELECT id, total, %1 FROM history_entry").arg(wrongColumns.join(QStringLiteral(", ")))))
        return fail(sqliteCode(query.lastError()));
    // Collected first, so that no row is updated while the SELECT still walks the table.
    std::vector<std::pair<qint64, double>> percentages;
    while (query.next()) {
        const qint32 total = query.value(1).toInt();
        std::array<qint32, kinds> wrong{};
        // Columns 0 and 1 are id and total, so kind 1 is read from column 3. This relies on
        // countColumnNames() giving the wrong_ columns in the order of the kinds.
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
    // Nullable, unlike in createSchema(), since no single default could serve as an id.
    // checkLayout() compares only column names, so both forms pass.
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
    // One update per row, because each entry needs an id of its own, made here and not in SQL.
    for (const qint64 id : ids) {
        update.bindValue(0, uuidText(QUuid::createUuid()));
        update.bindValue(1, id);
        if (!update.exec())
            return fail(sqliteCode(update.lastError()));
    }
    // The outbox must exist before it is filled. Only entry_id is given, so the other columns
    // start with their defaults, as for an entry added by insert().
    for (const QString& statement : {uuidIndexCreation(), outboxCreation(),
                                     QStringLiteral("INSERT INTO history_outbox (entry_id) SELECT id FROM history_entry")}) {
        if (!query.exec(statement))
            return fail(sqliteCode(query.lastError()));
    }
    return Step::Done;
}

} // namespace quimbel::history
