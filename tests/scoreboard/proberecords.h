// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "resultrecord.h"

#include <QString>

// Two results that differ in every field, so a record made of parts of both shows.
namespace quimbel::test {

inline quimbel::scoreboard::ResultRecord probeRecord(char which)
{
    quimbel::scoreboard::ResultRecord record;
    const qint16 count = which == 'A' ? 1 : 0x2222;
    for (auto& column : record.counts)
        column.fill(count);
    record.total = which == 'A' ? 7 : 0x3333;
    quimbel::scoreboard::recordGradeText(record, which == 'A' ? QStringLiteral("gut")
                                                              : QStringLiteral("ausreichend 4444"));
    return record;
}

} // namespace quimbel::test
