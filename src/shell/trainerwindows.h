// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphwindow.h"
#include "historyrecorder.h"
#include "mainwindow.h"
#include "schoolserverlink.h"
#include "scoreboardwindow.h"
#include "slopewindow.h"
#include "substitutiontablewindow.h"
#include "systemswindow.h"
#include "worksheetwindow.h"

#include <memory>

class HistoryWindow;

namespace quimbel {

// The program's windows, created once in a fixed order, each running its creation steps
// before the next is created: main window, worksheet, substitution table, graph window,
// slope window, scoreboard, systems window. They live until the program ends; a closed
// exercise window is only hidden and keeps its fields for the next opening.
class TrainerWindows {
public:
    // Sets the program's font first, so that every label fits its text as it is built.
    static std::unique_ptr<TrainerWindows> create();
    ~TrainerWindows() = default;
    TrainerWindows(const TrainerWindows&) = delete;
    TrainerWindows& operator=(const TrainerWindows&) = delete;

    MainWindow& main() { return main_; }
    WorksheetWindow& worksheet() { return worksheet_; }
    SubstitutionTableWindow& substitutionTable() { return substitutionTable_; }
    GraphWindow& graph() { return graph_; }
    SlopeWindow& slope() { return slope_; }
    ScoreboardWindow& scoreboard() { return scoreboard_; }
    SystemsWindow& systems() { return systems_; }
    // Writes each of the scoreboard's saves into the pupil's history.
    history::HistoryRecorder& historyRecorder() { return historyRecorder_; }
    // Made at its first opening, so the start of the program does not pay for it.
    HistoryWindow& history();

    // Shows the main window maximized: the design size is its restored size.
    void showMainWindow();

    // Sends the history to the school server these settings name, from the main window's first
    // paint on, and shows where the entries are in the "Verlauf" window. Settings without a
    // server change nothing. Called before showMainWindow().
    void connectSchoolServer(const schoolserver::SettingsReading& reading);
    // Null until connected.
    SchoolServerLink* schoolServer() { return server_.get(); }

private:
    TrainerWindows();
    // Opens the window a menu command names, in its mode, until it is closed.
    void open(MenuWindow window, int mode);
    void showServerLineIn(HistoryWindow& window);

    // Declared in the order of creation; the graph and slope windows keep the scoreboard's
    // address, made before it, and use it only once the pupil checks an answer. The recorder
    // follows the windows and ends before the scoreboard it listens to.
    MainWindow main_;
    WorksheetWindow worksheet_;
    SubstitutionTableWindow substitutionTable_;
    GraphWindow graph_;
    SlopeWindow slope_;
    ScoreboardWindow scoreboard_;
    SystemsWindow systems_;
    history::HistoryRecorder historyRecorder_;
    HistoryWindow* history_ = nullptr;
    std::unique_ptr<SchoolServerLink> server_;
};

// The program's start once its application object exists: loads Qt's German texts, sets the
// desktop id and icon, creates the windows and shows the main window. The program and the
// start-up benchmark both start through it.
// The school server is the one the administrator's system-wide settings name, if any.
std::unique_ptr<TrainerWindows> startTrainer();
// The same with the school server's settings given, for the start-up benchmark.
std::unique_ptr<TrainerWindows> startTrainer(const schoolserver::SettingsReading& server);

} // namespace quimbel
