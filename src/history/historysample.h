// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"

#include <QDateTime>

#include <vector>

// A made-up practice history of any length, one entry a day with varying counts, for
// benchmarks and screenshots. Add it with one HistoryStore::add call: one transaction.
namespace quimbel::history {

std::vector<HistoryEntry> sampleHistory(int count, const QDateTime& firstDay);

} // namespace quimbel::history
