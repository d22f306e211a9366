// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historystore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <optional>

class ScoreboardWindow;

namespace quimbel::history {

// Adds an entry to the history after every save of `board` that reached the result file,
// beside the grading, which does not wait for it. A history that cannot take it is told in
// one notice; the save itself stays as it was. Owned by the program beside the board; whoever
// reads the history in this process is handed it, to wait for it first.
//
// The entries are added in a thread of its own: an entry is synced to the disk before the store
// reports it, which costs a disk flush as long as the result file's own, and the pupil's grading
// waits for neither. The store stays open between saves, so a save costs one insert and no schema
// check; it lives and dies in the writing thread, as Qt SQL asks.
class HistoryRecorder : public QObject {
    Q_OBJECT
public:
    explicit HistoryRecorder(ScoreboardWindow* board, QString folder = HistoryStore::defaultFolder(),
                             QObject* parent = nullptr);
    // Entries already handed over are written before it ends.
    ~HistoryRecorder() override;
    HistoryRecorder(const HistoryRecorder&) = delete;
    HistoryRecorder& operator=(const HistoryRecorder&) = delete;

    // Returns once every entry handed over so far is in the history and its notice, if any, is
    // shown: before the history is read in this process.
    void finish();

signals:
    // An entry's add has ended, in the board's thread: the moment to send it on.
    void entryRecorded();

private:
    void record(const scoreboard::SavedResult& result);
    void tell(const StoreOutcome& outcome, const QString& path);

    QPointer<ScoreboardWindow> board_;
    const QString folder_;
    bool toldNoDriver_ = false;
    QThread writer_;
    QObject inWriter_; // the writing thread's context for the work handed to it
    std::optional<HistoryStore> store_; // used in the writing thread only
};

} // namespace quimbel::history
