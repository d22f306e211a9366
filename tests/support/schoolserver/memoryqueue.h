// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "uploadqueue.h"

#include <QMutex>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace quimbel::schoolserver::test {

// The outbox as the uploader sees it, kept in memory, so a test can act between the uploader's
// steps. Called from the uploader's thread, read from the test's.
class MemoryQueue : public UploadQueue {
public:
    void add(const QueuedEntry& entry)
    {
        QMutexLocker lock(&mutex_);
        waiting_.push_back(entry);
    }

    std::optional<std::vector<QueuedEntry>> waiting(int limit) override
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
        return std::vector<QueuedEntry>(waiting_.begin(),
                                        waiting_.begin() + std::min<std::ptrdiff_t>(limit, std::ssize(waiting_)));
    }

    bool markUploaded(const std::vector<QUuid>& ids) override
    {
        QMutexLocker lock(&mutex_);
        if (forgetNextMark || forgetEveryMark) {
            // As if the trainer were killed between the server's commit and the outbox delete.
            forgetNextMark = false;
            return true;
        }
        std::erase_if(waiting_, [&](const QueuedEntry& entry) { return std::ranges::find(ids, entry.id) != ids.end(); });
        return true;
    }

    bool park(const QUuid& id, const QString& reason) override
    {
        QMutexLocker lock(&mutex_);
        const auto entry = std::ranges::find(waiting_, id, &QueuedEntry::id);
        if (entry == waiting_.end())
            return false;
        parked_.emplace(id, reason);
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

    Counts counts() override
    {
        QMutexLocker lock(&mutex_);
        Counts counts{int(waiting_.size()), int(parked_.size()), 0, {}};
        for (const auto& [id, reason] : parked_)
            ++counts.parkedBecause[reason];
        return counts;
    }

    int waitingCount() override
    {
        QMutexLocker lock(&mutex_);
        return int(waiting_.size());
    }

    int parkedCount() override
    {
        QMutexLocker lock(&mutex_);
        return int(parked_.size());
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
    // How often a batch was asked for, and the parked entries offered again.
    std::atomic<int> batches = 0;
    std::atomic<int> offeredAgain = 0;

private:
    QMutex mutex_;
    std::vector<QueuedEntry> waiting_;
    std::map<QUuid, QString> parked_;
    std::vector<QueuedEntry> parkedEntries_;
};

// The uploader owns the queue it is given and ends it in its thread; a test hands it this
// forwarder instead, and keeps its own share of the queue to look into and to outlive the uploader.
class SharedQueue : public UploadQueue {
public:
    explicit SharedQueue(std::shared_ptr<UploadQueue> queue) : queue_(std::move(queue)) {}

    std::optional<std::vector<QueuedEntry>> waiting(int limit) override { return queue_->waiting(limit); }
    bool markUploaded(const std::vector<QUuid>& ids) override { return queue_->markUploaded(ids); }
    bool park(const QUuid& id, const QString& reason) override { return queue_->park(id, reason); }
    bool offerParkedAgain() override { return queue_->offerParkedAgain(); }
    bool writeProtected() override { return queue_->writeProtected(); }
    int waitingCount() override { return queue_->waitingCount(); }
    int parkedCount() override { return queue_->parkedCount(); }
    int unreadableCount() override { return queue_->unreadableCount(); }
    Counts counts() override { return queue_->counts(); }

private:
    std::shared_ptr<UploadQueue> queue_;
};

// What Uploader takes to make its queue: a forwarder to `queue`.
inline std::function<std::unique_ptr<UploadQueue>()> sharing(std::shared_ptr<UploadQueue> queue)
{
    return [queue = std::move(queue)]() -> std::unique_ptr<UploadQueue> { return std::make_unique<SharedQueue>(queue); };
}

} // namespace quimbel::schoolserver::test
