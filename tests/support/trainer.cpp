// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trainer.h"

#include "modal.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

namespace quimbel::test {
namespace {

// Keeps one set of the program's windows for a test and lets free functions reach it through this
// pointer, which the constructor sets and the destructor clears. The window accessors go through
// windowOf; the menu and score lookups build on them and find controls by object name. Modal
// showings run through choose(), which showOpened() also uses to put a window into its mode before
// showing it without blocking.
Trainer* living = nullptr;

template <typename Window>
Window* windowOf(Window& (TrainerWindows::*window)())
{
    return living ? &(living->windows().*window)() : nullptr;
}

} // namespace

Trainer::Trainer() : windows_(TrainerWindows::create())
{
    // Set once the windows exist, so the accessors still give null while create() runs.
    living = this;
}

Trainer::~Trainer()
{
    // Cleared before the members are destroyed, so nothing reaches a window through the accessors
    // during its deletion.
    living = nullptr;
}

bool Trainer::choose(QAction* item, const std::function<void(QDialog*)>& steps)
{
    // The trigger blocks while the window is modal, so the steps go in as a function to be run
    // meanwhile.
    return runInModal([item] { item->trigger(); },
                      [&steps](QDialog* dialog) {
                          // Calling an empty std::function would throw, and choose(item) passes
                          // one by default.
                          if (steps)
                              steps(dialog);
                      });
}

void Trainer::showOpened(QAction* item, QDialog* window)
{
    // The menu is out of reach while an exercise window is open: the pupil closes it first.
    window->hide();
    // A failed check leaves only this function; open() still returns the window.
    QVERIFY2(choose(item), "the menu item showed no modal window");
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

history::HistoryRecorder* historyRecorder()
{
    return living ? &living->windows().historyRecorder() : nullptr;
}

MainWindow* mainWindow()
{
    return windowOf(&TrainerWindows::main);
}

WorksheetWindow* worksheetWindow()
{
    return windowOf(&TrainerWindows::worksheet);
}

SubstitutionTableWindow* substitutionTableWindow()
{
    return windowOf(&TrainerWindows::substitutionTable);
}

GraphWindow* graphWindow()
{
    return windowOf(&TrainerWindows::graph);
}

SlopeWindow* slopeWindow()
{
    return windowOf(&TrainerWindows::slope);
}

ScoreboardWindow* scoreboardWindow()
{
    return windowOf(&TrainerWindows::scoreboard);
}

SystemsWindow* systemsWindow()
{
    return windowOf(&TrainerWindows::systems);
}

QDialog* windowNamed(const QString& name)
{
    // The first window of that name decides: if it is no QDialog, the cast gives null and the
    // search ends.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return qobject_cast<QDialog*>(window);
    return nullptr;
}

QAction* menuItemNamed(const QString& name)
{
    MainWindow* menuWindow = mainWindow();
    if (!menuWindow)
        return nullptr;
    if (auto* item = menuWindow->findChild<QAction*>(name))
        return item;
    // A submenu is found as a QMenu, whose menuAction() is its entry in the menu above.
    auto* menu = menuWindow->findChild<QMenu*>(name);
    return menu ? menu->menuAction() : nullptr;
}

QString scoreCell(qint32 column, qint32 row)
{
    const ScoreboardWindow* board = scoreboardWindow();
    const auto* grid = board ? board->findChild<QTableWidget*>(QStringLiteral("scoreTable")) : nullptr;
    if (!grid)
        return QStringLiteral("<no scoreTable>");
    // QTableWidget takes the row first, the reverse of this function's arguments.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QStringLiteral("<no cell>");
}

QString scoreTotal()
{
    const ScoreboardWindow* board = scoreboardWindow();
    const auto* total = board ? board->findChild<QLabel*>(QStringLiteral("totalLabel")) : nullptr;
    return total ? total->text() : QStringLiteral("<no totalLabel>");
}

} // namespace quimbel::test
