// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "uploadqueue.h"

#include <QMutex>

#include <algorithm>
#include <functional>
#include <map>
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
            hook = std::exchange(beforeNextBatch, nullptr);
        }
        if (hook)
            hook();
        QMutexLocker lock(&mutex_);
        return std::vector<QueuedEntry>(waiting_.begin(),
                                        waiting_.begin() + std::min<std::ptrdiff_t>(limit, std::ssize(waiting_)));
    }

    bool markUploaded(const std::vector<QUuid>& ids) override
    {
        QMutexLocker lock(&mutex_);
        if (forgetNextMark) {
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
        waiting_.erase(entry);
        return true;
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

    std::function<void()> beforeNextBatch;
    bool forgetNextMark = false;

private:
    QMutex mutex_;
    std::vector<QueuedEntry> waiting_;
    std::map<QUuid, QString> parked_;
};

} // namespace quimbel::schoolserver::test
