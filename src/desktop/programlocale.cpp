// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programlocale.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <strings.h>

namespace quimbel {
namespace {

bool utf8Codeset()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0);
}

} // namespace

void useUtf8Locale()
{
    // A locale the system lacks leaves every category at C, as an unset one does.
    const bool known = std::setlocale(LC_ALL, "") != nullptr;
    if (known && utf8Codeset())
        return;
    // The environment is changed, not only this process's locale: Qt calls setlocale(LC_ALL, "")
    // itself and would read the old names again. LC_ALL outranks LC_CTYPE, LC_CTYPE outranks
    // LANG; a name the system lacks fails the whole call, so then LC_ALL is the one to set.
    const char* all = std::getenv("LC_ALL");
    ::setenv(!known || (all && *all) ? "LC_ALL" : "LC_CTYPE", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "");
}

} // namespace quimbel
