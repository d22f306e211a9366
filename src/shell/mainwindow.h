// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMainWindow>

#include <memory>

namespace Ui {
class MainWindow;
}

namespace quimbel {
// The windows the main window's menu opens.
enum class MenuWindow { Worksheet, SubstitutionTable, Graph, Slope, Systems, Scoreboard, History };
}

// The main window "Quimbel 8": its menu is the only way to the exercises. Each command names
// one window in one mode; whoever owns the windows opens it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

signals:
    // `mode` is the value of the window's GraphMode, SlopeMode or SystemMode; 0 for a window of one mode.
    void commandChosen(quimbel::MenuWindow window, int mode);

private:
    std::unique_ptr<Ui::MainWindow> ui;
};
