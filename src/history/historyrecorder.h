// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historystore.h"

#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>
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
// waits for neither. The store lives and dies in the writing thread, as Qt SQL asks; it opens the
// file for each save, so a history put aside meanwhile is never written through an old handle.
// The Verlauf window reads the history in the same thread, after every entry handed over before,
// so a damaged history is replaced there and never in the window's thread.
class HistoryRecorder : public QObject {
    Q_OBJECT
public:
    // Without a board it only reads, for a window of its own.
    explicit HistoryRecorder(ScoreboardWindow* board, QString folder = HistoryStore::defaultFolder(),
                             QObject* parent = nullptr);
    // Entries already handed over are written before it ends.
    ~HistoryRecorder() override;
    HistoryRecorder(const HistoryRecorder&) = delete;
    HistoryRecorder& operator=(const HistoryRecorder&) = delete;

    // Returns once every entry handed over so far is in the history and its notice, if any, is
    // shown: before the history is read in this process.
    void finish();

    // Reads the history of `folder` in the writing thread, after every entry handed over so far,
    // and hands it to `done` in the thread of `context`, unless `context` is gone by then. The
    // semaphore is released once it is on its way there: a caller that may wait a moment for it
    // delivers it with QCoreApplication::sendPostedEvents(context, QEvent::MetaCall).
    std::shared_ptr<QSemaphore> load(const QString& folder, QObject* context, std::function<void(LoadedHistory&)> done);

    // How long a grading or a reading waits for another trainer that replaces the history.
    static constexpr std::chrono::minutes renewalWait{2};

signals:
    // A damaged history is being replaced, by this trainer or by another one that this one waits
    // for: the line that says so, for the Verlauf window; empty once it is over.
    void repairLineChanged(const QString& line);

    // An entry's add has ended, in the board's thread: the moment to send it on.
    void entryRecorded();

private:
    void record(const scoreboard::SavedResult& result);
    void tell(const StoreOutcome& outcome, const QString& path);
    // The writing thread's store watched for replacements, which the window is told of.
    void watch(HistoryStore& store);
    void tellRepair(const QString& line);

    QPointer<ScoreboardWindow> board_;
    const QString folder_;
    bool toldNoDriver_ = false;
    QThread writer_;
    QObject inWriter_; // the writing thread's context for the work handed to it
    std::optional<HistoryStore> store_; // used in the writing thread only
    bool repairTold_ = false;           // likewise
};

} // namespace quimbel::history
