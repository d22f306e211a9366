// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>
#include <QWidget>

// The drawing of the graph window for the keyboard: a cursor cross that the arrow keys move
// to the next half unit (a dotted grid line), with Shift by one pixel, and Enter, Return or Space
// to place a point at its pixel. It lies over the window's drawing area but lets every
// mouse press through to the window, and paints only its focus frame and the cross over
// the drawing, never into it. Its accessible description says where the cross stands.
class DrawingArea : public QWidget {
    Q_OBJECT
public:
    explicit DrawingArea(QWidget* parent = nullptr);

    // In pixels of the window, which are those of the area: it lies at the window's top left.
    QPoint cross() const { return cross_; }
    // Kept inside the area.
    void setCross(QPoint at);

signals:
    // The pupil placed a point at the cross, in pixels of the window.
    void placed(QPoint at);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPoint cross_;
};
