// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "systemtasks.h"

#include <QDialog>

#include <memory>

namespace Ui {
class SystemsWindow;
}

// Systems of two linear equations, solved step by step by the equalization or the
// substitution method.
class SystemsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SystemsWindow(QWidget* parent = nullptr);
    ~SystemsWindow() override;

    // Sets the window up for `mode` and shows it modally; returns when the pupil closes it.
    void showModally(quimbel::systems::SystemMode mode);
    quimbel::systems::SystemMode mode() const { return mode_; }

    // The current task; the equation captions are written from it.
    const quimbel::systems::SystemTask& task() const { return task_; }
    void setTask(const quimbel::systems::SystemTask& task) { task_ = task; }

    // How many characters of the second equation stand before its "y=".
    int yTermStart() const;

public slots:
    void clearEntries();
    void check();
    void newTask();
    void showHelp();

private:
    std::unique_ptr<Ui::SystemsWindow> ui;
    void setMode(quimbel::systems::SystemMode mode);

    quimbel::systems::SystemMode mode_ = quimbel::systems::SystemMode::None;
    quimbel::systems::SystemTask task_;
};
