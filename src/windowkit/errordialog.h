// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>
#include <utility>

// Every event handler of every window runs inside one guard: an error escaping the
// handler stops it where it failed (what it did before stays) and is reported to the
// pupil, who may carry on (OK) or end the program (Cancel).
namespace quimbel {

enum class ErrorChoice { Continue, EndProgram };

// Shows the error and returns the user's choice. The application installs the message
// box; tests install a recorder.
using ErrorReporter = std::function<ErrorChoice(const QString& title, const QString& text)>;

// Installs a reporter and returns the previous one; an empty function restores the
// message box.
ErrorReporter setErrorReporter(ErrorReporter reporter);

// The box title: the program file's name without its extension.
QString errorDialogTitle();
// The message with a full stop when missing, an empty line and the two instructions.
QString errorDialogText(const QString& message);

// Runs one handler. A failure is reported; EndProgram ends the process with exit code 0.
void runGuarded(const std::function<void()>& handler);

// Wraps a handler for use as a slot: connect(checkButton, &QPushButton::clicked, this,
// guarded([this] { check(); }));
template <typename Handler>
auto guarded(Handler handler)
{
    return [handler = std::move(handler)]() { runGuarded(handler); };
}

} // namespace quimbel
