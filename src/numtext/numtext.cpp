// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "numtext.h"

#include "errors.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace quimbel {
namespace {

// Texts longer than this are rejected as a whole, at the position just past the limit.
constexpr int longestReadableText = 255;

// Half-up rounding lifts values that are a hair below a decimal half; the hair is one
// unit in the last place of 1.0 for the precision the value was computed in.
constexpr long double storedDoubleCorrection = 2.2204460493e-16L;
constexpr long double extendedCorrection = 1.0842021725e-19L;

// Rounds half up on the decimal digits as text, away from zero for negative values since the sign
// is set aside first. With two decimals a stored 0.995 lies just below the half; the correction
// lifts it, the third decimal reads 5, and the result is "1.00". The width is a minimum: longer
// texts are not cut.
QString formatFixed(long double value, int width, int decimals, long double correction)
{
    // Infinity and NaN leave before to_chars, because the code below relies on finding digits and
    // a point.
    if (std::isnan(value))
        return QStringLiteral("Nan").rightJustified(width);
    const bool negative = std::signbit(value);
    if (std::isinf(value))
        return QString(negative ? QStringLiteral("-Inf") : QStringLiteral("+Inf")).rightJustified(width);

    const long double magnitude = std::fabs(value) + correction;
    // Far more digits than the decision needs: the digit after the last kept one then
    // tells exactly whether the value lies at or above the half. to_chars, unlike printf,
    // writes "." whatever the user's locale.
    constexpr int guardDigits = 30;
    // A negative count is treated as 0. The upper bound keeps the fraction at 90 digits or fewer,
    // guard digits included, so that even the largest long double with its 4933 integer digits
    // fits the buffer.
    decimals = std::clamp(decimals, 0, 60);
    std::string digits(6000, '\0');
    const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude,
                                                       std::chars_format::fixed, decimals + guardDigits);
    // to_chars writes no terminator; its end pointer alone tells how much of the buffer is text.
    digits.resize(static_cast<std::size_t>(written.ptr - digits.data()));
    const std::size_t point = digits.find('.');
    std::string integerPart = digits.substr(0, point);
    std::string fraction = digits.substr(point + 1);
    const bool roundUp = fraction[static_cast<std::size_t>(decimals)] >= '5';
    std::string kept = integerPart + fraction.substr(0, static_cast<std::size_t>(decimals));
    // Carries through the nines without the point in the way: "099" becomes "100". If every digit
    // was a nine, as in "99", they all turn to 0 and a new leading 1 makes "100".
    if (roundUp) {
        int position = static_cast<int>(kept.size()) - 1;
        while (position >= 0 && kept[static_cast<std::size_t>(position)] == '9') {
            kept[static_cast<std::size_t>(position)] = '0';
            --position;
        }
        if (position < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<std::size_t>(position)];
    }
    std::string text = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0)
        text += '.' + kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    if (negative)
        text.insert(text.begin(), '-');
    return QString::fromLatin1(text).rightJustified(width);
}

bool isBlank(QChar character)
{
    return character == QLatin1Char(' ') || character == QLatin1Char('\t');
}

// Returns -1 for a character that is no digit of this base, so '9' fails in base 8 and 'a' in base
// 10.
int digitValue(QChar character, int base)
{
    const char16_t c = character.unicode();
    int value = -1;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    return value < base ? value : -1;
}

