// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trainerwindows.h"

#include "desktopidentity.h"
#include "errordialog.h"
#include "historywindow.h"
#include "keepopen.h"
#include "programfont.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <initializer_list>

namespace quimbel {

// Builds the windows, joins them and starts the program. startTrainer has create() make the
// windows, then attaches the school server link and shows the main window. From then on a menu
// command arrives as commandChosen and open() runs the matching window modally.
std::unique_ptr<TrainerWindows> TrainerWindows::create()
{
    applyProgramFont();
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<TrainerWindows>(new TrainerWindows);
}

TrainerWindows::TrainerWindows()
    : graph_(&scoreboard_), slope_(&scoreboard_),
      historyRecorder_(&scoreboard_, history::HistoryStore::defaultFolder())
{
    for (QDialog* window : std::initializer_list<QDialog*>{&worksheet_, &substitutionTable_, &graph_, &slope_,
                                                            &scoreboard_, &systems_})
        keepOpenOnEscape(window);
    // main_ is the context object, since TrainerWindows itself is no QObject; the connection ends
    // with main_.
    QObject::connect(&main_, &MainWindow::commandChosen, &main_,
                     [this](MenuWindow window, int mode) { runGuarded([this, window, mode] { open(window, mode); }); });
}

void TrainerWindows::open(MenuWindow window, int mode)
{
    // The window decides which enum the int becomes: with MenuWindow::Slope it is read as a
    // SlopeMode, with Worksheet it is ignored.
    switch (window) {
    case MenuWindow::Worksheet:
        worksheet_.showModally();
        break;
    case MenuWindow::SubstitutionTable:
        substitutionTable_.showModally();
        break;
    case MenuWindow::Graph:
        graph_.showModally(static_cast<graphs::GraphMode>(mode));
        break;
    case MenuWindow::Slope:
        slope_.showModally(static_cast<slope::SlopeMode>(mode));
        break;
    case MenuWindow::Systems:
        systems_.showModally(static_cast<systems::SystemMode>(mode));
        break;
    case MenuWindow::Scoreboard:
        scoreboard_.showModally();
        break;
    case MenuWindow::History:
        history().showModally();
        break;
    }
}

HistoryWindow& TrainerWindows::history()
{
    // The server line is attached here if the link exists already; otherwise connectSchoolServer
    // does it, so either order works.
    if (!history_) {
        history_ = new HistoryWindow(history::HistoryStore::defaultFolder(), &historyRecorder_, &main_);
        if (server_)
            showServerLineIn(*history_);
    }
    return *history_;
}

void TrainerWindows::connectSchoolServer(const schoolserver::SettingsReading& reading)
{
    // A further call replaces the link, and Qt drops the old one's connections as it is destroyed.
    server_ = std::make_unique<SchoolServerLink>(reading, history::HistoryStore::defaultFolder(), main_);
    QObject::connect(&historyRecorder_, &history::HistoryRecorder::entryRecorded, server_.get(),
                     &SchoolServerLink::entryRecorded);
    if (history_)
        showServerLineIn(*history_);
}

void TrainerWindows::showServerLineIn(HistoryWindow& window)
{
    // Needs server_ to be set. The current line is copied first because the signal reports only
    // later changes.
    window.setServerLine(server_->statusLine());
    QObject::connect(server_.get(), &SchoolServerLink::statusLineChanged, &window, &HistoryWindow::setServerLine);
}

void TrainerWindows::showMainWindow()
{
    // Restored from maximized, the window stands in the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect restored = main_.geometry();
        // An 800 by 600 window on a free area of 1920 by 1040 at 0,0 gets the centre 959,519 and
        // so the top left corner 560,220.
        restored.moveCenter(screen->availableGeometry().center());
        main_.move(restored.topLeft());
    }
    // Comes after the move, so that the centred place is the one restored later.
    main_.showMaximized();
}

std::unique_ptr<TrainerWindows> startTrainer()
{
    return startTrainer(schoolserver::readServerSettings());
}

std::unique_ptr<TrainerWindows> startTrainer(const schoolserver::SettingsReading& server)
{
    // Qt's own texts in German and the program's id and icon, before any window exists.
    if (QCoreApplication* application = QCoreApplication::instance())
        installGermanQtTexts(*application);
    setDesktopIdentity();
    std::unique_ptr<TrainerWindows> windows = TrainerWindows::create();
    windows->connectSchoolServer(server);
    windows->showMainWindow();
    // The caller owns the windows and must keep the pointer for as long as the program runs.
    return windows;
}

} // namespace quimbel
