#include "historyrecorder.h"

#include "ausw.h"
#include "historytexts.h"
#include "notice.h"

#include <memory>

namespace quimbel::history {
namespace {

// Keeps the store open between saves, so a save costs one insert and no schema check.
class HistoryRecorder : public QObject {
public:
    HistoryRecorder(Tergebnis* board, const QString& folder) : QObject(board), board_(board), store_(folder)
    {
        connect(board, &Tergebnis::resultSaved, this, &HistoryRecorder::record);
    }

private:
    void record(const scoreboard::SavedResult& result)
    {
        const StoreOutcome outcome = store_.add(HistoryEntry{QDateTime::currentDateTimeUtc(), result});
        if (outcome.status == StoreStatus::Done)
            return;
        // A missing driver stays missing until the trainer is installed anew: told once a run.
        if (outcome.status == StoreStatus::NoDriver && toldNoDriver_)
            return;
        toldNoDriver_ = toldNoDriver_ || outcome.status == StoreStatus::NoDriver;
        const bool renewed = outcome.status == StoreStatus::Renewed || outcome.status == StoreStatus::Replaced;
        const auto kind = renewed ? scoreboard::NoticeKind::Information : scoreboard::NoticeKind::Warning;
        scoreboard::showNotice(board_, kind, board_->windowTitle(),
                               storeProblemText(outcome, StoreAction::Save, store_.databasePath()));
    }

    Tergebnis* board_;
    HistoryStore store_;
    bool toldNoDriver_ = false;
};

} // namespace

void recordSavesIntoHistory(Tergebnis* board, const QString& folder)
{
    new HistoryRecorder(board, folder);
}

} // namespace quimbel::history
