#pragma once

#include "historyentry.h"

#include <QString>

class QSqlQuery;

#include <chrono>
#include <functional>
#include <span>
#include <vector>

// The practice history in an SQLite file through Qt SQL. All SQL of the history lives in
// this class, so another database that Qt SQL drives can take the same tables later.
namespace quimbel::history {

enum class StoreStatus {
    Done,
    Renewed,    // the file was damaged: it was put aside and a new history begun
    Locked,     // another trainer held the file longer than the wait allows
    Unwritable, // the folder or the file cannot be created or written
    Newer,      // written by a later version of the trainer; left untouched
};

struct StoreOutcome {
    StoreStatus status = StoreStatus::Done;
    QString asidePath; // where a damaged file was put, for Renewed
};

struct LoadedHistory {
    StoreOutcome outcome;
    std::vector<HistoryEntry> entries; // oldest first
};

class HistoryStore {
public:
    static constexpr int schemaVersion = 2;
    static constexpr std::chrono::milliseconds defaultBusyWait{3000};

    // `folder` is created when missing; nothing is opened before the first add or load.
    explicit HistoryStore(QString folder, std::chrono::milliseconds busyWait = defaultBusyWait);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // All entries in one transaction: either all are kept or none.
    StoreOutcome add(std::span<const HistoryEntry> entries);
    StoreOutcome add(const HistoryEntry& entry) { return add(std::span(&entry, 1)); }
    LoadedHistory load();

    QString databasePath() const;

    // The folder of the pupil's history: the application-data folder of the user.
    static QString defaultFolder();
    static QString fileName();

private:
    enum class Step { Done, Damaged, Failed };
    StoreOutcome withRenewal(const std::function<Step()>& work);
    Step openAndPrepare();
    Step inWriteTransaction(const std::function<Step(QSqlQuery&)>& work);
    Step prepareSchema();
    Step migrateFromVersion1();
    Step insert(std::span<const HistoryEntry> entries);
    Step select(std::vector<HistoryEntry>& entries);
    Step fail(int sqliteCode);
    void close();
    QString putAside();

    QString folder_;
    std::chrono::milliseconds busyWait_;
    QString connectionName_;
    bool open_ = false;
    StoreStatus failure_ = StoreStatus::Done;
};

} // namespace quimbel::history
