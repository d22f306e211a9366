// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "errordialog.h"
#include "historywindow.h"
#include "trainerwindows.h"

#include <QAction>
#include <QMenu>

#include <functional>
#include <utility>

using quimbel::graphs::GraphMode;
using quimbel::slope::SlopeMode;
using quimbel::systems::SystemMode;

// Ties the menu items to the windows they open. TrainerWindows builds this object as its first
// member and passes itself in, so the other windows do not exist yet: only the address may be kept
// here, and the accessors may be called no earlier than a click.
MainWindow::MainWindow(quimbel::TrainerWindows& windows, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>())
{
    // Comes first, because it creates the submenus and actions that the rest of the constructor
    // looks up.
    ui->setupUi(this);
    // A submenu's item is its menu action: give it the submenu's name as well.
    for (QMenu* submenu : findChildren<QMenu*>())
        submenu->menuAction()->setObjectName(submenu->objectName());

    // The commands copy this pointer, as they run long after the constructor and its parameters
    // are gone.
    quimbel::TrainerWindows* trainer = &windows;
    // Some items share a window and differ only in the mode they pass: three open the graph
    // window, two the slope window and two the systems window. A new item needs just one more line
    // here.
    const std::pair<QAction*, std::function<void()>> commands[] = {
        {ui->equationWorksheetItem, [trainer] { trainer->worksheet().showModally(); }},
        {ui->substitutionTableItem, [trainer] { trainer->substitutionTable().showModally(); }},
        {ui->graphDrawingItem, [trainer] { trainer->graph().showModally(GraphMode::GraphDrawing); }},
        {ui->functionEquationItem, [trainer] { trainer->graph().showModally(GraphMode::Equation); }},
        {ui->twoPointsItem, [trainer] { trainer->graph().showModally(GraphMode::TwoPoints); }},
        {ui->slopeItem, [trainer] { trainer->slope().showModally(SlopeMode::Slope); }},
        {ui->interceptItem, [trainer] { trainer->slope().showModally(SlopeMode::Intercept); }},
        {ui->equalizationItem, [trainer] { trainer->systems().showModally(SystemMode::Equalization); }},
        {ui->substitutionItem, [trainer] { trainer->systems().showModally(SystemMode::Substitution); }},
        {ui->scoreboardItem, [trainer] { trainer->scoreboard().showModally(); }},
        {ui->historyItem, [trainer] { trainer->history().showModally(); }},
    };
    for (const auto& [item, command] : commands)
        connect(item, &QAction::triggered, this, quimbel::guarded(command));
    // "&Voreinstellungen", "&Proportionale Funktionen" and "&Additionsverfahren" are
    // offered but not built yet: they stay enabled and do nothing.
}

// Defined here because Ui::MainWindow is complete only in this file, as the unique_ptr needs for
// deleting it.
MainWindow::~MainWindow() = default;
