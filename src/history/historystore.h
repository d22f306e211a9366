// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"
#include "historyfolder.h"
#include "historylock.h"
#include "historysalvage.h"
#include "outbox.h"

#include <QString>
#include <QUuid>

class QSqlQuery;
class QVariant;

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The practice history in an SQLite file through Qt SQL. All SQL of the history lives in
// this class and its salvage, so another database that Qt SQL drives can take the same tables
// later. Each call opens its connection and closes it before it returns: no connection is left
// open on a file that another trainer may put aside.
namespace quimbel::history {

enum class StoreStatus {
    Done,
    Renewed,    // the file was damaged: it was put aside and a new history begun
    Locked,     // another trainer held the file longer than the wait allows
    Unwritable, // the folder cannot be made, or nothing can be made or written in it
    Newer,      // written by a later version of the trainer; left untouched
    Replaced,   // an SQLite file of something else had the history's name: put aside, a new history begun
    ReadOnly,   // the history can be read but not written (write-protected file or medium)
    DiskFull,   // no room left on the disk
    DiskError,  // the disk reported an error while reading or writing
    NotAFile,   // the history's name is taken by a folder, a pipe or a device: left as it is
    NoDriver,   // Qt's SQLite driver is not installed
};

// The steps of replacing a damaged history, in their order, and the wait for another trainer's
// replacement. Until Placed the damaged file bears the history's name; from Placed on the new one,
// complete with what the damaged one gave.
enum class Renewal {
    WaitingForAnother, // another trainer replaces the history: this store waits for it
    Begun,             // this store holds the history alone and replaces it
    Salvaged,          // what the damaged file gives is read
    Built,             // the new history is committed under a name of its own beside it
    KeptAside,         // the damaged file is kept as .defekt-*, still bearing the name as well
    LogsSetAside,      // its logs went with it, so none reaches the new file
    Placed,            // the new history bears the name
};

struct StoreOutcome {
    StoreStatus status = StoreStatus::Done;
    QString asidePath; // where a damaged or foreign file was put, for Renewed and Replaced
    // For Renewed: so many readable entries went into the new history, so many could not be read.
    int salvaged = 0;
    int unreadable = 0; // or uncountedEntries
};

struct LoadedHistory {
    StoreOutcome outcome;
    std::vector<HistoryEntry> entries; // oldest first
    bool readOnly = false;             // shown as it is, but no entry can be added
    bool diskFull = false;             // read as it is: no room on the disk even for reading
};

struct OutboxBatch {
    StoreStatus status = StoreStatus::Done;
    std::vector<OutboxEntry> entries; // oldest first
};

// The outbox counted, or why it could not be.
struct CountedOutbox {
    StoreStatus status = StoreStatus::Done;
    OutboxCounts counts;
};

class HistoryStore {
public:
    static constexpr int schemaVersion = 3;
    static constexpr std::chrono::milliseconds defaultBusyWait{3000};

    // `folder` is created by the first add; nothing is opened before the first add or load.
    explicit HistoryStore(QString folder, std::chrono::milliseconds busyWait = defaultBusyWait);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // All entries in one transaction: either all are kept or none. Done means they are on
    // the disk, as a saved result is, and in the file that now bears the history's name.
    StoreOutcome add(std::span<const HistoryEntry> entries);
    StoreOutcome add(const HistoryEntry& entry) { return add(std::span(&entry, 1)); }
    // Reads without writing and without the write lock: a missing history is empty and
    // stays missing, and one on a write-protected file or medium is read as it is. Only a
    // damaged one is put aside and begun anew with what it still gives, as by an add.
    LoadedHistory load();

