// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keepopen.h"

#include <QDialog>
#include <QKeyEvent>

namespace quimbel {
namespace {

// A dialog closes on Escape when a key press reaches it unhandled, from itself or from a
// child that passed it on. An editor that uses Escape itself (a grid cell being edited)
// handles it first, so only the closing is stopped.
class EscapeKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepOpenOnEscape(QDialog* window)
{
    window->installEventFilter(new EscapeKeeper(window));
}

} // namespace quimbel
