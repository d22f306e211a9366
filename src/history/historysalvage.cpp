// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historysalvage.h"

#include "grade.h"
#include "historytables.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <map>
#include <optional>
#include <set>

namespace quimbel::history {
namespace {

using namespace tables;

// The ids a query gives until the first page it cannot read.
void collectIds(QSqlDatabase& database, const QString& select, std::set<qint64>& ids, bool& complete)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(select)) {
        complete = false;
        return;
    }
    while (query.next())
        ids.insert(query.value(0).toLongLong());
    if (query.lastError().isValid())
        complete = false;
}

struct OutboxState {
    int attempts = 0;
    std::optional<QString> parkedReason;
};

// The outbox read whole, row after row, as collectIds reads: a look-up by id goes down through
// the table's inner pages, whose keys may be what is damaged, and an entry that such a look-up
// misses would be taken for sent and never reach the server.
void collectOutbox(QSqlDatabase& database, const char* order, std::map<qint64, OutboxState>& rows, bool& complete)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT entry_id, attempts, parked_reason FROM history_outbox ORDER BY entry_id%1")
                        .arg(QLatin1String(order)))) {
        complete = false;
        return;
    }
    while (query.next()) {
        OutboxState row{query.value(1).toInt(), std::nullopt};
        if (!query.value(2).isNull())
            row.parkedReason = query.value(2).toString();
        rows.emplace(query.value(0).toLongLong(), std::move(row));
    }
    if (query.lastError().isValid())
        complete = false;
}

// The entry of the query's row (its columns from 1 on), where a damaged page gave it whole. A
// missing percentage or grade follows from the counts as the scoreboard computes them; without
// its moment or a count the entry cannot be told, and the new history's columns refuse it.
bool soundEntry(const QSqlQuery& query, bool withPercentage, HistoryEntry& entry)
{
    const int percentageColumn = 2 + 2 * kinds + 1;
    for (int column = 1; column < percentageColumn; ++column) {
        if (query.value(column).isNull())
            return false;
    }
    entry = entryFromLayout(query, 1, withPercentage);
    if (!entry.savedAt.isValid())
        return false;
    if (query.value(percentageColumn).isNull()) {
        entry.result.percentage = scoreboard::scorePercentage(
            entry.result.total, scoreboard::answerCount(entry.result.total, entry.result.wrong));
    }
    if (query.value(percentageColumn + 1).isNull() || entry.result.grade.isEmpty())
        entry.result.grade = scoreboard::gradeText(entry.result.percentage);
    return true;
}

QStringList tableNames(QSqlDatabase& database, bool& read)
{
    QSqlQuery query(database);
    QStringList names;
    read = query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (read && query.next())
        names << query.value(0).toString();
    if (query.lastError().isValid())
        read = false;
    return names;
}

