// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"
#include "historystore.h"

#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <utility>

#include <vector>

// Entries and raw SQLite access shared by the history tests.
namespace quimbel::history::test {

// Three days of practice: 75 % ("gut-"), 50 % ("ausreichend"), 20 % ("mangelhaft-"),
// with most mistakes on "Steigung".
std::vector<HistoryEntry> threeDays();

// Opens the history file directly, beside the store, as another program would.
QSqlDatabase rawConnection(const QString& path, const QString& name);

// The number of entries in the file, read directly; -1 when it cannot be read.
int rawEntryCount(const QString& path);

// The rows a query on the history file gives, read directly, each row's columns joined by a space;
// the error's text when the query fails.
QStringList rawRows(const QString& path, const QString& select);

// The leaf pages of a table or index in the history file, each as its page number and the
// rows it holds, in the order of the pages (SQLite's dbstat).
QList<std::pair<int, int>> leafPages(const QString& path, const QString& tableOrIndex);

// Overwrites one page of the file (numbered from 1, as SQLite does), as a failing disk would.
bool overwritePage(const QString& path, int page);

// Each entry with its id and its place in the outbox, read directly, oldest first:
// "uuid saved_at total attempts parked_reason sent", sent being 1 without an outbox row.
QStringList rawEntriesWithOutbox(const QString& path);

} // namespace quimbel::history::test

Q_DECLARE_METATYPE(quimbel::history::StoreStatus)
Q_DECLARE_METATYPE(quimbel::history::Renewal)
