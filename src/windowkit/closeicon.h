// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QAbstractButton;

namespace quimbel {

// Gives a close-kind button the style's close icon when the button first comes on the screen.
// Looking that icon up in the icon theme costs more than building a whole window, and at the
// program's start none of these buttons is seen yet.
void giveCloseIconWhenShown(QAbstractButton* button);

} // namespace quimbel