void salvageFrom(QSqlDatabase& database, Salvage& salvage)
{
    bool read = false;
    const QStringList tables = tableNames(database, read);
    QSqlQuery query(database);
    const QStringList columns = read ? columnsOf(query, QStringLiteral("history_entry"), read) : QStringList();
    if (!read) {
        // Not even the table of contents: no entry can be named, nor counted.
        salvage.unreadable = uncountedEntries;
        return;
    }
    if (tables.contains(QStringLiteral("history_loss"))) {
        QSqlQuery losses(database);
        if (losses.exec(QStringLiteral("SELECT unreadable FROM history_loss"))) {
            while (losses.next())
                salvage.earlierUnreadable.push_back(losses.value(0).isNull() ? uncountedEntries : losses.value(0).toInt());
        }
        if (losses.lastError().isValid())
            salvage.earlierUnreadable.push_back(uncountedEntries);
    }
    if (!tables.contains(QStringLiteral("history_entry")))
        return;
    const bool withIds = columns.contains(QStringLiteral("uuid"));
    const bool withOutbox = tables.contains(QStringLiteral("history_outbox"));

    // Every id any part of the file still names: the table from both ends up to its damaged
    // pages, the index of ids, the outbox. Entries are only ever added, so their ids run from 1
    // without a gap; each is then looked up on its own.
    std::set<qint64> known;
    bool tableComplete = true;
    bool othersComplete = true;
    collectIds(database, QStringLiteral("SELECT id FROM history_entry ORDER BY id"), known, tableComplete);
    collectIds(database, QStringLiteral("SELECT id FROM history_entry ORDER BY id DESC"), known, tableComplete);
    if (withIds) {
        for (const char* order : {"", " DESC"})
            collectIds(database, QStringLiteral("SELECT id FROM history_entry INDEXED BY history_entry_uuid ORDER BY uuid%1")
                                     .arg(QLatin1String(order)), known, othersComplete);
    }
    std::map<qint64, OutboxState> outboxRows;
    bool outboxComplete = true;
    if (withOutbox) {
        for (const char* order : {"", " DESC"})
            collectOutbox(database, order, outboxRows, outboxComplete);
        for (const auto& [id, row] : outboxRows)
            known.insert(id);
        othersComplete = othersComplete && outboxComplete;
    }
    if (known.empty()) {
        if (!tableComplete || !othersComplete)
            salvage.unreadable = uncountedEntries;
        return;
    }

    const bool withPercentage = columns.contains(QStringLiteral("percentage"));
    QSqlQuery entry(database);
    entry.prepare(QStringLiteral("SELECT %1, %2 FROM history_entry WHERE id = ?")
                      .arg(withIds ? QStringLiteral("uuid") : QStringLiteral("NULL"), entryColumnsOfLayout(withPercentage)));
    QSqlQuery outbox(database);
    if (withOutbox)
        outbox.prepare(QStringLiteral("SELECT attempts, parked_reason FROM history_outbox WHERE entry_id = ?"));
    // Ids far beyond what the file names come from a page that reads as garbage: then only
    // the named ones are looked up.
    std::vector<qint64> candidates;
    const qint64 last = *known.rbegin();
    if (last > 0 && last <= static_cast<qint64>(known.size()) * 2 + 100000) {
        for (qint64 id = 1; id <= last; ++id)
            candidates.push_back(id);
    } else {
        candidates.assign(known.begin(), known.end());
    }
    for (const qint64 id : candidates) {
        entry.bindValue(0, id);
        if (!entry.exec()) {
            ++salvage.unreadable;
            continue;
        }
        if (!entry.next()) {
            // An id the rest of the file names, or one below the table's last, that cannot be read.
            if (entry.lastError().isValid() || known.count(id) > 0)
                ++salvage.unreadable;
            continue;
        }
        SalvagedEntry salvaged;
        salvaged.id = QUuid::fromString(entry.value(0).toString());
        const bool sound = soundEntry(entry, withPercentage, salvaged.entry);
        entry.finish();
        if (!sound) {
            ++salvage.unreadable;
            continue;
        }
        if (const auto row = outboxRows.find(id); row != outboxRows.end()) {
            salvaged.attempts = row->second.attempts;
            salvaged.parkedReason = row->second.parkedReason;
        } else if (withOutbox && outboxComplete) {
            // An outbox row that cannot be read is taken as waiting: the server keeps a resent
            // entry once, by its id, while an entry never sent would be lost. So an entry is taken
            // for sent only where the whole outbox was read and its look-up agrees.
            outbox.bindValue(0, id);
            if (outbox.exec() && !outbox.lastError().isValid()) {
                if (outbox.next()) {
                    salvaged.attempts = outbox.value(0).toInt();
                    if (!outbox.value(1).isNull())
                        salvaged.parkedReason = outbox.value(1).toString();
                } else if (!outbox.lastError().isValid()) {
                    salvaged.inOutbox = false;
                }
            }
            outbox.finish();
        }
        salvage.entries.push_back(std::move(salvaged));
    }
}

} // namespace

Salvage salvageHistory(const QString& path, const QString& connectionName)
{
    Salvage salvage;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(driverName(), connectionName);
        database.setDatabaseName(path);
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (database.open())
            salvageFrom(database, salvage);
        else
            salvage.unreadable = uncountedEntries;
        database.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return salvage;
}

} // namespace quimbel::history
