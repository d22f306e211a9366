// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "resultrecord.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace quimbel::scoreboard {
namespace {

// Converts between a ResultRecord and its fixed byte layout, little-endian on every machine. Two
// columns of 16-bit counts come first, then the total, one length byte and the room for the grade
// text. Encoding and decoding share these offsets, so changing one makes existing files unreadable
// or misread.
constexpr qsizetype columnOffset = 20;
constexpr qsizetype totalOffset = 40;
constexpr qsizetype textLengthOffset = 42;
constexpr qsizetype textOffset = 43;

// Column 1, row 3 lies at 20 + 6 = 26.
constexpr qsizetype countOffset(int columnIndex, int rowIndex)
{
    return columnIndex * columnOffset + rowIndex * 2;
}

} // namespace

qint16 lowSixteenBits(qint32 count)
{
    // Keeps the bit pattern, not the value: 40000 becomes -25536.
    return static_cast<qint16>(static_cast<quint16>(static_cast<quint32>(count) & 0xFFFFu));
}

QByteArray encodeResultRecord(const ResultRecord& record)
{
    QByteArray bytes(resultRecordSize, '\0');
    char* data = bytes.data();
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < recordedRows; ++row)
            qToLittleEndian<qint16>(record.counts[column][row], data + countOffset(column, row));
    }
    qToLittleEndian<qint16>(record.total, data + totalOffset);
    data[textLengthOffset] = static_cast<char>(record.gradeText.length);
    // Copies the whole room, including the bytes past the length, so that a loaded record is
    // written back unchanged.
    std::memcpy(data + textOffset, record.gradeText.bytes.data(), record.gradeText.bytes.size());
    return bytes;
}

std::optional<ResultRecord> decodeResultRecord(QByteArrayView bytes)
{
    // Must precede any access to the data. Longer input is accepted and its surplus ignored.
    if (bytes.size() < resultRecordSize)
        return std::nullopt;
    const char* data = bytes.data();
    // Where char is signed, a length byte of 200 would read as -56 and slip past the check below.
    const auto textLength = static_cast<quint8>(data[textLengthOffset]);
    if (textLength > gradeTextCapacity)
        return std::nullopt;

    ResultRecord record;
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < recordedRows; ++row)
            record.counts[column][row] = qFromLittleEndian<qint16>(data + countOffset(column, row));
    }
    record.total = qFromLittleEndian<qint16>(data + totalOffset);
    record.gradeText.length = textLength;
    std::memcpy(record.gradeText.bytes.data(), data + textOffset, record.gradeText.bytes.size());
    return record;
}

QString recordedGradeText(const ResultRecord& record)
{
    // A record filled in by other means than decoding may carry a larger length; the limit keeps
    // the read inside the array.
    const qsizetype length = std::min<qsizetype>(record.gradeText.length, gradeTextCapacity);
    return QString::fromUtf8(record.gradeText.bytes.data(), length);
}

void recordGradeText(ResultRecord& record, const QString& text)
{
    // The limit counts UTF-8 bytes, not characters: "ungenügend" takes 11.
    const QByteArray utf8 = text.toUtf8().left(gradeTextCapacity);
    record.gradeText.length = static_cast<quint8>(utf8.size());
    // Overwrites only the new text's bytes: "gut" over "sehr gut" leaves "gutr gut" with length 3.
    std::copy(utf8.cbegin(), utf8.cend(), record.gradeText.bytes.begin());
}

} // namespace quimbel::scoreboard
