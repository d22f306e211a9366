// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

class QDateTime;

// How numbers become text and text becomes numbers, the same in every window and
// independent of the user's locale: "." is the decimal point, no thousands separators.
namespace quimbel {

// Decimal digits, "-" for negative values; no "+", no blanks, no padding.
QString integerText(qint64 value);

// A count with its German noun (or noun phrase), the number as integerText writes it:
// "1 Eintrag", "3 Einträge", "0 Einträge". Only exactly one takes the singular.
QString countedNoun(qint64 count, const QString& singular, const QString& plural);
QString entriesText(qint64 count); // "1 Eintrag", "3 Einträge"

// The German notation a person reads in tables, sheets and status lines (not meant to be read back).
// A no-break space joins the number to its "%", so the two never part at a line's end.
QString percentageText(double percentage); // "66,7 %"
QString dateText(const QDateTime& moment); // local time, "16.12.2026 05:10", for a cell or after a colon
// A moment in running text, after "am" or "vom": local time, "16.12.2026, 05:10 Uhr", the time
// joined to its "Uhr" by a no-break space.
QString momentText(const QDateTime& moment);

// Fixed-point text with exactly `decimals` digits after "." (none when 0), rounded half
// away from zero after a tiny correction that lifts decimal halves stored a hair below
// the half (0.15 -> 0.2), right-aligned with blanks to at least `width` characters and
// never cut. Negative values, negative values rounding to zero and -0.0 keep their "-".
QString realText(double value, int width, int decimals);
// The same for an intermediate that was never stored as a double (extended precision).
QString realTextExtended(long double value, int width, int decimals);

// Whole-text integer reading that throws ConversionError on anything but an integer.
// Grammar: blanks/tabs, optional sign, optional prefix ($, x, X, 0x, 0X hex; % binary;
// & octal), at least one digit, nothing after; decimal within 32 bits, other bases may
// fill all 32 bits and then read as signed.
qint32 strictIntegerReading(const QString& text);

// Reading that never throws: errorPosition is 0 on success, otherwise the 1-based
// position of the first character that does not fit (value then 0).
struct IntegerReading {
    qint32 value = 0;
    int errorPosition = 0;
};
IntegerReading tolerantIntegerReading(const QString& text);

struct RealReading {
    double value = 0.0;
    int errorPosition = 0;
};
// Blanks/tabs, optional sign, digits with an optional "." (a digit on at least one
// side), an optional exponent, nothing after. A comma is no decimal separator.
RealReading tolerantRealReading(const QString& text);

// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
qint64 rounding(double value);

// Same length and same characters: case-sensitive, nothing trimmed.
bool exactTextEqual(const QString& left, const QString& right);

} // namespace quimbel
