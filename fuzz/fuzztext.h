// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Turns fuzzer bytes into a pupil's text. An odd first byte spells the rest with the
// characters the number grammars know (so prefixes, signs and exponents come up often);
// otherwise the rest is taken as UTF-8, umlauts, emoji and broken sequences included.
namespace quimbel::fuzz {

inline QString pupilText(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return {};
    const auto* rest = reinterpret_cast<const char*>(data + 1);
    const auto length = static_cast<qsizetype>(size - 1);
    if ((data[0] & 1U) == 0)
        return QString::fromUtf8(rest, length);
    static constexpr char16_t alphabet[] = u" \t+-$xX0%&12789aAfFgG.eE,/:*\u00e4";
    constexpr std::size_t letters = sizeof(alphabet) / sizeof(alphabet[0]) - 1;
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        text += QChar(alphabet[static_cast<std::uint8_t>(rest[i]) % letters]);
    return text;
}

} // namespace quimbel::fuzz
