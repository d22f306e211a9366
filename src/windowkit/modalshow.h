// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QDialog;

namespace quimbel {

// Shows an exercise window modally, centred on the screen; returns when it is closed.
void showModalCentred(QDialog* window);
// Shows a window modally where its design puts it.
void showModalAtDesignPosition(QDialog* window);

} // namespace quimbel
