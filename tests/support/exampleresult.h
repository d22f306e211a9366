// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace quimbel::test {

// The result file after 1 right and 1 wrong answer on "Steigung": 1 point, 50 per cent,
// "ausreichend". Written out byte by byte, independent of the encoder under test.
inline QByteArray exampleResultBytes()
{
    QByteArray bytes(58, '\0');
    bytes[4] = 1;   // right answers, row 3
    bytes[24] = 1;  // wrong answers, row 3
    bytes[40] = 1;  // the total of points
    bytes[42] = 11; // the grade text's length
    bytes.replace(43, 11, "ausreichend");
    return bytes;
}

} // namespace quimbel::test
