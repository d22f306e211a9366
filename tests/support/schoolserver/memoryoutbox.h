// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "outbox.h"

#include <QMutex>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace quimbel::schoolserver::test {

using history::OutboxCounts;
using history::OutboxEntry;

// The outbox as the uploader sees it, kept in memory, so a test can act between the uploader's
// steps. Called from the uploader's thread, read from the test's.
class MemoryOutbox : public history::Outbox {
public:
    void add(const OutboxEntry& entry)
    {
        QMutexLocker lock(&mutex_);
        waiting_.push_back(entry);
    }

    std::optional<std::vector<OutboxEntry>> waiting(int limit) override
    {
        std::function<void()> hook;
        {
            QMutexLocker lock(&mutex_);
            if (batchesBeforeHook > 0)
                --batchesBeforeHook;
            else
                hook = std::exchange(beforeNextBatch, nullptr);
        }
        if (hook)
            hook();
        QMutexLocker lock(&mutex_);
        ++batches;
        if (readOnly)
            return std::nullopt;
        return std::vector<OutboxEntry>(waiting_.begin(),
                                        waiting_.begin() + std::min<std::ptrdiff_t>(limit, std::ssize(waiting_)));
    }

    std::optional<OutboxCounts> markUploaded(const std::vector<OutboxEntry>& sent) override
    {
        QMutexLocker lock(&mutex_);
        if (forgetNextMark || forgetEveryMark) {
            // As if the trainer were killed between the server's commit and the outbox delete.
            forgetNextMark = false;
            return countsHeld();
        }
        std::erase_if(waiting_, [&](const OutboxEntry& entry) {
            return std::ranges::find(sent, entry.id, &OutboxEntry::id) != sent.end();
        });
        return countsHeld();
    }

    bool park(const OutboxEntry& refused, const QString& reason) override
    {
        QMutexLocker lock(&mutex_);
        const auto entry = std::ranges::find(waiting_, refused.id, &OutboxEntry::id);
        if (entry == waiting_.end())
            return false;
        parked_.emplace(refused.id, reason);
        parkedEntries_.push_back(*entry);
        waiting_.erase(entry);
        return true;
    }

    bool offerParkedAgain() override
    {
        QMutexLocker lock(&mutex_);
        ++offeredAgain;
        waiting_.insert(waiting_.begin(), parkedEntries_.begin(), parkedEntries_.end());
        parkedEntries_.clear();
        parked_.clear();
        return true;
    }

    bool writeProtected() override { return readOnly; }

    OutboxCounts counts() override
    {
        QMutexLocker lock(&mutex_);
        ++countsRead;
        return countsHeld();
    }

    std::map<QUuid, QString> parked()
    {
        QMutexLocker lock(&mutex_);
        return parked_;
    }

    // Runs once, in the uploader's thread, before the batch read after `batchesBeforeHook` others.
    // The uploader reads a batch before it connects, so a hook that needs its connection waits a batch.
    std::function<void()> beforeNextBatch;
    int batchesBeforeHook = 0;
    bool forgetNextMark = false;
    // Every delete after the server's commit is lost, as in a history that never lets its entries go.
    std::atomic<bool> forgetEveryMark = false;
    // The history can be read but not written: no batch is handed out.
    std::atomic<bool> readOnly = false;
    // How often a batch was asked for, the parked entries offered again, and the counts read
    // apart from a removal.
    std::atomic<int> batches = 0;
    std::atomic<int> offeredAgain = 0;
    std::atomic<int> countsRead = 0;

private:
    // Under the mutex.
    OutboxCounts countsHeld() const
    {
        OutboxCounts counts{int(waiting_.size()), int(parked_.size()), {}, 0};
        for (const auto& [id, reason] : parked_)
            ++counts.parkedBecause[reason];
        return counts;
    }

    QMutex mutex_;
    std::vector<OutboxEntry> waiting_;
    std::map<QUuid, QString> parked_;
    std::vector<OutboxEntry> parkedEntries_;
};

// The uploader owns the queue it is given and ends it in its thread; a test hands it this
// forwarder instead, and keeps its own share of the queue to look into and to outlive the uploader.
class SharedOutbox : public history::Outbox {
public:
    explicit SharedOutbox(std::shared_ptr<history::Outbox> queue) : queue_(std::move(queue)) {}

    std::optional<std::vector<OutboxEntry>> waiting(int limit) override { return queue_->waiting(limit); }
    std::optional<OutboxCounts> markUploaded(const std::vector<OutboxEntry>& sent) override
    {
        return queue_->markUploaded(sent);
    }
    bool park(const OutboxEntry& refused, const QString& reason) override { return queue_->park(refused, reason); }
    bool offerParkedAgain() override { return queue_->offerParkedAgain(); }
    bool writeProtected() override { return queue_->writeProtected(); }
    OutboxCounts counts() override { return queue_->counts(); }

private:
    std::shared_ptr<history::Outbox> queue_;
};

// What Uploader takes to make its queue: a forwarder to `queue`.
inline std::function<std::unique_ptr<history::Outbox>()> sharing(std::shared_ptr<history::Outbox> queue)
{
    return [queue = std::move(queue)]() -> std::unique_ptr<history::Outbox> { return std::make_unique<SharedOutbox>(queue); };
}

} // namespace quimbel::schoolserver::test
