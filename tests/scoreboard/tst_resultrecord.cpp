// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exampleresult.h"
#include "resultrecord.h"

#include <QTest>

using namespace quimbel::scoreboard;

namespace {

// A record as the file holds it, built byte by byte apart from the code under test.
QByteArray recordBytes(const QList<QPair<int, quint16>>& words, const QByteArray& text, const QByteArray& room = {})
{
    // Starts as zeros, so whatever a test doesn't name through words or text reads as zero.
    QByteArray bytes(resultRecordSize, '\0');
    for (const auto& [offset, value] : words) {
        // Low byte first: 65535 becomes ff ff, and 2 becomes 02 00.
        bytes[offset] = static_cast<char>(value & 0xFF);
        bytes[offset + 1] = static_cast<char>(value >> 8);
    }
    // The length counts the text without the room, so a test can place bytes behind the text that
    // the length doesn't cover.
    bytes[42] = static_cast<char>(text.size());
    // Cutting to 15 keeps the replaced range within bytes 43 to 57; a longer range would make the
    // array grow past the record.
    const QByteArray textRoom = (text + room).left(15);
    bytes.replace(43, textRoom.size(), textRoom);
    return bytes;
}

} // namespace

// Pins the byte layout of a record: right answers from byte 0 and wrong ones from byte 20, two
// bytes a row, the total at 40, the text length at 42 and 15 bytes of text from 43, 58 in all.
class ResultRecordTest : public QObject {
    Q_OBJECT
private slots:
    void exampleRecordIsByteExact();
    void fieldOffsetsOfEveryRow();
    void countsKeepLowSixteenBits_data();
    void countsKeepLowSixteenBits();
    void decodeReadsSignedCounts();
    void shorterGradeKeepsTailOfLongerOne();
    void gradeTextIsCutToFifteenBytes();
    void decodeCarriesEveryByteThrough();
    void damagedBytesAreRejected_data();
    void damagedBytesAreRejected();
    void invalidUtf8ShowsReplacementCharacters();
};

void ResultRecordTest::exampleRecordIsByteExact()
{
    // One right and one wrong answer on row 3, graded 50 per cent.
    ResultRecord record;
    // Row indexes start at 0, so row 3 is index 2 and lands in bytes 4 and 24.
    record.counts[0][2] = 1;
    record.counts[1][2] = 1;
    record.total = 1;
    recordGradeText(record, QStringLiteral("ausreichend"));

    const QByteArray bytes = encodeResultRecord(record);
    const QByteArray expected = quimbel::test::exampleResultBytes();
    QCOMPARE(bytes.size(), 58);
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
}

void ResultRecordTest::fieldOffsetsOfEveryRow()
{
    ResultRecord record;
    for (int row = 0; row < recordedRows; ++row) {
        // The high byte names the column and the low byte the row, so a swapped column, row or
        // byte order shows up. Index 3 gives 03 01 at bytes 6 and 7, and 03 02 at bytes 26 and 27.
        record.counts[0][row] = static_cast<qint16>(0x0100 + row);
        record.counts[1][row] = static_cast<qint16>(0x0200 + row);
    }
    record.total = 0x0304;
    const QByteArray bytes = encodeResultRecord(record);
    for (int row = 0; row < recordedRows; ++row) {
        QCOMPARE(quint8(bytes[row * 2]), quint8(row));
        QCOMPARE(quint8(bytes[row * 2 + 1]), quint8(0x01));
        QCOMPARE(quint8(bytes[20 + row * 2]), quint8(row));
        QCOMPARE(quint8(bytes[20 + row * 2 + 1]), quint8(0x02));
    }
    QCOMPARE(quint8(bytes[40]), quint8(0x04));
    QCOMPARE(quint8(bytes[41]), quint8(0x03));
}

void ResultRecordTest::countsKeepLowSixteenBits_data()
{
    QTest::addColumn<qint32>("count");
    QTest::addColumn<quint16>("stored");
    QTest::addColumn<qint32>("loaded");
    QTest::addRow("zero") << 0 << quint16(0) << 0;
    QTest::addRow("one") << 1 << quint16(1) << 1;
    QTest::addRow("penalty -1") << -1 << quint16(65535) << -1;
    QTest::addRow("most negative") << -32768 << quint16(32768) << -32768;
    QTest::addRow("largest") << 32767 << quint16(32767) << 32767;
    // From here on the count no longer fits a signed 16-bit value: 65535 keeps its bits and reads
    // back as -1, and 70000 - 65536 leaves 4464.
    QTest::addRow("65535 wraps") << 65535 << quint16(65535) << -1;
    QTest::addRow("65536 wraps") << 65536 << quint16(0) << 0;
    QTest::addRow("70000") << 70000 << quint16(4464) << 4464;
}

