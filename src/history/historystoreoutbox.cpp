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
#include <QStringList>
#include <QVariant>

namespace quimbel::history {

using namespace tables;

StoreStatus HistoryStore::inOutbox(const std::function<Step(QSqlQuery&)>& work)
{
    // The outbox reads pages no add reaches: damage it finds is mended here, as an add would,
    // or its entries would wait for ever. A missing history is not made.
    if (nameTakenByNoFile())
        return StoreStatus::NotAFile;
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
    return renewed ? StoreStatus::Done : toldByTheFileSystem(outcome.status);
}

OutboxBatch HistoryStore::outboxBatch(int limit)
{
    OutboxBatch batch;
    batch.status = inOutbox([this, limit, &batch](QSqlQuery& query) {
        batch.entries.clear();
        // Joined by the entries' rows: an outbox row whose entry is gone is no batch's, so it can
        // never make a batch look empty while entries wait behind it.
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT o.entry_id, e.uuid, %1 FROM history_outbox AS o "
                                       "JOIN history_entry AS e ON e.id = o.entry_id "
                                       "WHERE o.parked_reason IS NULL ORDER BY o.entry_id LIMIT %2")
                            .arg(entryColumns())
                            .arg(limit)))
            return fail(sqliteCode(query.lastError()));
        QStringList rows;
        while (query.next()) {
            const qint64 row = query.value(0).toLongLong();
            batch.entries.push_back({QUuid::fromString(query.value(1).toString()), entryFrom(query, 2), row});
            rows << QString::number(row);
        }
        if (query.lastError().isValid())
            return fail(sqliteCode(query.lastError()));
        query.finish();
        if (rows.isEmpty())
            return Step::Done;
        if (!query.exec(QStringLiteral("UPDATE history_outbox SET attempts = attempts + 1 WHERE entry_id IN (%1)")
                            .arg(rows.join(QLatin1Char(',')))))
            return fail(sqliteCode(query.lastError()));
        return Step::Done;
    });
    if (batch.status != StoreStatus::Done)
        batch.entries.clear();
    return batch;
}

HistoryStore::Step HistoryStore::outboxRowGone(QSqlQuery& query, const OutboxEntry& handedOut, const QString& change,
                                               const QVariant& value)
{
    // `change` ends in a condition on entry_id; `value`, where valid, is bound before it.
    const auto changed = [this, &query, &change, &value](const QString& condition, const QVariantList& values,
                                                         bool& some) {
        if (!query.prepare(change + condition))
            return fail(sqliteCode(query.lastError()));
        int position = 0;
        if (value.isValid())
            query.bindValue(position++, value);
        for (const QVariant& bound : values)
            query.bindValue(position++, bound);
        if (!query.exec())
            return fail(sqliteCode(query.lastError()));
        some = query.numRowsAffected() > 0;
        return Step::Done;
    };
    // By the row handed out, as long as it still holds the entry: no index is asked, so a stale one
    // cannot make the change miss.
    bool some = false;
    const QString uuid = uuidText(handedOut.id);
    Step step = changed(QStringLiteral(" WHERE entry_id = ? AND (SELECT uuid FROM history_entry WHERE id = ?) = ?"),
                        {handedOut.row, handedOut.row, uuid}, some);
    if (step != Step::Done || some)
        return step;
    // Not there: the entry may have another row now (the history was begun anew meanwhile). The
    // table itself is read, row by row, not through its index.
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT id FROM history_entry NOT INDEXED WHERE +uuid = ?")))
        return fail(sqliteCode(query.lastError()));
    query.bindValue(0, uuid);
    if (!query.exec())
        return fail(sqliteCode(query.lastError()));
    QVariantList rows;
    while (query.next())
        rows << query.value(0);
    if (query.lastError().isValid())
        return fail(sqliteCode(query.lastError()));
    query.finish();
    for (const QVariant& row : rows) {
        step = changed(QStringLiteral(" WHERE entry_id = ?"), {row}, some);
        if (step != Step::Done || some)
            return step;
        // Nothing changed: sent by another trainer of the pupil's, unless the outbox, read row by
        // row, still holds it; then the file is damaged where its rows are looked up.
        if (!query.prepare(QStringLiteral("SELECT count(*) FROM history_outbox NOT INDEXED WHERE +entry_id = ?")))
            return fail(sqliteCode(query.lastError()));
        query.bindValue(0, row);
        if (!query.exec() || !query.next())
            return fail(sqliteCode(query.lastError()));
        const bool stillThere = query.value(0).toInt() > 0;
        query.finish();
        if (stillThere)
            return Step::Damaged;
    }
    return Step::Done;
}

CountedOutbox HistoryStore::removeFromOutbox(std::span<const OutboxEntry> handedOut)
{
    CountedOutbox after;
    after.status = inOutbox([this, handedOut, &after](QSqlQuery& query) {
        for (const OutboxEntry& entry : handedOut) {
            const Step step = outboxRowGone(query, entry, QStringLiteral("DELETE FROM history_outbox"), QVariant());
            if (step != Step::Done)
                return step;
        }
        return countOutbox(query, after.counts);
    });
    return after;
}

StoreStatus HistoryStore::parkInOutbox(const OutboxEntry& handedOut, const QString& reason)
{
    return inOutbox([this, &handedOut, &reason](QSqlQuery& query) {
        // Never NULL, which would mean waiting.
        return outboxRowGone(query, handedOut, QStringLiteral("UPDATE history_outbox SET parked_reason = coalesce(?, '')"),
                             QVariant(reason));
    });
}

StoreStatus HistoryStore::unparkInOutbox()
{
    return inOutbox([this](QSqlQuery& query) {
        if (!query.exec(QStringLiteral("UPDATE history_outbox SET parked_reason = NULL WHERE parked_reason IS NOT NULL")))
            return fail(sqliteCode(query.lastError()));
        return Step::Done;
    });
}

HistoryStore::Step HistoryStore::countOutbox(QSqlQuery& query, OutboxCounts& counts)
{
    counts = {};
    // An outbox row whose entry is gone can never be sent: it is counted with the unreadable.
    if (!query.exec(QStringLiteral("SELECT o.parked_reason, count(e.id), count(*) - count(e.id) FROM history_outbox AS o "
                                   "LEFT JOIN history_entry AS e ON e.id = o.entry_id GROUP BY o.parked_reason")))
        return fail(sqliteCode(query.lastError()));
    int orphans = 0;
    while (query.next()) {
        const int present = query.value(1).toInt();
        orphans += query.value(2).toInt();
        if (query.value(0).isNull()) {
            counts.waiting += present;
        } else if (present > 0) {
            counts.parked += present;
            counts.parkedBecause[query.value(0).toString()] += present;
        }
    }
    if (query.lastError().isValid())
        return fail(sqliteCode(query.lastError()));
    query.finish();
    counts.unreadable = orphans;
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
    counts.unreadable = query.value(0).toInt() > 0 ? uncountedEntries : orphans + query.value(1).toInt();
    query.finish();
    return Step::Done;
}

CountedOutbox HistoryStore::outboxCounts()
{
    CountedOutbox counted;
    counted.status = inOutbox([this, &counted](QSqlQuery& query) { return countOutbox(query, counted.counts); });
    return counted;
}

} // namespace quimbel::history
