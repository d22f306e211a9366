// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "slopemode.h"
#include "slopetask.h"

#include <QDialog>

#include <memory>

class ScoreboardWindow;

namespace Ui {
class SlopeWindow;
}

// The slope of the line through two points, or its y-intercept; the scoreboard counts the
// slope checks.
class SlopeWindow : public QDialog {
    Q_OBJECT
public:
    explicit SlopeWindow(ScoreboardWindow* scoreboard, QWidget* parent = nullptr);
    ~SlopeWindow() override;

    // Sets the window up for `mode` and shows it modally; returns when the pupil closes it.
    void showModally(quimbel::slope::SlopeMode mode);
    quimbel::slope::SlopeMode mode() const { return mode_; }

    // The task: both points stay zero until the first "&Neue Punkte".
    const quimbel::PointPair& task() const { return task_; }
    void setTask(const quimbel::PointPair& task) { task_ = task; }

public slots:
    void showHelp();
    void clearEntries();
    void check();
    void newTask();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::SlopeWindow> ui;
    void setMode(quimbel::slope::SlopeMode mode);
    void clearWorkingFields();

    ScoreboardWindow* scoreboard_;
    quimbel::slope::SlopeMode mode_ = quimbel::slope::SlopeMode::None;
    quimbel::PointPair task_;
};
