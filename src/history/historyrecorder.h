#pragma once

#include "historystore.h"

#include <QString>

class ScoreboardWindow;

namespace quimbel::history {

// Adds an entry to the history after every save of `board` that reached the result file.
// A history that cannot take it is told in one notice; the save itself stays as it was.
void recordSavesIntoHistory(ScoreboardWindow* board, const QString& folder = HistoryStore::defaultFolder());

} // namespace quimbel::history
