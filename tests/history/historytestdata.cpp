// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historytestdata.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>
#include <QVariant>

namespace quimbel::history::test {

// Each day's counts agree with its total and percentage: the total is the sum of the right
// answers, and the percentage is their share of all answers. Other tests build on these numbers,
// so a change here changes their expected texts.
std::vector<HistoryEntry> threeDays()
{
    // A fixed instant in UTC, with milliseconds, so that the CSV tests can check both the change
    // to local time and the cut to whole seconds.
    const QDateTime first(QDate(2026, 3, 2), QTime(15, 30, 12, 345), QTimeZone::utc());
    std::vector<HistoryEntry> entries(3);
    entries[0].savedAt = first;
    // In order: right answers per kind, wrong answers per kind, total, percentage, grade. Here 2 +
    // 1 right and 1 wrong give 3 of 4, so 75 %.
    entries[0].result = {{2, 1, 0, 0}, {0, 0, 1, 0}, 3, 75.0, QStringLiteral("gut-")};
    entries[1].savedAt = first.addDays(1);
    entries[1].result = {{1, 0, 1, 0}, {0, 0, 2, 0}, 2, 50.0, QStringLiteral("ausreichend")};
    entries[2].savedAt = first.addDays(2);
    entries[2].result = {{0, 0, 1, 0}, {1, 0, 3, 0}, 1, 20.0, QStringLiteral("mangelhaft-")};
    return entries;
}

QSqlDatabase rawConnection(const QString& path, const QString& name)
{
    // The connection stays registered under `name` until the caller removes it, which
    // rawEntryCount() and rawRows() do. A failed open is not reported here; it shows when the
    // first query fails.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(path);
    database.open();
    return database;
}

int rawEntryCount(const QString& path)
{
    const QString name = QStringLiteral("raw-count");
    int count = -1;
    {
        QSqlDatabase database = rawConnection(path, name);
        QSqlQuery query(database);
        if (query.exec(QStringLiteral("SELECT count(*) FROM history_entry")) && query.next())
            count = query.value(0).toInt();
    }
    // The block above ends first, so that the query and the connection object are gone by now; Qt
    // warns about a connection still in use if one is removed earlier.
    QSqlDatabase::removeDatabase(name);
    return count;
}

QStringList rawRows(const QString& path, const QString& select)
{
    const QString name = QStringLiteral("raw-rows");
    QStringList rows;
    {
        QSqlDatabase database = rawConnection(path, name);
        QSqlQuery query(database);
        // After a failure next() finds no row, so the error's text is the only row returned.
        // Callers that read a number from it get 0.
        if (!query.exec(select))
            rows << query.lastError().text();
        while (query.next()) {
            QStringList columns;
            for (int column = 0; column < query.record().count(); ++column)
                columns << query.value(column).toString();
            // A NULL column becomes an empty text, so it leaves two separators next to each other
            // and the later columns keep their places.
            rows << columns.join(QLatin1Char(' '));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QList<std::pair<int, int>> leafPages(const QString& path, const QString& tableOrIndex)
{
    QList<std::pair<int, int>> pages;
    for (const QString& row :
         rawRows(path, QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name = '%1' AND pagetype = 'leaf' "
                                      "ORDER BY pageno").arg(tableOrIndex))) {
        const QStringList columns = row.split(QLatin1Char(' '));
        // Skips a row that is not two columns, such as the longer text of an error, so a failed
        // query gives an empty list.
        if (columns.size() == 2)
            pages.append({columns[0].toInt(), columns[1].toInt()});
    }
    return pages;
}

bool overwritePage(const QString& path, int page)
{
    // An error's text or a missing row turns into 0 here, which the check below refuses.
    const int pageSize = rawRows(path, QStringLiteral("PRAGMA page_size")).value(0).toInt();
    QFile file(path);
    // Pages count from 1, so page 3 of 4096 bytes starts at byte 8192. The product is made in 64
    // bits, as a file's offset may exceed an int.
    if (pageSize <= 0 || !file.open(QIODevice::ReadWrite) || !file.seek(qint64(page - 1) * pageSize))
        return false;
    // 0xff is no page type SQLite knows, so the page cannot be read as part of a table or index.
    // Exactly one page is written, which leaves its neighbours as they were.
    return file.write(QByteArray(pageSize, '\xff')) == pageSize;
}

namespace {

// Gives an empty array when the file cannot be opened, and fewer bytes than asked for past its
// end, so callers compare the size with `pageSize`.
QByteArray readPage(const QString& path, int page, int pageSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(page - 1) * pageSize))
        return {};
    return file.read(pageSize);
}

} // namespace

bool addWithStaleIndex(const QString& folder, const std::vector<HistoryEntry>& older,
                       const std::vector<HistoryEntry>& newer)
{
    HistoryStore store(folder);
    if (store.add(older).status != StoreStatus::Done)
        return false;
    const QString path = store.databasePath();
    const QString index = QStringLiteral("history_entry_uuid");
    const int pageSize = rawRows(path, QStringLiteral("PRAGMA page_size")).value(0).toInt();
    // The index must fit on a single leaf; only then does one page hold everything that `newer`
    // changes in it.
    const auto before = leafPages(path, index);
    if (pageSize <= 0 || before.size() != 1)
        return false;
    const QByteArray stale = readPage(path, before[0].first, pageSize);
    // The same page must now hold all ids, e.g. 5 after 3 older and 2 newer entries. Had the index
    // split or moved, the old bytes would no longer fit in that place.
    if (store.add(newer).status != StoreStatus::Done || leafPages(path, index) != QList{std::pair{before[0].first, int(older.size() + newer.size())}})
        return false;
    QFile file(path);
    if (stale.size() != pageSize || !file.open(QIODevice::ReadWrite) || !file.seek(qint64(before[0].first - 1) * pageSize)
        || file.write(stale) != pageSize)
        return false;
    // Closing writes out what QFile still buffers; the check below reads the file through SQLite
    // and has to see the old page.
    file.close();
    return rawRows(path, QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char('\n')).contains(QLatin1String("missing from index"));
}

bool misdirectRowidLookups(const QString& path, const QString& table)
{
    const int pageSize = rawRows(path, QStringLiteral("PRAGMA page_size")).value(0).toInt();
    const int root = rawRows(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table)).value(0).toInt();
    // An unknown table gives 0. Page 1 is refused because the file's own header stands before its
    // page header, which would shift the offsets used below.
    if (pageSize <= 0 || root <= 1)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 start = qint64(root - 1) * pageSize;
    QByteArray page = readPage(path, root, pageSize);
    // An interior table page (type 5) with at least one cell: its 4-byte child, then its key as a varint.
    if (page.size() != pageSize || page[0] != 5 || ((uchar(page[3]) << 8) | uchar(page[4])) == 0)
        return false;
    // An interior page's header is 12 bytes long; the list of cell offsets follows it, two bytes
    // each, high byte first. This is the offset of the first cell.
    const int cell = (uchar(page[12]) << 8) | uchar(page[13]);
    int keyLength = 1;
    // A set high bit means that another byte of the key follows, up to nine. A key of 300 is
    // stored as 0x82 0x2C, so its length is 2; keys up to 127 take one byte and are refused below.
    while (keyLength < 9 && (uchar(page[cell + 4 + keyLength - 1]) & 0x80))
        ++keyLength;
    if (keyLength < 2)
        return false;
    // 1 in as many bytes as the key had, so nothing after it moves.
    for (int byte = 0; byte < keyLength - 1; ++byte)
        page[cell + 4 + byte] = char(0x80);
    // 0x82 0x2C has become 0x80 0x01, a two-byte 1. A search for rowid 2 to 300 now passes by the
    // first child, while a full scan still follows the child pointers.
    page[cell + 4 + keyLength - 1] = char(0x01);
    return file.seek(start) && file.write(page) == pageSize;
}

bool dropOldestEntryRows(const QString& path, int count)
{
    // RETURNING gives one row for each deleted entry, so fewer entries than `count` show as a
    // shorter list. SQLite leaves foreign keys off unless a connection turns them on, so the
    // outbox rows stay.
    const QStringList result = rawRows(
        path, QStringLiteral("DELETE FROM history_entry WHERE id IN (SELECT id FROM history_entry ORDER BY id LIMIT %1) "
                             "RETURNING id").arg(count));
    return result.size() == count;
}

QStringList rawEntriesWithOutbox(const QString& path)
{
    // The left join keeps entries without an outbox row. For these the two coalesced columns are
    // empty and the last one is 1, so each line has the same six columns.
    return rawRows(path, QStringLiteral("SELECT uuid, saved_at, total, coalesce(attempts, ''), coalesce(parked_reason, ''), "
                                        "entry_id IS NULL FROM history_entry LEFT JOIN history_outbox ON entry_id = id "
                                        "ORDER BY id"));
}

} // namespace quimbel::history::test
