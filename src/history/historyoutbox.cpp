// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historyoutbox.h"

#include <algorithm>

namespace quimbel::history {

// Hands each outbox call to the history store and passes the status it returns through done(),
// which yields success and sets the write-protected flag. Callers get an empty optional or false
// on failure. The last counts read successfully stay in counts_ as the fallback for counts().
HistoryOutbox::HistoryOutbox(QString historyFolder) : store_(std::move(historyFolder)) {}

// Overwrites the flag on every call, so writeProtected() speaks of the latest store call alone.
bool HistoryOutbox::done(StoreStatus status)
{
    // The outbox makes no history: one in a folder where nothing can be written is as write-protected.
    writeProtected_ = status == StoreStatus::ReadOnly || status == StoreStatus::Unwritable;
    return status == StoreStatus::Done;
}

std::optional<std::vector<OutboxEntry>> HistoryOutbox::waiting(int limit)
{
    OutboxBatch batch = store_.outboxBatch(limit);
    if (!done(batch.status))
        return std::nullopt;
    return std::move(batch.entries);
}

std::optional<OutboxCounts> HistoryOutbox::markUploaded(const std::vector<OutboxEntry>& sent)
{
    const CountedOutbox after = store_.removeFromOutbox(sent);
    if (!done(after.status))
        return std::nullopt;
    counts_ = after.counts;
    return counts_;
}

bool HistoryOutbox::park(const OutboxEntry& refused, const QString& reason)
{
    return done(store_.parkInOutbox(refused, reason));
}

bool HistoryOutbox::offerParkedAgain()
{
    return done(store_.unparkInOutbox());
}

OutboxCounts HistoryOutbox::counts()
{
    const CountedOutbox read = store_.outboxCounts();
    if (done(read.status)) {
        counts_ = read.counts;
        return counts_;
    }
    // Raised in a copy: a cached 0 is reported as 1, a cached 5 stays 5, and counts_ keeps what
    // was really read.
    OutboxCounts unread = counts_;
    unread.waiting = std::max(unread.waiting, 1);
    return unread;
}

} // namespace quimbel::history
