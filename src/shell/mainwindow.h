// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui_mainwindow.h"

#include <QMainWindow>

namespace quimbel {
class TrainerWindows;
}

// The main window "Quimbel 8": its menu is the only way to the exercises. Each command opens
// one window in the mode the command names.
class MainWindow : public QMainWindow, public Ui::MainWindow {
    Q_OBJECT
public:
    // The windows are the ones the menu opens; they may still be in the making.
    explicit MainWindow(quimbel::TrainerWindows& windows, QWidget* parent = nullptr);
};
