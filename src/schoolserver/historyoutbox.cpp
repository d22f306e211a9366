// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historyoutbox.h"

#include <algorithm>

namespace quimbel::schoolserver {

// Presents the history store's outbox as the uploader's queue, turning the store's status codes
// into an empty optional or false. Entries come out through waiting(), and their fate is reported
// back by id through markUploaded() or park(). The counting methods go through readCounts(), which
// replaces the cached counts only after a successful read.
HistoryOutbox::HistoryOutbox(QString historyFolder) : store_(std::move(historyFolder)) {}

std::optional<std::vector<QueuedEntry>> HistoryOutbox::waiting(int limit)
{
    history::OutboxBatch batch = store_.outboxBatch(limit);
    // No value means the read failed; an empty vector means nothing waits.
    if (batch.status != history::StoreStatus::Done)
        return std::nullopt;
    std::vector<QueuedEntry> entries;
    entries.reserve(batch.entries.size());
    for (history::OutboxEntry& waiting : batch.entries)
        entries.push_back({waiting.id, std::move(waiting.entry)});
    return entries;
}

bool HistoryOutbox::markUploaded(const std::vector<QUuid>& ids)
{
    return store_.removeFromOutbox(ids) == history::StoreStatus::Done;
}

bool HistoryOutbox::park(const QUuid& id, const QString& reason)
{
    return store_.parkInOutbox(id, reason) == history::StoreStatus::Done;
}

bool HistoryOutbox::readCounts()
{
    const history::OutboxCounts counts = store_.outboxCounts();
    if (counts.status != history::StoreStatus::Done)
        return false;
    counts_ = counts;
    return true;
}

UploadQueue::Counts HistoryOutbox::counts()
{
    const bool read = readCounts();
    // After a failed read a cached 0 waiting becomes 1 and a cached 5 stays 5, so an unreadable
    // queue never passes for an empty one.
    return {read ? counts_.waiting : std::max(counts_.waiting, 1), counts_.parked, counts_.unreadable};
}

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
