// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessible>
#include <QString>

#include <vector>

class QWidget;

namespace quimbel::test {

// Plays the screen reader on a platform that has none: Qt hands accessibility events on only
// while an assistive technology is connected, so this switches the platform's accessibility
// on (as Qt's own accessibility tests do) and sends every event to `handler`.
// Returns whether Qt now reports accessibility as active.
bool listenAsScreenReader(QAccessible::UpdateHandler handler);

// Stops listening; accessibility stays switched on for the rest of the test program.
void stopListening();

// A control that takes the keyboard focus, as a screen reader meets it.
struct FocusableControl {
    QString objectName;
    QString name; // the accessible name read out for it
};

// The shown, named controls of `window` that Tab can reach, in the order of its children.
std::vector<FocusableControl> focusableControls(const QWidget* window);

} // namespace quimbel::test
