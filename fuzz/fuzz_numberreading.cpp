// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The strict and tolerant number readings against a plain model of their grammar: the
// same value and the same error position for any text, and the strict reading fails
// exactly where the tolerant one reports a position, with the designed message.
#include "errors.h"
#include "fuzztext.h"
#include "numtext.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

struct Expected {
    double value = 0;
    int position = 0;
};

bool blank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

int digitIn(char16_t c, int base)
{
    int value = 99;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'z')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'Z')
        value = c - u'A' + 10;
    return value < base ? value : -1;
}

// Positions are 1-based; `at` is the 0-based index of the offending character.
Expected failAt(std::size_t at)
{
    return {0, static_cast<int>(at) + 1};
}

// Both grammars open alike: blanks and tabs, then one optional sign. Returns the index
// after them, and whether the sign is a minus.
std::size_t afterBlanksAndSign(const std::u16string& s, bool& negative)
{
    std::size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    return i;
}

Expected modelInteger(const std::u16string& s)
{
    if (s.size() > 255)
        return failAt(255);
    bool negative = false;
    std::size_t i = afterBlanksAndSign(s, negative);
    int base = 10;
    // The longest prefix first: "0x" before a plain "0".
    const std::u16string rest = s.substr(i);
    if (rest.rfind(u"0x", 0) == 0 || rest.rfind(u"0X", 0) == 0)
        base = 16, i += 2;
    else if (!rest.empty() && (rest[0] == u'$' || rest[0] == u'x' || rest[0] == u'X'))
        base = 16, ++i;
    else if (!rest.empty() && rest[0] == u'%')
        base = 2, ++i;
    else if (!rest.empty() && rest[0] == u'&')
        base = 8, ++i;
    if (i == s.size())
        return failAt(i);
    __int128 magnitude = 0;
    const __int128 largest = base == 10 ? (negative ? __int128{1} << 31 : (__int128{1} << 31) - 1)
                                        : (__int128{1} << 32) - 1;
    for (; i < s.size(); ++i) {
        const int digit = digitIn(s[i], base);
        if (digit < 0)
            return failAt(i);
        magnitude = magnitude * base + digit;
        if (magnitude > largest)
            return failAt(i);
    }
    // Non-decimal digits fill 32 bits and read back as a signed value.
    __int128 value = negative ? -magnitude : magnitude;
    value &= 0xFFFFFFFF;
    if (value >= (__int128{1} << 31))
        value -= __int128{1} << 32;
    return {static_cast<double>(value), 0};
}

Expected modelReal(const std::u16string& s)
{
    if (s.size() > 255)
        return failAt(255);
    bool negative = false;
    std::size_t i = afterBlanksAndSign(s, negative);
    const std::size_t numberStart = i;
    const auto digits = [&] {
        std::size_t count = 0;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
            ++count;
        return count;
    };
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return failAt(i);
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        if (digits() == 0)
            return failAt(i);
    }
    if (i < s.size())
        return failAt(i);
    // Everything is ASCII by now; strtod in the C locale is the independent value.
    const std::string ascii(s.begin() + static_cast<std::ptrdiff_t>(numberStart), s.end());
    errno = 0;
    const double magnitude = std::strtod(ascii.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(magnitude))
        return failAt(s.size()); // too large for any use: the position just past the end
    return {negative ? -magnitude : magnitude, 0};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = quimbel::fuzz::pupilText(data, size);
    const std::u16string units = text.toStdU16String();

    const Expected integer = modelInteger(units);
    const quimbel::IntegerReading tolerant = quimbel::tolerantIntegerReading(text);
    if (tolerant.errorPosition != integer.position || static_cast<double>(tolerant.value) != integer.value)
        std::abort();
    try {
        const qint32 strict = quimbel::strictIntegerReading(text);
        if (integer.position != 0 || strict != tolerant.value)
            std::abort();
    } catch (const quimbel::ConversionError& error) {
        if (integer.position == 0 || error.message() != QLatin1Char('"') + text + QStringLiteral("\" is an invalid integer"))
            std::abort();
    }

    const Expected real = modelReal(units);
    const quimbel::RealReading reading = quimbel::tolerantRealReading(text);
    if (reading.errorPosition != real.position)
        std::abort();
    // Below the smallest normal double a reading of zero is as good as the tiny value.
    const bool tiny = std::fabs(real.value) < DBL_MIN && reading.value == 0;
    if (reading.value != real.value && !tiny)
        std::abort();
    if (real.position == 0 && std::signbit(reading.value) != std::signbit(real.value) && reading.value != 0)
        std::abort();
    return 0;
}
