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
        const auto kind = outcome.status == StoreStatus::Renewed ? scoreboard::NoticeKind::Information
                                                                  : scoreboard::NoticeKind::Warning;
        scoreboard::showNotice(board_, kind, board_->windowTitle(),
                               storeProblemText(outcome, StoreAction::Save, store_.databasePath()));
    }

    Tergebnis* board_;
    HistoryStore store_;
};

} // namespace

void recordSavesIntoHistory(Tergebnis* board, const QString& folder)
{
    new HistoryRecorder(board, folder);
}

} // namespace quimbel::history
