// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class WorksheetWindow;
}

// Worksheet for solving a linear equation step by step; it checks nothing.
class WorksheetWindow : public QDialog {
    Q_OBJECT
public:
    explicit WorksheetWindow(QWidget* parent = nullptr);
    ~WorksheetWindow() override;

    // Shows the worksheet modally, centred; returns when the pupil closes it.
    void showModally();

public slots:
    // "&Prüfen": the worksheet has nothing to judge.
    void check();
    // "&Neu": a new equation over an empty worksheet.
    void newTask();

private:
    std::unique_ptr<Ui::WorksheetWindow> ui;
};
