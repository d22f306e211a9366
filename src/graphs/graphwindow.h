// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "formcanvas.h"
#include "graphmode.h"

#include <QDialog>
#include <QPoint>

#include <array>
#include <memory>

class ScoreboardWindow;

namespace Ui {
class GraphWindow;
}

// Linear functions on a drawn coordinate system: the pupil draws a given function's graph by
// two clicks, reads a drawn line's equation, or clicks points freely. The scoreboard counts
// the checks of the first two modes.
class GraphWindow : public QDialog {
    Q_OBJECT
public:
    explicit GraphWindow(ScoreboardWindow* scoreboard, QWidget* parent = nullptr);
    ~GraphWindow() override;

    // Sets the window up for `mode` and shows it modally; returns when the pupil closes it.
    void showModally(quimbel::graphs::GraphMode mode);
    quimbel::graphs::GraphMode mode() const { return mode_; }

    // Where the last click (or keyboard placing) fell, in pixels of the window.
    QPoint lastClick() const { return lastClick_; }
    // Clicks counted towards the current pair of points.
    int clickCount() const { return clickCount_; }

    quimbel::FormCanvas& canvas() { return canvas_; }

public slots:
    void clearDrawing();
    void check();
    void newTask();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::GraphWindow> ui;
    void setMode(quimbel::graphs::GraphMode mode);
    void markClick(QPoint at);
    void judge();
    void drawEmptyCoordinateSystem();
    // The window's normal background, to which every drawing returns its brush.
    QColor buttonFace() const;

    ScoreboardWindow* scoreboard_;
    quimbel::FormCanvas canvas_;
    quimbel::graphs::GraphMode mode_ = quimbel::graphs::GraphMode::TwoPoints;
    QPoint lastClick_;
    int clickCount_ = 0;
    // The clicks of the current pair, which the graph-drawing check judges.
    std::array<QPoint, 2> clickedPoints_{};
    // The graph-drawing task: the function the pupil draws.
    qint32 graphSlope_ = 0;
    qint32 graphIntercept_ = 0;
    // The number in the slope field: a random number of the task in the graph-drawing and
    // two-point modes, the drawn line's slope that the pupil reads off in the equation mode.
    qint32 slopeFieldNumber_ = 0;
    // The drawn line's intercept in the equation mode.
    qint32 equationIntercept_ = 0;
};
