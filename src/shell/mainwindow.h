// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMainWindow>

#include <memory>

namespace Ui {
class MainWindow;
}

namespace quimbel {
class TrainerWindows;
}

// The main window "Quimbel 8": its menu is the only way to the exercises. Each command opens
// one window in the mode the command names.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The windows are the ones the menu opens; they may still be in the making.
    explicit MainWindow(quimbel::TrainerWindows& windows, QWidget* parent = nullptr);
    ~MainWindow() override;

private:
    std::unique_ptr<Ui::MainWindow> ui;
};
