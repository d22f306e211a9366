// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"

#include <QByteArray>
#include <QString>

#include <span>

// The history as CSV for spreadsheet programs: UTF-8 with a byte-order mark (so that
// spreadsheets do not guess another encoding), semicolons between fields as German
// spreadsheets expect, decimal commas, CRLF line ends, one header row.
namespace quimbel::history {

constexpr char csvSeparator = ';';

// A field as written: quoted when it holds a separator, a quote or a line break.
QString csvField(const QString& text);

QByteArray historyCsv(std::span<const HistoryEntry> entries);

// Writes all or nothing; false when the file could not be written.
bool writeHistoryCsv(const QString& path, std::span<const HistoryEntry> entries);

} // namespace quimbel::history
