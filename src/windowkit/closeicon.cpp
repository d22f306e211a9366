// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "closeicon.h"

#include <QAbstractButton>
#include <QEvent>
#include <QStyle>

namespace quimbel {

namespace {

// A one-shot event filter, owned by its button: it waits for the button's first Show event, sets
// the icon and then removes itself.
class CloseIconAtShow : public QObject {
public:
    explicit CloseIconAtShow(QAbstractButton* button) : QObject(button), button_(button)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == button_ && event->type() == QEvent::Show) {
            button_->removeEventFilter(this);
            button_->setIcon(button_->style()->standardIcon(QStyle::SP_DialogCloseButton, nullptr, button_));
            // Deferred, because this object's own eventFilter is still running and a plain delete
            // would destroy it mid-call.
            deleteLater();
        }
        return false;
    }

private:
    QAbstractButton* button_;
};

} // namespace

void giveCloseIconWhenShown(QAbstractButton* button)
{
    new CloseIconAtShow(button);
}

} // namespace quimbel
