// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "visibletext.h"

#include <unicode/uchar.h>

namespace quimbel::schoolserver {
namespace {

// Rewrites text so that nothing in it stays invisible or steers the terminal. visibleText() walks
// the UTF-16 units, joins surrogate pairs into one character and asks this test, by ICU's Unicode
// data, whether to write it as a code point; quotedText() puts quotation marks around the result.
bool shownAsCodePoint(char32_t character)
{
    switch (u_charType(UChar32(character))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SURROGATE:
        return true;
    default:
        // Catches invisible characters of other categories, such as the Hangul filler U+3164,
        // which counts as a letter.
        return u_hasBinaryProperty(UChar32(character), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    }
}

} // namespace

QString visibleText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text.at(index);
        char32_t character = unit.unicode();
        qsizetype units = 1;
        // Walked by hand rather than with toUcs4(), which would hide a lone surrogate as U+FFFD.
        if (unit.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
            character = QChar::surrogateToUcs4(unit, text.at(index + 1));
            units = 2;
        }
        // Four digits are the least, not the most: an escape gives U+001B, the language tag
        // U+E0001 keeps its five.
        if (shownAsCodePoint(character))
            shown += QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown += QStringView(text).mid(index, units);
        // Skips the low half of a pair, which would otherwise be shown again as a lone surrogate.
        index += units - 1;
    }
    return shown;
}

QString quotedText(const QString& text)
{
    return QStringLiteral("„%1“").arg(visibleText(text));
}

} // namespace quimbel::schoolserver
