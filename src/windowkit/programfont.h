// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QFont;

namespace quimbel {

// The font every window is laid out for: Liberation Sans (which also stands in for Arial)
// at 11 pixels, where each caption's characters stay clear of the fields set into its gaps.
QFont programFont();

// Makes programFont() the application's default; called once, before any window is built.
void applyProgramFont();

} // namespace quimbel
