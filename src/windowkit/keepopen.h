// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QDialog;

namespace quimbel {

// An exercise window closes only by its close box or its "&Schließen": Escape, also
// pressed while typing in a field, leaves it open with everything the pupil entered.
void keepOpenOnEscape(QDialog* window);

} // namespace quimbel
