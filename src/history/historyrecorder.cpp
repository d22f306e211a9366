#include "historyrecorder.h"

#include "scoreboardwindow.h"
#include "historytexts.h"
#include "notice.h"

#include <memory>

namespace quimbel::history {
namespace {

// Keeps the store open between saves, so a save costs one insert and no schema check.
class HistoryRecorder : public QObject {
public:
    HistoryRecorder(ScoreboardWindow* board, const QString& folder) : QObject(board), board_(board), store_(folder)
    {
        connect(board, &ScoreboardWindow::resultSaved, this, &HistoryRecorder::record);
    }

private:
    void record(const scoreboard::SavedResult& result)
    {
        const StoreOutcome outcome = store_.add(HistoryEntry{QDateTime::currentDateTimeUtc(), result});
        if (outcome.status == StoreStatus::Done)
            return;
        const auto kind = outcome.status == StoreStatus::Renewed ? scoreboard::NoticeKind::Information
                                                                  : scoreboard::NoticeKind::Warning;
        scoreboard::showNotice(board_, kind, board_->windowTitle(),
                               storeProblemText(outcome, StoreAction::Save, store_.databasePath()));
    }

    ScoreboardWindow* board_;
    HistoryStore store_;
};

} // namespace

void recordSavesIntoHistory(ScoreboardWindow* board, const QString& folder)
{
    new HistoryRecorder(board, folder);
}

} // namespace quimbel::history
