// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "announcement.h"

#include <QAccessible>
#include <QString>
#include <QWidget>

namespace quimbel {

// Chooses at compile time how a message reaches a screen reader: from Qt 6.8 the event itself
// carries the words, before that at most an alert points to the source widget.
void announce(QWidget* source, const QString& text, WithoutAnnouncements fallback)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    Q_UNUSED(fallback)
    QAccessibleAnnouncementEvent announcement(source, text);
    QAccessible::updateAccessibility(&announcement);
#else
    Q_UNUSED(text)
    if (fallback == WithoutAnnouncements::Alert) {
        // This event holds no text, so the accessible name or description of source must be set
        // before the call.
        QAccessibleEvent alert(source, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
#endif
}

} // namespace quimbel
