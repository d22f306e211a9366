// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowsteps.h"

#include "trainerwindows.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace quimbel::bench {
namespace {
// Not owned, and null until setTrainer() is called, which must come before the first trainer().
// The windows have to outlive every case.
TrainerWindows* measured = nullptr;
} // namespace

TrainerWindows& trainer()
{
    return *measured;
}

void setTrainer(TrainerWindows& windows)
{
    measured = &windows;
}

namespace {

// Closes the watched window once its first paint has been handed on, as its close box would.
class CloseAfterFirstPaint : public QObject {
public:
    explicit CloseAfterFirstPaint(QDialog* window) : window_(window) { window->installEventFilter(this); }
    ~CloseAfterFirstPaint() override { window_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the paint event before the window does, so the close is queued to let
        // this paint finish first. closing_ keeps later paints from queuing another.
        if (watched == window_ && event->type() == QEvent::Paint && !closing_) {
            closing_ = true;
            QTimer::singleShot(0, window_, [window = window_] { window->close(); });
        }
        return false;
    }

private:
    QDialog* window_;
    bool closing_ = false;
};

} // namespace

void chooseUntilPainted(QAction* item, QDialog* window)
{
    // Must exist before the trigger, which blocks in the modal loop until the queued close ends
    // it.
    const CloseAfterFirstPaint closer(window);
    item->trigger();
}

void openForSteps(QAction* item, QDialog* window)
{
    window->hide();
    chooseUntilPainted(item, window);
    // The command above has left the window closed but in the item's mode; show() brings it back
    // without a modal loop.
    window->show();
    waitUntilExposed(window);
}

void waitUntilExposed(QWidget* window)
{
    QElapsedTimer waited;
    waited.start();
    // windowHandle() is null until the native window exists. After 5000 ms the wait ends even if
    // the window was never exposed.
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
}

} // namespace quimbel::bench
