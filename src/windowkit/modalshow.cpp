// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "modalshow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace quimbel {

// Runs dialogs modally, with or without centring them first; both functions block until the dialog
// closes.
void showModalCentred(QDialog* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = window->frameGeometry();
        // The frame includes the title bar, and move() places the frame's corner, so the whole
        // window ends up centred.
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->exec();
}

void showModalAtDesignPosition(QDialog* window)
{
    window->exec();
}

} // namespace quimbel