// ASCII digits only, unlike QChar::isDigit, which also accepts digits of other scripts that
// from_chars could not read.
bool isDecimalDigit(QChar character)
{
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

// Both readings start alike: blanks and tabs, then an optional sign. Advances `i` past
// them and tells whether the sign was a minus.
bool skipBlanksAndSign(const QString& text, int& i)
{
    // Takes one sign at most and no blanks after it; whatever follows is left for the caller to
    // judge.
    const int length = static_cast<int>(text.size());
    while (i < length && isBlank(text[i]))
        ++i;
    if (i < length && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        return text[i++] == QLatin1Char('-');
    return false;
}

// Positions count from 1, because 0 in errorPosition means success.
IntegerReading failedAt(int position)
{
    return IntegerReading{0, position};
}

} // namespace

QString integerText(qint64 value)
{
    return QString::number(value);
}

QString countedNoun(qint64 count, const QString& singular, const QString& plural)
{
    // Only 1 takes the singular, so an empty history reads "0 Einträge".
    return integerText(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

QString entriesText(qint64 count)
{
    return countedNoun(count, QStringLiteral("Eintrag"), QStringLiteral("Einträge"));
}

QString percentageText(double percentage)
{
    // The German locale is fixed, whatever the system uses: 87.5 gives "87,5 %", and the no-break
    // space keeps the sign on the number's line.
    return QLocale(QLocale::German, QLocale::Germany).toString(percentage, 'f', 1) + QChar(QChar::Nbsp) + QLatin1Char('%');
}

QString dateText(const QDateTime& moment)
{
    return moment.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString momentText(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    // "Uhr" is appended outside the format string, where its "h" would be replaced by the hour.
    return local.toString(QStringLiteral("dd.MM.yyyy, HH:mm")) + QChar(QChar::Nbsp) + QStringLiteral("Uhr");
}

QString realText(double value, int width, int decimals)
{
    return formatFixed(value, width, decimals, storedDoubleCorrection);
}

QString realTextExtended(long double value, int width, int decimals)
{
    return formatFixed(value, width, decimals, extendedCorrection);
}

// Accepts the prefixes $, x and 0x for base 16, % for base 2 and & for base 8, after the sign:
// "$1F" reads as 31, "&17" as 15, "%101" as 5. Trailing blanks are not skipped, so "12 " fails at
// position 3.
IntegerReading tolerantIntegerReading(const QString& text)
{
    const int length = static_cast<int>(text.size());
    if (length > longestReadableText)
        return failedAt(longestReadableText + 1);

    int i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    int base = 10;
    if (i < length) {
        const QChar c = text[i];
        if (c == QLatin1Char('$') || c == QLatin1Char('x') || c == QLatin1Char('X')) {
            base = 16;
            ++i;
        } else if (c == QLatin1Char('%')) {
            base = 2;
            ++i;
        } else if (c == QLatin1Char('&')) {
            base = 8;
            ++i;
        } else if (c == QLatin1Char('0') && i + 1 < length
                   && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
            base = 16;
            i += 2;
        }
    }
    // Nothing is left to read: "" fails at 1, "-" and "$" at 2.
    if (i >= length)
        return failedAt(i + 1);

    // Decimal values must fit the signed range; other bases may fill all 32 bits.
    const quint64 limit = base == 10 ? (negative ? 2147483648ULL : 2147483647ULL) : 0xFFFFFFFFULL;
    quint64 magnitude = 0;
    for (; i < length; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return failedAt(i + 1);
        // Cannot overflow 64 bits: the value before was at most 0xFFFFFFFF, and the check below
        // runs after every digit. "2147483648" therefore fails at its tenth character.
        magnitude = magnitude * static_cast<quint64>(base) + static_cast<quint64>(digit);
        if (magnitude > limit)
            return failedAt(i + 1);
    }
    // The sign is applied to unsigned bits, where wrapping is defined: "-2147483648" comes out
    // right, and "$FFFFFFFF" becomes -1.
    quint32 bits = static_cast<quint32>(magnitude);
    if (negative)
        bits = 0U - bits;
    return IntegerReading{static_cast<qint32>(bits), 0};
}

qint32 strictIntegerReading(const QString& text)
{
    // Same grammar as the tolerant reading; only the failure differs, as the exception carries the
    // whole text instead of a position.
    const IntegerReading reading = tolerantIntegerReading(text);
    if (reading.errorPosition != 0)
        throw ConversionError(text);
    return reading.value;
}

// Checks the grammar by hand first, to know the position of a mistake, and only then lets
// from_chars compute the value. The decimal separator is the point: "1,5" fails at position 2.
RealReading tolerantRealReading(const QString& text)
{
    const int length = static_cast<int>(text.size());
    const auto failedAt = [](int position) { return RealReading{0.0, position}; };
    if (length > longestReadableText)
        return failedAt(longestReadableText + 1);

    int i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    const int numberStart = i;
    int mantissaDigits = 0;
    while (i < length && isDecimalDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < length && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < length && isDecimalDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" pass and "." fails. This
    // also turns away "inf" and "nan", which from_chars would accept.
    if (mantissaDigits == 0)
        return failedAt(i + 1);
    bool negativeExponent = false;
    if (i < length && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < length && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            negativeExponent = text[i] == QLatin1Char('-');
            ++i;
        }
        int exponentDigits = 0;
        while (i < length && isDecimalDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        // An exponent mark needs digits after it: "1e" fails at position 3.
        if (exponentDigits == 0)
            return failedAt(i + 1);
    }
    if (i < length)
        return failedAt(i + 1);

    // Starts behind the sign, as from_chars takes no leading plus; the minus is put back at the
    // end.
    const std::string number = text.mid(numberStart).toStdString();
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), magnitude,
                                              std::chars_format::general);
    // The exponent's sign is enough to tell the two cases apart: with at most 255 characters, the
    // mantissa alone can neither overflow nor underflow a double. "1e-400" reads as 0, "1e400"
    // fails at position 6.
    if (error == std::errc::result_out_of_range) {
        // Too small reads as zero; too large is no number the trainer can use.
        if (!negativeExponent)
            return failedAt(length + 1);
        magnitude = 0.0;
    } else if (error != std::errc() || end != number.data() + number.size()) {
        return failedAt(numberStart + 1);
    }
    return RealReading{negative ? -magnitude : magnitude, 0};
}

// Differs from the half-up rounding of realText: 2.5 gives 2 here but "3" there, while 3.5 gives 4
// in both.
qint64 rounding(double value)
{
    // The default floating-point environment rounds to nearest, ties to even.
    return std::llrint(value);
}

// Compares code units: case counts, and an "ä" typed as one character differs from an "a" with a
// combining mark. A null and an empty QString are equal.
bool exactTextEqual(const QString& left, const QString& right)
{
    return left == right;
}

} // namespace quimbel
