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

#include <QByteArray>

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

// Adds `older` to the history in `folder`, then `newer`, and puts the page of the ids' index back as
// it was before `newer`, as a disk that lost that one write leaves it: the file reads normally, but
// its index misses `newer` ("row N missing from index"). False where it cannot be made so.
bool addWithStaleIndex(const QString& folder, const std::vector<HistoryEntry>& older,
                       const std::vector<HistoryEntry>& newer);

// Sets the first key of the table's interior root page to 1, as a damaged disk might: a row of its
// first leaf looked up by its rowid is not found, while reading the table row by row finds it.
// False where the table has no interior root page.
bool misdirectRowidLookups(const QString& path, const QString& table);

// Deletes the `count` oldest entries' rows from the history file and leaves their outbox rows, as
// damage that lost the entries' pages leaves them.
bool dropOldestEntryRows(const QString& path, int count);

// Each entry with its id and its place in the outbox, read directly, oldest first:
// "uuid saved_at total attempts parked_reason sent", sent being 1 without an outbox row.
QStringList rawEntriesWithOutbox(const QString& path);

} // namespace quimbel::history::test

Q_DECLARE_METATYPE(quimbel::history::StoreStatus)
Q_DECLARE_METATYPE(quimbel::history::Renewal)
