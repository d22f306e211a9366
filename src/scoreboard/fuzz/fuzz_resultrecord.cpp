// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "resultrecord.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quimbel::scoreboard;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const std::optional<ResultRecord> record = decodeResultRecord(bytes);
    if (!record)
        return 0;

    // The record carries every byte through: a load followed by a save changes nothing.
    if (encodeResultRecord(*record) != bytes.first(resultRecordSize))
        std::abort();

    // Whatever the text bytes hold, they show as text and fit back into the room.
    ResultRecord shown = *record;
    recordGradeText(shown, recordedGradeText(*record));
    if (shown.gradeText.length > gradeTextCapacity)
        std::abort();

    // A shorter grade over the old one keeps the old bytes after it.
    ResultRecord regraded = *record;
    recordGradeText(regraded, QStringLiteral("gut"));
    if (regraded.gradeText.length != 3 || regraded.counts != record->counts || regraded.total != record->total
        || !std::equal(regraded.gradeText.bytes.begin() + 3, regraded.gradeText.bytes.end(), record->gradeText.bytes.begin() + 3))
        std::abort();
    return 0;
}
