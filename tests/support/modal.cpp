// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace quimbel::test {

// The timer has to run before `open`, which blocks in the dialog's exec(); the ticks arrive
// through that nested event loop.
bool runInModal(const std::function<void()>& open, const std::function<void(QDialog*)>& steps)
{
    bool seen = false;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            // Stopped before `steps`, which may spin the event loop itself; another tick would
            // then run the steps a second time.
            poll.stop();
            seen = true;
            steps(dialog);
            // The steps may already have closed the dialog; otherwise closing it here lets `open`
            // return.
            if (dialog->isVisible())
                dialog->close();
        } else if (waited.elapsed() > 5000) {
            poll.stop();
        }
    });
    poll.start();
    open();
    poll.stop();
    return seen;
}

bool hasTheKeyboard(QWidget* window)
{
    return QTest::qWaitFor([window] {
        return QApplication::activeWindow() == window && QApplication::focusWidget()
               && QApplication::focusWidget()->window() == window;
    });
}

void pressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers)
{
    // A timeout is ignored on purpose: the key then goes to whatever widget has the focus, or to
    // `window` itself when none has.
    static_cast<void>(hasTheKeyboard(window));
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

} // namespace quimbel::test
