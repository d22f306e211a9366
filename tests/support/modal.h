// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <functional>

namespace quimbel::test {

// Calls `open` (a menu trigger, a button click) that shows a modal dialog with exec();
// once the dialog is up, runs `steps` inside it and closes it. Returns whether a modal
// dialog appeared (and so the steps ran).
bool runInModal(const std::function<void()>& open, const std::function<void(QDialog*)>& steps);

// Whether `window` becomes the active window with its focus inside, as a key press needs.
bool hasTheKeyboard(QWidget* window);

// Presses `key` where the keyboard is, once `window` has it (a dialog just opened may not yet).
void pressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace quimbel::test
