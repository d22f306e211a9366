// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"

#include <QString>
#include <QUuid>

#include <map>
#include <optional>
#include <vector>

// What the uploader needs of the pupil's outbox. The history store keeps the outbox; the
// uploader calls it only from its own thread, so an implementation opens its own connection there.
namespace quimbel::schoolserver {

struct QueuedEntry {
    QUuid id; // made with the entry, so the server keeps a resent entry once
    history::HistoryEntry entry;
};

class UploadQueue {
public:
    virtual ~UploadQueue() = default;

    // The oldest waiting entries, parked ones left out; nothing when the outbox cannot be read
    // (another program holds the history too long, a disk error), which is not the same as empty.
    virtual std::optional<std::vector<QueuedEntry>> waiting(int limit) = 0;
    // Called after the server's commit only.
    virtual bool markUploaded(const std::vector<QUuid>& ids) = 0;
    // An entry the server refuses: kept, shown, and not sent again until offered again. `reason` is
    // the server's SQLSTATE.
    virtual bool park(const QUuid& id, const QString& reason) = 0;
    // Every parked entry waits again: the server may take it now (a clock set right, a rule eased).
    virtual bool offerParkedAgain() = 0;
    // Whether the last call failed because the history can be read but not written.
    virtual bool writeProtected() { return false; }
    // When the outbox cannot be read, at least 1: something may wait, and reading it will tell.
    virtual int waitingCount() = 0;
    virtual int parkedCount() = 0;
    // Entries of a damaged history that could not be read and so can never be sent; -1 where
    // not even their number could be read.
    virtual int unreadableCount() { return 0; }

    struct Counts {
        int waiting = 0;
        int parked = 0;
        int unreadable = 0;
        // The parked ones by the SQLSTATE they were refused with.
        std::map<QString, int> parkedBecause;
    };
    // The three counts together, for an outbox that reads them in one go.
    virtual Counts counts() { return {waitingCount(), parkedCount(), unreadableCount(), {}}; }
};

} // namespace quimbel::schoolserver