void ResultRecordTest::countsKeepLowSixteenBits()
{
    QFETCH(qint32, count);
    QFETCH(quint16, stored);
    QFETCH(qint32, loaded);
    ResultRecord record;
    // Index 3 of the wrong answers sits at 20 + 3 * 2 = 26, where the bytes are read below.
    record.counts[1][3] = lowSixteenBits(count);
    record.total = lowSixteenBits(count);
    const QByteArray bytes = encodeResultRecord(record);
    // Going through quint8 keeps a byte such as 0xff from being sign-extended and flooding the
    // upper bits.
    QCOMPARE(quint16(quint8(bytes[26]) | quint8(bytes[27]) << 8), stored);
    QCOMPARE(quint16(quint8(bytes[40]) | quint8(bytes[41]) << 8), stored);

    const std::optional<ResultRecord> decoded = decodeResultRecord(bytes);
    QVERIFY(decoded);
    QCOMPARE(qint32(decoded->counts[1][3]), loaded);
    QCOMPARE(qint32(decoded->total), loaded);
}

void ResultRecordTest::decodeReadsSignedCounts()
{
    // Offset 4 is row 3 of the right answers and offset 24 row 3 of the wrong ones.
    const QByteArray bytes = recordBytes({{4, 65535}, {24, 2}, {40, 65535}}, "gut");
    const std::optional<ResultRecord> record = decodeResultRecord(bytes);
    QVERIFY(record);
    QCOMPARE(record->counts[0][2], qint16(-1));
    QCOMPARE(record->counts[1][2], qint16(2));
    QCOMPARE(record->total, qint16(-1));
    QCOMPARE(recordedGradeText(*record), QStringLiteral("gut"));
}

void ResultRecordTest::shorterGradeKeepsTailOfLongerOne()
{
    ResultRecord record;
    // Both texts go into the same record. The three bytes of the second replace "bef" and leave
    // "riedigend" standing, which the length 3 then hides from the reader.
    recordGradeText(record, QStringLiteral("befriedigend"));
    recordGradeText(record, QStringLiteral("gut"));
    const QByteArray bytes = encodeResultRecord(record);
    QCOMPARE(int(bytes[42]), 3);
    QCOMPARE(bytes.mid(43, 12), QByteArray("gutriedigend"));
    QCOMPARE(bytes.mid(55, 3), QByteArray(3, '\0'));
    QCOMPARE(recordedGradeText(record), QStringLiteral("gut"));
}

void ResultRecordTest::gradeTextIsCutToFifteenBytes()
{
    ResultRecord record;
    recordGradeText(record, QStringLiteral("ungenügend"));
    QCOMPARE(int(record.gradeText.length), 11); // ü takes two bytes
    QCOMPARE(recordedGradeText(record), QStringLiteral("ungenügend"));

    recordGradeText(record, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(int(record.gradeText.length), 15);
    QCOMPARE(recordedGradeText(record), QStringLiteral("abcdefghijklmno"));
}

void ResultRecordTest::decodeCarriesEveryByteThrough()
{
    // Rows 5 to 10 and the room after the text are never shown but must survive.
    QByteArray bytes(58, '\0');
    // The factor is odd, so all 58 values differ and a byte that is moved or dropped can't go
    // unnoticed.
    for (int index = 0; index < 58; ++index)
        bytes[index] = static_cast<char>(index * 37 + 5);
    // The pattern would put 23 here (42 * 37 + 5 = 1559, modulo 256), a length that decoding
    // rejects.
    bytes[42] = 7;
    bytes.append("tail after the record");
    const std::optional<ResultRecord> record = decodeResultRecord(bytes);
    QVERIFY(record);
    QCOMPARE(encodeResultRecord(*record), bytes.left(58));
}

void ResultRecordTest::damagedBytesAreRejected_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("57 bytes") << recordBytes({}, "gut").left(57);
    QByteArray tooLong = recordBytes({}, "gut");
    // One more than the text room holds, so this is the smallest length to be refused.
    tooLong[42] = 16;
    QTest::addRow("text length 16") << tooLong;
    // As a signed char this is -1, which a signed comparison with 15 would let through.
    tooLong[42] = char(255);
    QTest::addRow("text length 255") << tooLong;
}

void ResultRecordTest::damagedBytesAreRejected()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!decodeResultRecord(bytes));
}

void ResultRecordTest::invalidUtf8ShowsReplacementCharacters()
{
    // 0xff never occurs in UTF-8, and 0xc3 opens a two-byte character that "u" doesn't continue.
    // The "u" must still come out as itself.
    const QByteArray bytes = recordBytes({}, QByteArray("g\xff\xc3u", 4));
    const std::optional<ResultRecord> record = decodeResultRecord(bytes);
    QVERIFY(record);
    const QString text = recordedGradeText(*record);
    QVERIFY(text.startsWith(QLatin1Char('g')));
    QVERIFY(text.contains(QChar::ReplacementCharacter));
    QVERIFY(text.endsWith(QLatin1Char('u')));

    // A full room of text is read to its fifteenth byte and no further.
    QByteArray full = recordBytes({}, QByteArray(15, 'x'));
    QCOMPARE(recordedGradeText(*decodeResultRecord(full)), QString(15, QLatin1Char('x')));
}

// The record code is tested with bytes and strings alone, so no application object is created.
QTEST_APPLESS_MAIN(ResultRecordTest)
#include "tst_resultrecord.moc"
