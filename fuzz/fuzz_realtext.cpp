// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The real-number text against the rounding rules: for any value, width and number of
// decimals the text is glibc's exact decimal rounding of |value| plus the correction,
// with ties going up instead of to even; it carries the sign bit as "-" and is filled
// with blanks to the width and never cut.
#include "numtext.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string printed(long double value, int decimals)
{
    const int needed = std::snprintf(nullptr, 0, "%.*Lf", decimals, value);
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*Lf", decimals, value);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}

// Adds one unit in the last place to a text of digits and at most one point.
std::string stepUp(std::string digits)
{
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
        char& c = digits[static_cast<std::size_t>(i)];
        if (c == '.')
            continue;
        if (c != '9') {
            ++c;
            return digits;
        }
        c = '0';
    }
    return '1' + digits;
}

// The expected text: printf rounds the exact value half to even; a value exactly on a
// half (all further digits of its full expansion zero) goes up instead.
std::string expectedText(long double value, int width, int decimals, long double correction)
{
    const long double magnitude = std::fabs(value) + correction;
    std::string text = printed(magnitude, decimals);
    // 400 more digits show the whole expansion of any long double below 2^64 down to 2^-400.
    const std::string full = printed(magnitude, decimals + 400);
    const std::size_t cut = full.size() - 400;
    const bool tie = full[cut] == '5' && full.find_first_not_of('0', cut + 1) == std::string::npos;
    std::string truncated = full.substr(0, decimals == 0 ? cut - 1 : cut);
    if (tie && truncated == text)
        text = stepUp(text);
    if (std::signbit(value))
        text.insert(text.begin(), '-');
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    double value = 0;
    double low = 0;
    if (size < sizeof value + 2)
        return 0;
    std::memcpy(&value, data, sizeof value);
    const int width = 1 + data[sizeof value] % 40;
    const int decimals = data[sizeof value + 1] % 21;
    const bool extended = size >= 2 * sizeof value + 2;
    if (extended)
        std::memcpy(&low, data + sizeof value + 2, sizeof low);

    if (!std::isfinite(value)) {
        // Not a value the trainer computes; it must still give a text of the width.
        if (quimbel::realText(value, width, decimals).size() < width)
            std::abort();
        return 0;
    }
    // Keep to values a window may format: up to 2^63, the expansion above covers them.
    if (std::fabs(value) >= 9.2e18)
        return 0;

    std::string expected;
    QString actual;
    if (extended && std::isfinite(low)) {
        // An intermediate that was never stored: bits beyond a double's precision.
        const long double intermediate = static_cast<long double>(value) + std::ldexp(static_cast<long double>(std::fmod(low, 1.0)), -60);
        expected = expectedText(intermediate, width, decimals, 1.0842021725e-19L);
        actual = quimbel::realTextExtended(intermediate, width, decimals);
    } else {
        expected = expectedText(value, width, decimals, 2.2204460493e-16L);
        actual = quimbel::realText(value, width, decimals);
    }
    if (actual.toStdString() != expected) {
        std::fprintf(stderr, "value %.20Lg width %d decimals %d: \"%s\", expected \"%s\"\n",
                     static_cast<long double>(value), width, decimals, actual.toStdString().c_str(), expected.c_str());
        std::abort();
    }
    return 0;
}
