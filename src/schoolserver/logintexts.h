// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// What the login dialog says to whom: the trainer asks a pupil ("du"), the class view a teacher
// ("Sie"). The program that opens the dialog names its audience.
namespace quimbel::schoolserver {

enum class LoginAudience { Pupil, Teacher };

// The dialog's first line: the server wants the password, or (after a refusal) refused the one typed.
QString passwordRequestText(LoginAudience audience, bool refused);
// What "Abbrechen" does: a pupil's entries wait on the computer; a teacher's window reads nothing.
QString loginCancelText(LoginAudience audience);

} // namespace quimbel::schoolserver
