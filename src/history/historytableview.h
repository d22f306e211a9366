// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QTableView;

// The entry table as the "Verlauf" window lays it out, for every view that shows a history.
namespace quimbel::history {

// Widths from the headings, the widest date and "keine Antworten"; call while the table is empty.
void fitHistoryTableColumns(QTableView& table);

} // namespace quimbel::history
