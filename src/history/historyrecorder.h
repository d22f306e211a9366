// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historystore.h"

#include <QString>

class ScoreboardWindow;

namespace quimbel::history {

// Adds an entry to the history after every save of `board` that reached the result file,
// beside the grading, which does not wait for it. A history that cannot take it is told in
// one notice; the save itself stays as it was.
void recordSavesIntoHistory(ScoreboardWindow* board, const QString& folder = HistoryStore::defaultFolder());

// Waits until every entry handed over by a grading is in the history and its notice, if
// any, is shown: before the history is read in this process.
void finishRecording();

} // namespace quimbel::history
