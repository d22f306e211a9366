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
    if (shown.N.length > gradeTextCapacity)
        std::abort();

    // A shorter grade over the old one keeps the old bytes after it.
    ResultRecord regraded = *record;
    recordGradeText(regraded, QStringLiteral("gut"));
    if (regraded.N.length != 3 || regraded.A != record->A || regraded.P != record->P
        || !std::equal(regraded.N.bytes.begin() + 3, regraded.N.bytes.end(), record->N.bytes.begin() + 3))
        std::abort();
    return 0;
}
