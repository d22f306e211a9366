// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trainerwindows.h"

#include "desktopidentity.h"
#include "historyrecorder.h"
#include "historywindow.h"
#include "keepopen.h"
#include "programfont.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <initializer_list>

namespace quimbel {

std::unique_ptr<TrainerWindows> TrainerWindows::create()
{
    applyProgramFont();
    return std::unique_ptr<TrainerWindows>(new TrainerWindows);
}

TrainerWindows::TrainerWindows()
    : main_(*this), graph_(&scoreboard_), slope_(&scoreboard_)
{
    history::recordSavesIntoHistory(&scoreboard_);
    for (QDialog* window : std::initializer_list<QDialog*>{&worksheet_, &substitutionTable_, &graph_, &slope_,
                                                            &scoreboard_, &systems_})
        keepOpenOnEscape(window);
}

HistoryWindow& TrainerWindows::history()
{
    if (!history_)
        history_ = new HistoryWindow(history::HistoryStore::defaultFolder(), &main_);
    return *history_;
}

void TrainerWindows::showMainWindow()
{
    // Restored from maximized, the window stands in the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect restored = main_.geometry();
        restored.moveCenter(screen->availableGeometry().center());
        main_.move(restored.topLeft());
    }
    main_.showMaximized();
}

std::unique_ptr<TrainerWindows> startTrainer()
{
    // Qt's own texts in German and the program's id and icon, before any window exists.
    if (QCoreApplication* application = QCoreApplication::instance())
        installGermanQtTexts(*application);
    setDesktopIdentity();
    std::unique_ptr<TrainerWindows> windows = TrainerWindows::create();
    windows->showMainWindow();
    return windows;
}

} // namespace quimbel
