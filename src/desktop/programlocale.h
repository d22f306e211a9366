// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace quimbel {

// Makes the process's character type UTF-8 when its environment names a locale that is not
// (the C locale of cron or a build daemon) or one the system lacks: LC_ALL, when it is set or
// the locale is unknown, or else LC_CTYPE becomes C.UTF-8. Called first in main(), before Qt
// reads the locale, so that Qt neither warns on stderr nor prints anything else than under
// C.UTF-8. Changes nothing under a UTF-8 locale the system has.
void useUtf8Locale();

} // namespace quimbel
