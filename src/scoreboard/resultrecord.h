// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// The result record: 58 bytes, little-endian, exactly as the result file holds it.
namespace quimbel::scoreboard {

inline constexpr qsizetype resultRecordSize = 58;
inline constexpr int recordedRows = 10;
inline constexpr int gradeTextCapacity = 15;

// A short text: a length byte and a fixed room of bytes; bytes past the length are
// kept as they are, so whatever a longer text left there travels along.
struct RecordText {
    quint8 length = 0;
    std::array<char, gradeTextCapacity> bytes{};

    bool operator==(const RecordText&) const = default;
};

struct ResultRecord {
    // counts[column - 1][row - 1]: column 1 the right, column 2 the wrong answers of a row.
    // Stored as 16 bits; read back signed, so a penalty of -1 stays -1.
    std::array<std::array<qint16, recordedRows>, 2> counts{};
    // The total of points.
    qint16 total = 0;
    // The grade text as UTF-8 bytes.
    RecordText gradeText;

    bool operator==(const ResultRecord&) const = default;
};

// The low 16 bits of a 32-bit count: 65535 and -1 become the same field.
qint16 lowSixteenBits(qint32 count);

QByteArray encodeResultRecord(const ResultRecord& record);

// Reads the first 58 bytes; later bytes are ignored. Nothing when the bytes are too few
// or the text length is beyond the room for it, which only a damaged file shows.
std::optional<ResultRecord> decodeResultRecord(QByteArrayView bytes);

// The grade text of the record; bytes that are no valid UTF-8 show as replacement
// characters.
QString recordedGradeText(const ResultRecord& record);

// Stores the UTF-8 bytes of `text`, cut to the first 15; the room after them keeps its
// bytes.
void recordGradeText(ResultRecord& record, const QString& text);

} // namespace quimbel::scoreboard
