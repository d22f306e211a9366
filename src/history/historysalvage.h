// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// What a damaged history still gives: every entry that can be read, with its id and its place in
// the outbox, for the new history begun in its stead.
namespace quimbel::history {

// Entries of a damaged history that could not be read into the new one, where not even their
// number could be read (the file's table of contents was lost with them).
inline constexpr int uncountedEntries = -1;

struct SalvagedEntry {
    QUuid id; // null where the damaged file's layout had none yet: a new one is made
    HistoryEntry entry;
    bool inOutbox = true; // false once the server had it; where the outbox cannot be read, true
    int attempts = 0;
    std::optional<QString> parkedReason;
};

struct Salvage {
    std::vector<SalvagedEntry> entries; // in the order of the damaged file
    // Entries this file could not give, and those its own damaged forebears could not (each a
    // count, or uncountedEntries).
    int unreadable = 0;
    std::vector<int> earlierUnreadable;
};

// Reads the damaged history at `path` without writing it; `connectionName` is free for its use.
Salvage salvageHistory(const QString& path, const QString& connectionName);

} // namespace quimbel::history
