// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"

#include <QString>
#include <QUuid>

#include <map>
#include <optional>
#include <vector>

// The outbox: the entries that wait for the school server, as the uploader sees them. The history
// store keeps it (HistoryOutbox); the uploader calls it only from its own thread, so an
// implementation opens its own connection there.
namespace quimbel::history {

// An entry that waits in the outbox. It is removed or parked by its row in the history file,
// which needs no index; the id, made with the entry, tells whether the row is still it, and lets
// the server keep a resent entry once. An outbox that keeps no file leaves the row 0.
struct OutboxEntry {
    QUuid id;
    HistoryEntry entry;
    qint64 row = 0;
};

struct OutboxCounts {
    int waiting = 0;
    int parked = 0; // refused by the server: kept, offered again only when asked
    // The parked ones by the reason they were parked with: the server's SQLSTATE.
    std::map<QString, int> parkedBecause;
    // Entries of damaged histories put aside before that could not be read, and outbox rows whose
    // entry is gone: they can never be sent; uncountedEntries where not even their number is known.
    int unreadable = 0;
};

class Outbox {
public:
    virtual ~Outbox() = default;

    // The oldest waiting entries, parked ones left out; nothing when the outbox cannot be read
    // (another program holds the history too long, a disk error), which is not the same as empty.
    virtual std::optional<std::vector<OutboxEntry>> waiting(int limit) = 0;
    // Called after the server's commit only. The counts as the removal left them, read with it, so
    // the uploader knows whether more waits; nothing when the entries could not be removed.
    virtual std::optional<OutboxCounts> markUploaded(const std::vector<OutboxEntry>& sent) = 0;
    // An entry the server refuses: kept, shown, and not sent again until offered again. `reason` is
    // the server's SQLSTATE.
    virtual bool park(const OutboxEntry& refused, const QString& reason) = 0;
    // Every parked entry waits again: the server may take it now (a clock set right, a rule eased).
    virtual bool offerParkedAgain() = 0;
    // Whether the last call failed because the history can be read but not written.
    virtual bool writeProtected() { return false; }
    // When the outbox cannot be read, at least 1 waiting: something may wait, and reading it will tell.
    virtual OutboxCounts counts() = 0;
};

} // namespace quimbel::history
