// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The outbox: the entries that wait for the school server, each handed out, removed or parked
// under the writers' lock, in the file that bears the history's name.
#include "historystore.h"

#include "historytables.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace quimbel::history {

using namespace tables;

StoreStatus HistoryStore::inOutbox(const std::function<Step(QSqlQuery&)>& work)
{
    // The outbox reads pages no add reaches: damage it finds is mended here, as an add would,
    // or its entries would wait for ever. A missing history is not made.
    const StoreOutcome outcome = withRenewal([this, &work] {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!QFileInfo::exists(databasePath()))
                return Step::Done;
            Step step = openForWriting();
            // Checked under the write lock, as for an entry: never the outbox of a file put aside.
            if (step == Step::Done)
                step = inWriteTransaction([this, &work](QSqlQuery& query) { return stillNamed() ? work(query) : Step::Moved; });
            if (step != Step::Moved)
                return step;
            close();
        }
        failure_ = StoreStatus::Locked;
        return Step::Failed;
    });
    const bool renewed = outcome.status == StoreStatus::Renewed || outcome.status == StoreStatus::Replaced;
    return renewed ? StoreStatus::Done : outcome.status;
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
        // Only a history begun in place of a damaged one has its losses told.
        if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'history_loss'")) || !query.next())
            return fail(sqliteCode(query.lastError()));
        const bool withLosses = query.value(0).toInt() > 0;
        query.finish();
        if (!withLosses)
            return Step::Done;
        if (!query.exec(QStringLiteral("SELECT count(*) - count(unreadable), coalesce(sum(unreadable), 0) FROM history_loss"))
            || !query.next())
            return fail(sqliteCode(query.lastError()));
        counts.unreadable = query.value(0).toInt() > 0 ? uncountedEntries : query.value(1).toInt();
        query.finish();
        return Step::Done;
    });
    return counts;
}

} // namespace quimbel::history
