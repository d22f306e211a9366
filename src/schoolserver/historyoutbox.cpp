// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historyoutbox.h"

#include <algorithm>

namespace quimbel::schoolserver {

// Serves the upload queue from the history store's outbox. waiting() hands out a batch and
// remembers the row of each entry; markUploaded() and park() turn the ids back into these rows, so
// they belong after the waiting() that handed the entries out. The store's answers pass through
// done(), which also renews the write-protected flag.
HistoryOutbox::HistoryOutbox(QString historyFolder) : store_(std::move(historyFolder)) {}

// The flag follows the latest status alone: a success, or a failure of another kind, clears it
// again.
bool HistoryOutbox::done(history::StoreStatus status)
{
    // The outbox makes no history: one in a folder where nothing can be written is as write-protected.
    writeProtected_ = status == history::StoreStatus::ReadOnly || status == history::StoreStatus::Unwritable;
    return status == history::StoreStatus::Done;
}

history::OutboxRow HistoryOutbox::handedOut(const QUuid& id) const
{
    // An id never handed out here has no row: the store looks for it in the table.
    const auto found = rows_.find(id);
    return {found == rows_.end() ? 0 : found->second, id};
}

std::optional<std::vector<QueuedEntry>> HistoryOutbox::waiting(int limit)
{
    history::OutboxBatch batch = store_.outboxBatch(limit);
    if (!done(batch.status))
        return std::nullopt;
    // Cleared only after a successful read, so a failed one leaves the earlier batch's rows
    // usable. A successful one forgets them, even when the new batch is empty.
    rows_.clear();
    std::vector<QueuedEntry> entries;
    entries.reserve(batch.entries.size());
    for (history::OutboxEntry& waiting : batch.entries) {
        rows_[waiting.id] = waiting.row;
        entries.push_back({waiting.id, std::move(waiting.entry)});
    }
    return entries;
}

bool HistoryOutbox::markUploaded(const std::vector<QUuid>& ids)
{
    std::vector<history::OutboxRow> rows;
    rows.reserve(ids.size());
    for (const QUuid& id : ids)
        rows.push_back(handedOut(id));
    return done(store_.removeFromOutbox(rows));
}

bool HistoryOutbox::park(const QUuid& id, const QString& reason)
{
    return done(store_.parkInOutbox(handedOut(id), reason));
}

bool HistoryOutbox::offerParkedAgain()
{
    return done(store_.unparkInOutbox());
}

bool HistoryOutbox::readCounts()
{
    const history::OutboxCounts counts = store_.outboxCounts();
    if (!done(counts.status))
        return false;
    // Replaced only on success, so counts() can fall back on the last good numbers.
    counts_ = counts;
    return true;
}

UploadQueue::Counts HistoryOutbox::counts()
{
    const bool read = readCounts();
    // After a failed read an empty queue is not taken for granted: 0 waiting becomes 1, while 7
    // stays 7. The other counts stay as last read.
    return {read ? counts_.waiting : std::max(counts_.waiting, 1), counts_.parked, counts_.unreadable,
            counts_.parkedBecause};
}

// Each single count reads the store anew; numbers that must fit together come from one counts()
// call.
int HistoryOutbox::waitingCount()
{
    return counts().waiting;
}

int HistoryOutbox::parkedCount()
{
    return counts().parked;
}

int HistoryOutbox::unreadableCount()
{
    return counts().unreadable;
}

} // namespace quimbel::schoolserver
