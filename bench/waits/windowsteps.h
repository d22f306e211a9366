// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QAction;
class QDialog;
class QWidget;

namespace quimbel {
class TrainerWindows;
}

namespace quimbel::bench {

// The program's windows the benchmark measures, as its main function started them.
TrainerWindows& trainer();
void setTrainer(TrainerWindows& windows);

// Chooses a menu item as the pupil does and closes its modal window right after that window's
// first paint, from inside the modal loop; returns when the menu command has returned.
void chooseUntilPainted(QAction* item, QDialog* window);

// Chooses a menu item (the window takes the item's mode), then shows the window without
// blocking, so that a benchmark can press its buttons step by step.
void openForSteps(QAction* item, QDialog* window);

// Lets the event loop run until the window is on the screen (at most a few seconds).
void waitUntilExposed(QWidget* window);

} // namespace quimbel::bench
