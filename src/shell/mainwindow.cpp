// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "graphmode.h"
#include "slopemode.h"
#include "systemtasks.h"

#include <QAction>
#include <QMenu>

using quimbel::MenuWindow;
using quimbel::graphs::GraphMode;
using quimbel::slope::SlopeMode;
using quimbel::systems::SystemMode;

namespace {

// Turns menu choices into one signal. The constructor builds the form, then walks a table that
// pairs each action with a window and a mode, and connects the action to a lambda emitting
// commandChosen with both. The mode travels as a plain int and TrainerWindows::open casts it back
// by the window beside it, so a row must take its mode from that window's own enum.
struct MenuCommand {
    QAction* item;
    MenuWindow window;
    int mode = 0;
};

template <typename Mode>
constexpr int modeOf(Mode mode)
{
    return static_cast<int>(mode);
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>())
{
    // Must come first: it creates the submenus searched next and the actions the table reads.
    ui->setupUi(this);
    // A submenu's item is its menu action: give it the submenu's name as well.
    for (QMenu* submenu : findChildren<QMenu*>())
        submenu->menuAction()->setObjectName(submenu->objectName());

    const MenuCommand commands[] = {
        {ui->equationWorksheetItem, MenuWindow::Worksheet},
        {ui->substitutionTableItem, MenuWindow::SubstitutionTable},
        {ui->graphDrawingItem, MenuWindow::Graph, modeOf(GraphMode::GraphDrawing)},
        {ui->functionEquationItem, MenuWindow::Graph, modeOf(GraphMode::Equation)},
        {ui->twoPointsItem, MenuWindow::Graph, modeOf(GraphMode::TwoPoints)},
        {ui->slopeItem, MenuWindow::Slope, modeOf(SlopeMode::Slope)},
        {ui->interceptItem, MenuWindow::Slope, modeOf(SlopeMode::Intercept)},
        {ui->equalizationItem, MenuWindow::Systems, modeOf(SystemMode::Equalization)},
        {ui->substitutionItem, MenuWindow::Systems, modeOf(SystemMode::Substitution)},
        {ui->scoreboardItem, MenuWindow::Scoreboard},
        {ui->historyItem, MenuWindow::History},
    };
    // Window and mode are captured by value because the table is a local array, gone once the
    // constructor returns.
    for (const MenuCommand& command : commands)
        connect(command.item, &QAction::triggered, this,
                [this, window = command.window, mode = command.mode] { emit commandChosen(window, mode); });
    // "&Voreinstellungen", "&Proportionale Funktionen" and "&Additionsverfahren" are
    // offered but not built yet: they stay enabled and do nothing.
}

// Defaulted here, where Ui::MainWindow is complete; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
MainWindow::~MainWindow() = default;
