// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QTableView;

// The entry table as the "Verlauf" window lays it out, for every view that shows a history.
namespace quimbel::history {

// Widths from the headings, the widest date and "keine Antworten"; call while the table is empty.
void fitHistoryTableColumns(QTableView& table);

// Scrolls to the newest entry and makes its row the current one, there where the keyboard
// starts; call whenever the entries are new. While the table has no focus the row becomes
// current only when it gets it, as a screen reader would otherwise hear the table focused.
void showNewestEntry(QTableView& table);

} // namespace quimbel::history