    // The outbox: every entry is added together with its outbox row, so it waits for the school
    // server from the moment it exists. These never create the history; one they find damaged is
    // put aside and begun anew with every entry that can be read, as by an add, and what could not
    // be read is counted. A missing history has nothing waiting.
    // The oldest waiting entries, parked ones left out; each handed out counts as an attempt.
    // Only outbox rows whose entry is there: one whose entry is gone cannot hold up the others.
    OutboxBatch outboxBatch(int limit);
    // After the server's commit: the entries leave the outbox and stay in the history. An entry
    // no longer waiting was sent by another trainer of the pupil's; one the file still holds but
    // cannot remove is damage, and the history is put aside and begun anew. The outbox is counted
    // in the same transaction, so the uploader opens the history once for both.
    CountedOutbox removeFromOutbox(std::span<const OutboxEntry> handedOut);
    StoreStatus parkInOutbox(const OutboxEntry& handedOut, const QString& reason);
    // Every parked entry waits again, to be offered to the server once more.
    StoreStatus unparkInOutbox();
    CountedOutbox outboxCounts();

    QString databasePath() const;

    // Told of each step of a replacement, in the thread the store is used in: the window says it
    // repairs the history, and the tests stop a replacement at each step.
    void setRenewalObserver(std::function<void(Renewal)> observer) { observer_ = std::move(observer); }
    // While another trainer replaces the history, wait up to `longest` instead of the busy wait:
    // for a grading, which must not be lost, and not for the uploader, which tries again anyway.
    void waitForRenewals(std::chrono::milliseconds longest) { renewalWait_ = longest; }

    // The folder of the pupil's history: the application-data folder of the user.
    static QString defaultFolder();
    static QString fileName();

private:
    // Damaged: not a database, or ours broken. Foreign: a database, but not a history.
    // Moved: the open file no longer bears the history's name.
    enum class Step { Done, Damaged, Foreign, Moved, Failed };
    StoreOutcome withRenewal(const std::function<Step()>& work);
    StoreOutcome renew(Step found, const FileId& before);
    Step build(const QString& building);
    QString keepAside(const FileId& damaged);
    bool setLogsAside(const QString& aside);
    void foldLogs();
    void removeUnfinishedRenewals();
    bool acquire(WriterLock::Mode mode);
    void tell(Renewal step) const;
    void closeConnection();
    Step openForWriting();
    Step inWriteTransaction(const std::function<Step(QSqlQuery&)>& work);
    Step prepareSchema();
    Step createSchema(QSqlQuery& query);
    Step writeSalvage(QSqlQuery& query);
    Step checkLayout(QSqlQuery& query, int& version);
    Step migrateFromVersion1();
    Step migrateFromVersion2();
    Step useJournal();
    StoreStatus inOutbox(const std::function<Step(QSqlQuery&)>& work);
    StoreStatus toldByTheFileSystem(StoreStatus status) const;
    Step outboxRowGone(QSqlQuery& query, const OutboxEntry& handedOut, const QString& change, const QVariant& value);
    Step countOutbox(QSqlQuery& query, OutboxCounts& counts);
    Step insert(std::span<const HistoryEntry> entries);
    Step read(std::vector<HistoryEntry>& entries, bool immutable);
    Step select(QSqlQuery& query, int version, std::vector<HistoryEntry>& entries);
    Step fail(int sqliteCode);
    bool stillNamed() const;
    bool nameTakenByNoFile() const;
    void close();
    QString lockPath() const;

    QString folder_;
    std::chrono::milliseconds busyWait_;
    QString connectionName_;
    bool open_ = false;
    // Held from opening the write connection until it is closed: shared, or exclusive while
    // a damaged history is put aside and the new one begun.
    WriterLock lock_;
    // The file the write connection has open.
    FileId opened_;
    StoreStatus failure_ = StoreStatus::Done;
    // What the new history takes over from the one just put aside, while it is made.
    std::optional<Salvage> salvage_;
    // What a damaged history gave when no new one could be made of it (a full disk): shown as read.
    std::vector<HistoryEntry> rescued_;
    std::function<void(Renewal)> observer_;
    std::chrono::milliseconds renewalWait_{0};
};

} // namespace quimbel::history
