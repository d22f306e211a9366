// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historystore.h"
#include "outbox.h"

// The outbox over the pupil's history: the outbox rows the history store writes with every
// entry. Made from the history's folder in any thread; each call opens the store's connection in
// the calling thread and closes it before it returns, as Qt SQL asks.
namespace quimbel::history {

class HistoryOutbox : public Outbox {
public:
    explicit HistoryOutbox(QString historyFolder);
    HistoryOutbox(const HistoryOutbox&) = delete;
    HistoryOutbox& operator=(const HistoryOutbox&) = delete;

    std::optional<std::vector<OutboxEntry>> waiting(int limit) override;
    std::optional<OutboxCounts> markUploaded(const std::vector<OutboxEntry>& sent) override;
    bool park(const OutboxEntry& refused, const QString& reason) override;
    bool offerParkedAgain() override;
    bool writeProtected() override { return writeProtected_; }
    // While the history cannot be read (another program holds it too long), the last counts read,
    // and at least one waiting.
    OutboxCounts counts() override;

private:
    bool done(StoreStatus status);

    HistoryStore store_;
    OutboxCounts counts_;
    bool writeProtected_ = false;
};

} // namespace quimbel::history
