// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historyrecorder.h"

#include "scoreboardwindow.h"
#include "historytexts.h"
#include "notice.h"

#include <QCoreApplication>

#include <utility>

namespace quimbel::history {

HistoryRecorder::HistoryRecorder(ScoreboardWindow* board, QString folder, QObject* parent)
    : QObject(parent), board_(board), folder_(std::move(folder))
{
    writer_.setObjectName(QStringLiteral("history writer"));
    inWriter_.moveToThread(&writer_);
    writer_.start();
    if (board)
        connect(board, &ScoreboardWindow::resultSaved, this, &HistoryRecorder::record);
}

HistoryRecorder::~HistoryRecorder()
{
    // Queued behind the entries still waiting, so those are written first. The store closes in the
    // thread that opened it, and inWriter_ is moved back from there because Qt lets an object be
    // pushed only out of the current thread.
    QMetaObject::invokeMethod(&inWriter_, [this] {
        store_.reset();
        inWriter_.moveToThread(thread());
        writer_.quit();
    });
    writer_.wait();
}

void HistoryRecorder::finish()
{
    // The empty call returns once every add queued before it has run; the notices those adds
    // posted are then delivered here instead of at the next turn of the event loop.
    QMetaObject::invokeMethod(&inWriter_, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void HistoryRecorder::record(const scoreboard::SavedResult& result)
{
    const HistoryEntry entry{QDateTime::currentDateTimeUtc(), result};
    QMetaObject::invokeMethod(&inWriter_, [this, entry] {
        if (!store_) {
            store_.emplace(folder_);
            watch(*store_);
        }
        const StoreOutcome outcome = store_->add(entry);
        tellRepair({});
        if (outcome.status != StoreStatus::Done) {
            const QString path = store_->databasePath();
            QMetaObject::invokeMethod(this, [this, outcome, path] { tell(outcome, path); });
        }
        QMetaObject::invokeMethod(this, &HistoryRecorder::entryRecorded, Qt::QueuedConnection);
    });
}

std::shared_ptr<QSemaphore> HistoryRecorder::load(const QString& folder, QObject* context,
                                                  std::function<void(LoadedHistory&)> done)
{
    auto ready = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(&inWriter_, [this, folder, context = QPointer<QObject>(context), done = std::move(done), ready] {
        HistoryStore store(folder);
        watch(store);
        LoadedHistory loaded = store.load();
        tellRepair({});
        if (context)
            QMetaObject::invokeMethod(context, [done, loaded = std::move(loaded)]() mutable { done(loaded); });
        ready->release();
    });
    return ready;
}

void HistoryRecorder::watch(HistoryStore& store)
{
    // A grading that meets another trainer's replacement waits for it here, in the writing
    // thread, rather than being lost after the busy wait; the window says why meanwhile.
    store.waitForRenewals(renewalWait);
    store.setRenewalObserver([this](Renewal step) {
        if (step == Renewal::WaitingForAnother)
            tellRepair(waitingForRepairText());
        else if (step == Renewal::Begun)
            tellRepair(repairingHistoryText());
    });
}

void HistoryRecorder::tellRepair(const QString& line)
{
    // An end is told only of a repair that was told.
    if (line.isEmpty() && !std::exchange(repairTold_, false))
        return;
    repairTold_ = repairTold_ || !line.isEmpty();
    QMetaObject::invokeMethod(this, [this, line] { emit repairLineChanged(line); });
}

void HistoryRecorder::tell(const StoreOutcome& outcome, const QString& path)
{
    // A missing driver stays missing until the trainer is installed anew: told once a run.
    if (outcome.status == StoreStatus::NoDriver && toldNoDriver_)
        return;
    toldNoDriver_ = toldNoDriver_ || outcome.status == StoreStatus::NoDriver;
    // The board is gone only while the program ends: nobody is left to read the notice.
    if (!board_)
        return;
    const bool renewed = outcome.status == StoreStatus::Renewed || outcome.status == StoreStatus::Replaced;
    const auto kind = renewed ? NoticeKind::Information : NoticeKind::Warning;
    showNotice(board_, kind, board_->windowTitle(), storeProblemText(outcome, StoreAction::Save, path));
}

} // namespace quimbel::history
