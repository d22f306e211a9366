// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historystore.h"

#include <QString>

#include <functional>

class ScoreboardWindow;

namespace quimbel::history {

// Adds an entry to the history after every save of `board` that reached the result file,
// beside the grading, which does not wait for it. A history that cannot take it is told in
// one notice; the save itself stays as it was. `afterEachEntry` runs in the board's thread once an
// entry's add has ended, as the moment to send it on.
void recordSavesIntoHistory(ScoreboardWindow* board, const QString& folder = HistoryStore::defaultFolder(),
                            std::function<void()> afterEachEntry = {});

// Waits until every entry handed over by a grading is in the history and its notice, if
// any, is shown: before the history is read in this process.
void finishRecording();

} // namespace quimbel::history
