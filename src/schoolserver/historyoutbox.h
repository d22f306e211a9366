// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historystore.h"
#include "uploadqueue.h"

#include <map>

// The uploader's queue over the pupil's history: the outbox rows the history store writes with
// every entry. Made from the history's folder in any thread; each call opens the store's
// connection in the calling thread and closes it before it returns, as Qt SQL asks.
namespace quimbel::schoolserver {

class HistoryOutbox : public UploadQueue {
public:
    explicit HistoryOutbox(QString historyFolder);
    HistoryOutbox(const HistoryOutbox&) = delete;
    HistoryOutbox& operator=(const HistoryOutbox&) = delete;

    std::optional<std::vector<QueuedEntry>> waiting(int limit) override;
    bool markUploaded(const std::vector<QUuid>& ids) override;
    bool park(const QUuid& id, const QString& reason) override;
    bool offerParkedAgain() override;
    bool writeProtected() override { return writeProtected_; }
    // While the history cannot be read (another program holds it too long), the last counts read,
    // and at least one waiting.
    int waitingCount() override;
    int parkedCount() override;
    int unreadableCount() override;
    Counts counts() override;

private:
    bool readCounts();
    bool done(history::StoreStatus status);
    history::OutboxRow handedOut(const QUuid& id) const;

    history::HistoryStore store_;
    history::OutboxCounts counts_;
    // The rows of the entries last handed out, by their ids: they are removed or parked by these.
    std::map<QUuid, qint64> rows_;
    bool writeProtected_ = false;
};

} // namespace quimbel::schoolserver
