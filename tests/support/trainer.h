// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "fixtures.h"
#include "trainerwindows.h"

#include <QDialog>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QAction;

namespace quimbel::test {

// The program's windows for one test: created in program order as the program creates them,
// with the error dialog replaced by a recorder, and deleted again at the end. One lives at a
// time; the window accessors below reach its windows.
class Trainer {
public:
    Trainer();
    ~Trainer();
    Trainer(const Trainer&) = delete;
    Trainer& operator=(const Trainer&) = delete;

    TrainerWindows& windows() { return *windows_; }

    // Chooses a menu item as the pupil does: its real command sets the window's mode and shows
    // it modally; `steps` run inside that showing, which is closed afterwards. Returns whether
    // a modal window came up.
    bool choose(QAction* item, const std::function<void(QDialog*)>& steps = {});

    // Chooses a menu item, closes its modal showing at once and shows the window again without
    // blocking, in the mode the item set, for a test that acts on it step by step.
    template <typename Window>
    Window* open(QAction* item, Window* window)
    {
        showOpened(item, window);
        return window;
    }

    ErrorRecorder errors;

private:
    void showOpened(QAction* item, QDialog* window);

    std::unique_ptr<TrainerWindows> windows_;
};

// The windows of the living Trainer; null when there is none.
MainWindow* mainWindow();
WorksheetWindow* worksheetWindow();
SubstitutionTableWindow* substitutionTableWindow();
GraphWindow* graphWindow();
SlopeWindow* slopeWindow();
ScoreboardWindow* scoreboardWindow();
SystemsWindow* systemsWindow();

// The recorder of the living Trainer's scoreboard; null when there is none.
history::HistoryRecorder* historyRecorder();

// The program's window of the given object name ("GraphWindow", "ScoreboardWindow"), for
// tables over windows; null when there is none.
QDialog* windowNamed(const QString& name);
// The main menu's item of the given object name ("graphDrawingItem"); for an item that opens
// a submenu, its menu action. Null when there is none.
QAction* menuItemNamed(const QString& name);

// A score cell (column, row) of the scoreboard as it shows it, counted from the headings; a
// marker when there is no such cell.
QString scoreCell(qint32 column, qint32 row);
// The scoreboard's total of points.
QString scoreTotal();

} // namespace quimbel::test
