// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QString;
class QWidget;

namespace quimbel {

// What stands in for an announcement where Qt has none (before 6.8): an alert of `source`, whose
// accessible name or description must then hold the text, or nothing, where the change of
// `source`'s accessible name is reported and tells enough.
enum class WithoutAnnouncements { Alert, NameChangeOnly };

// Has a screen reader say `text` now, on behalf of `source`, without moving the focus: through
// Qt's announcement, polite as the event is made, where Qt has one.
void announce(QWidget* source, const QString& text,
              WithoutAnnouncements fallback = WithoutAnnouncements::Alert);

} // namespace quimbel
