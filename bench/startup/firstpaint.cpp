// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace quimbel::bench {

namespace {

// Reports when a window first paints and then ends the program. An event filter sees the first
// paint event and sets a zero timer; its callback prints the time and the window's size and quits
// the event loop. The window owns the watcher as its parent, so the two go together.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Paint && !seen_) {
            // Later paints before the quit must not print a second line.
            seen_ = true;
            // The timer fires once this paint is flushed to the window system.
            QTimer::singleShot(0, this, [this] { report(); });
        }
        // False passes the event on, so the window still paints.
        return false;
    }

private:
    void report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        std::printf("firstpaint %lld %dx%d\n", nanoseconds, window_->width(), window_->height());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    QWidget* window_;
    bool seen_ = false;
};

} // namespace

void quitAfterFirstPaint(QWidget* window)
{
    new FirstPaintWatch(window);
}

} // namespace quimbel::bench
