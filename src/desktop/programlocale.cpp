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
    // A locale the system does not have leaves the C locale in place, which is switched too.
    std::setlocale(LC_ALL, "");
    if (utf8Codeset())
        return;
    // The environment is changed, not only this process's locale: Qt calls setlocale(LC_ALL, "")
    // itself and would read the old names again. LC_ALL outranks LC_CTYPE, LC_CTYPE outranks LANG.
    const char* all = std::getenv("LC_ALL");
    ::setenv(all && *all ? "LC_ALL" : "LC_CTYPE", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "");
}

} // namespace quimbel
