// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"

#include <QByteArray>
#include <QString>

#include <span>

// The history as CSV for spreadsheet programs, written as csvwriter.h says, with one header row.
namespace quimbel::history {

// One row per entry; an empty grading keeps its row and grade, with "keine Antworten" as its percentage.
QByteArray historyCsv(std::span<const HistoryEntry> entries);

// Writes all or nothing; false when the file could not be written.
bool writeHistoryCsv(const QString& path, std::span<const HistoryEntry> entries);

} // namespace quimbel::history
