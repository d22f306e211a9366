// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QString;
class QWidget;

namespace quimbel {

// Has a screen reader say `text` now, on behalf of `source`, without moving the focus: through
// Qt's announcement where Qt has one (6.8 on), else as an alert of `source`, whose accessible name
// or description must then hold the text.
void announce(QWidget* source, const QString& text);

} // namespace quimbel
