// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historyrecorder.h"

#include "scoreboardwindow.h"
#include "historytexts.h"
#include "notice.h"

#include <QApplication>
#include <QThread>

#include <optional>

namespace quimbel::history {
namespace {

const QString recorderName = QStringLiteral("historyRecorder");

// Adds the entries in a thread of its own: an entry is synced to the disk before the store
// reports it, which costs a disk flush as long as the result file's own, and the pupil's
// grading waits for neither. The store stays open between saves, so a save costs one
// insert and no schema check; it lives and dies in the writing thread, as Qt SQL asks.
class HistoryRecorder : public QObject {
public:
    HistoryRecorder(ScoreboardWindow* board, QString folder, std::function<void()> afterEachEntry)
        : QObject(board), board_(board), folder_(std::move(folder)), afterEachEntry_(std::move(afterEachEntry))
    {
        setObjectName(recorderName);
        writer_.setObjectName(QStringLiteral("history writer"));
        inWriter_.moveToThread(&writer_);
        writer_.start();
        connect(board, &ScoreboardWindow::resultSaved, this, &HistoryRecorder::record);
    }

    ~HistoryRecorder() override
    {
        // Entries already handed over are written before the program ends.
        QMetaObject::invokeMethod(&inWriter_, [this] {
            store_.reset();
            inWriter_.moveToThread(thread());
            writer_.quit();
        });
        writer_.wait();
    }

    // Returns once every entry handed over so far is written and what it went like is told.
    void finish()
    {
        QMetaObject::invokeMethod(&inWriter_, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }

private:
    void record(const scoreboard::SavedResult& result)
    {
        const HistoryEntry entry{QDateTime::currentDateTimeUtc(), result};
        QMetaObject::invokeMethod(&inWriter_, [this, entry] {
            if (!store_)
                store_.emplace(folder_);
            const StoreOutcome outcome = store_->add(entry);
            if (outcome.status != StoreStatus::Done) {
                const QString path = store_->databasePath();
                QMetaObject::invokeMethod(this, [this, outcome, path] { tell(outcome, path); });
            }
            if (afterEachEntry_)
                QMetaObject::invokeMethod(this, afterEachEntry_);
        });
    }

    void tell(const StoreOutcome& outcome, const QString& path)
    {
        // A missing driver stays missing until the trainer is installed anew: told once a run.
        if (outcome.status == StoreStatus::NoDriver && toldNoDriver_)
            return;
        toldNoDriver_ = toldNoDriver_ || outcome.status == StoreStatus::NoDriver;
        const bool renewed = outcome.status == StoreStatus::Renewed || outcome.status == StoreStatus::Replaced;
        const auto kind = renewed ? scoreboard::NoticeKind::Information : scoreboard::NoticeKind::Warning;
        scoreboard::showNotice(board_, kind, board_->windowTitle(), storeProblemText(outcome, StoreAction::Save, path));
    }

    ScoreboardWindow* board_;
    const QString folder_;
    const std::function<void()> afterEachEntry_;
    bool toldNoDriver_ = false;
    QThread writer_;
    QObject inWriter_; // the writing thread's context for the work handed to it
    std::optional<HistoryStore> store_; // used in the writing thread only
};

} // namespace

void recordSavesIntoHistory(ScoreboardWindow* board, const QString& folder, std::function<void()> afterEachEntry)
{
    new HistoryRecorder(board, folder, std::move(afterEachEntry));
}

void finishRecording()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QObject* child : window->children()) {
            if (child->objectName() == recorderName)
                static_cast<HistoryRecorder*>(child)->finish();
        }
    }
}

} // namespace quimbel::history
