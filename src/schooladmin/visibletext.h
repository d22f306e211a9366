// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Text from a list, a file name or the server, made safe to quote in a message: a control,
// format or invisible character would move the cursor, erase lines or turn text around on the
// administrator's terminal, so each is written as its code point ("U+001B") instead.
namespace quimbel::schoolserver {

// The text with every control character (C0, DEL, C1), format character (bidi marks and
// overrides, zero-width characters, soft hyphen), line and paragraph separator, lone surrogate
// and default-ignorable code point written as "U+XXXX"; everything else as it is.
QString visibleText(const QString& text);

// The visible text in German quotation marks, as every message quotes a name: „7a“.
QString quotedText(const QString& text);

} // namespace quimbel::schoolserver
