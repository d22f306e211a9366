// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui_worksheetwindow.h"

#include <QDialog>

// Worksheet for solving a linear equation step by step; it checks nothing.
class WorksheetWindow : public QDialog, public Ui::WorksheetWindow {
    Q_OBJECT
public:
    explicit WorksheetWindow(QWidget* parent = nullptr);

    // Shows the worksheet modally, centred; returns when the pupil closes it.
    void showModally();

public slots:
    // "&Prüfen": the worksheet has nothing to judge.
    void check();
    // "&Neu": a new equation over an empty worksheet.
    void newTask();
};
