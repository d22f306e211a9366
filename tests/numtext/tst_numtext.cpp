// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors.h"
#include "numtext.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <clocale>
#include <cmath>
#include <string>
#include <limits>

using namespace quimbel;

// Checks how numbers, counted nouns, percentages and moments become text, how typed text is read
// back as numbers, and which messages the errors carry. Most tests are a pair: the _data slot
// lists inputs with expected results, and the slot of the same name runs once per row and
// compares. Reading comes in two kinds: the strict one throws a ConversionError, the tolerant ones
// return a value together with an error position. The tests share no fields, but the process's
// locale and its TZ variable reach across them, so a test that changes the locale must put it
// back.
class NumTextTest : public QObject {
    Q_OBJECT
private slots:
    void integerTextHasNoPlusNoPadding_data();
    void integerTextHasNoPlusNoPadding();
    void countedNounTakesTheSingularForOneOnly_data();
    void countedNounTakesTheSingularForOneOnly();
    void percentageKeepsItsSignOnTheLine_data();
    void percentageKeepsItsSignOnTheLine();
    void momentsReadAsDatesOrInRunningText_data();
    void momentsReadAsDatesOrInRunningText();
    void realTextRoundsHalvesUp_data();
    void realTextRoundsHalvesUp();
    void realTextOfUnstoredIntermediate_data();
    void realTextOfUnstoredIntermediate();
    void numberTextsIgnoreTheUserLocale();
    void strictReadingAccepts_data();
    void strictReadingAccepts();
    void strictReadingRejectsWithMessage_data();
    void strictReadingRejectsWithMessage();
    void tolerantIntegerReading_data();
    void tolerantIntegerReading();
    void tolerantRealReading_data();
    void tolerantRealReading();
    void roundingTiesToEven_data();
    void roundingTiesToEven();
    void exactComparisonTrimsNothing_data();
    void exactComparisonTrimsNothing();
    void errorsCarryTheirMessages();
    void realDivisionRaisesInsteadOfInfinity();
};

void NumTextTest::integerTextHasNoPlusNoPadding_data()
{
    // A row's values must have exactly the column's type, checked only when the test runs. That is
    // why the numbers below are wrapped in qint64; a bare 0 would be an int. String literals are
    // accepted for a QString column.
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("zero") << qint64(0) << "0";
    QTest::addRow("minus one") << qint64(-1) << "-1";
    QTest::addRow("minus seven") << qint64(-7) << "-7";
    QTest::addRow("positive") << qint64(42) << "42";
    QTest::addRow("lowest 32-bit") << qint64(-2147483648LL) << "-2147483648";
    QTest::addRow("highest 32-bit") << qint64(2147483647) << "2147483647";
    // Does not fit into 32 bits, so a detour through int anywhere in integerText would show here.
    QTest::addRow("64-bit from rounding") << qint64(-9000000000LL) << "-9000000000";
}

void NumTextTest::integerTextHasNoPlusNoPadding()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(integerText(value), text);
}

void NumTextTest::countedNounTakesTheSingularForOneOnly_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("singular");
    QTest::addColumn<QString>("plural");
    QTest::addColumn<QString>("text");
    const QString entry = QStringLiteral("Eintrag");
    const QString entries = QStringLiteral("Einträge");
    QTest::addRow("one") << qint64(1) << entry << entries << QStringLiteral("1 Eintrag");
    QTest::addRow("none") << qint64(0) << entry << entries << QStringLiteral("0 Einträge");
    QTest::addRow("two") << qint64(2) << entry << entries << QStringLiteral("2 Einträge");
    QTest::addRow("eleven") << qint64(11) << entry << entries << QStringLiteral("11 Einträge");
    // The whole count decides, not its last digit: 21 ends in 1 and still takes the plural.
    QTest::addRow("twenty-one, no singular") << qint64(21) << entry << entries << QStringLiteral("21 Einträge");
    // Only +1 takes the singular; the sign is not dropped before the comparison.
    QTest::addRow("minus one") << qint64(-1) << entry << entries << QStringLiteral("-1 Einträge");
    QTest::addRow("thousands without a separator") << qint64(12345) << entry << entries << QStringLiteral("12345 Einträge");
    // Both forms are handed over complete, with the adjective's ending, because the function only
    // chooses between them and puts the count in front.
    QTest::addRow("noun phrase, one") << qint64(1) << QStringLiteral("fehlerhafte Zeile")
                                      << QStringLiteral("fehlerhafte Zeilen") << QStringLiteral("1 fehlerhafte Zeile");
    QTest::addRow("noun phrase, three") << qint64(3) << QStringLiteral("fehlerhafte Zeile")
                                        << QStringLiteral("fehlerhafte Zeilen") << QStringLiteral("3 fehlerhafte Zeilen");
    QTest::addRow("pupils, one") << qint64(1) << QStringLiteral("Schülerin oder Schüler")
                                 << QStringLiteral("Schülerinnen und Schüler") << QStringLiteral("1 Schülerin oder Schüler");
    QTest::addRow("pupils, 28") << qint64(28) << QStringLiteral("Schülerin oder Schüler")
                                << QStringLiteral("Schülerinnen und Schüler") << QStringLiteral("28 Schülerinnen und Schüler");
}

void NumTextTest::countedNounTakesTheSingularForOneOnly()
{
    QFETCH(qint64, count);
    QFETCH(QString, singular);
    QFETCH(QString, plural);
    QFETCH(QString, text);
    QCOMPARE(countedNoun(count, singular, plural), text);
}

void NumTextTest::percentageKeepsItsSignOnTheLine_data()
{
    QTest::addColumn<double>("percentage");
    QTest::addColumn<QString>("text");
    // A decimal comma, one decimal, and a no-break space before "%".
    QTest::addRow("two thirds") << 200.0 / 3.0 << QStringLiteral("66,7\u00A0%");
    QTest::addRow("whole") << 100.0 << QStringLiteral("100,0\u00A0%");
    QTest::addRow("none right") << 0.0 << QStringLiteral("0,0\u00A0%");
}

// Runs percentageText twice on the same value: once for the exact text, once for the rule behind
// it.
void NumTextTest::percentageKeepsItsSignOnTheLine()
{
    QFETCH(double, percentage);
    QFETCH(QString, text);
    QCOMPARE(percentageText(percentage), text);
    // The no-break space U+00A0 is a different character from the blank looked for here, so "66,7"
    // and its sign may be joined by the one but not by the other.
    QVERIFY(!percentageText(percentage).contains(QLatin1Char(' ')));
}

void NumTextTest::momentsReadAsDatesOrInRunningText_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("inText");
    // Registered with TZ=Europe/Berlin: both read the pupil's clock.
    QTest::addRow("winter morning") << QDateTime(QDate(2026, 12, 16), QTime(4, 10), QTimeZone::utc())
                                    << QStringLiteral("16.12.2026 05:10") << QStringLiteral("16.12.2026, 05:10\u00A0Uhr");
    // Summer time adds two hours: 22:05 UTC on 30 June is 00:05 on 1 July, so day and month have
    // to change along with the hour.
    QTest::addRow("summer, past midnight") << QDateTime(QDate(2026, 6, 30), QTime(22, 5), QTimeZone::utc())
                                           << QStringLiteral("01.07.2026 00:05") << QStringLiteral("01.07.2026, 00:05\u00A0Uhr");
}

void NumTextTest::momentsReadAsDatesOrInRunningText()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, date);
    QFETCH(QString, inText);
    // The variable has to be set from outside before the program starts. This line makes a run
    // without it fail with a clear cause instead of with times that are an hour or two off.
    QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Berlin"));
    QCOMPARE(dateText(moment), date);
    QCOMPARE(momentText(moment), inText);
}

// A half goes away from zero on both sides, and it is judged by the decimal number as written, not
// by the binary value stored for it. Width is a minimum that is filled with blanks on the left.
void NumTextTest::realTextRoundsHalvesUp_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addRow("0.25 to one decimal goes up") << 0.25 << 2 << 1 << "0.3";
    QTest::addRow("-0.25 goes away from zero") << -0.25 << 2 << 1 << "-0.3";
    // The nearest double to 0.15 is slightly less than 0.15, so rounding the stored value exactly
    // would give "0.1".
    QTest::addRow("0.15 stored below the half still goes up") << 0.15 << 1 << 1 << "0.2";
    QTest::addRow("2.5 without decimals") << 2.5 << 1 << 0 << "3";
    QTest::addRow("0.125 to two decimals") << 0.125 << 1 << 2 << "0.13";
    QTest::addRow("-0.5 (2,1)") << -0.5 << 2 << 1 << "-0.5";
    QTest::addRow("1 (3,1)") << 1.0 << 3 << 1 << "1.0";
    QTest::addRow("-3 (1,0)") << -3.0 << 1 << 0 << "-3";
    QTest::addRow("2 (4,2)") << 2.0 << 4 << 2 << "2.00";
    QTest::addRow("1.5 (5,3)") << 1.5 << 5 << 3 << "1.500";
    // A minus before 0.0 makes a negative zero, which compares equal to zero; a sign test by "less
    // than 0" would lose the minus.
    QTest::addRow("negative zero keeps its sign") << -0.0 << 1 << 0 << "-0";
    QTest::addRow("negative value rounding to zero keeps its sign") << -0.001 << 4 << 2 << "-0.00";
    QTest::addRow("0.5 (4,2)") << 0.5 << 4 << 2 << "0.50";
    QTest::addRow("0.25 (4,2) no blank") << 0.25 << 4 << 2 << "0.25";
    QTest::addRow("0.5 (5,3)") << 0.5 << 5 << 3 << "0.500";
    QTest::addRow("0 (5,3)") << 0.0 << 5 << 3 << "0.000";
    // Four characters in a width of two: the text grows rather than losing a digit.
    QTest::addRow("longer than the width is not cut") << 12.25 << 2 << 1 << "12.3";
    QTest::addRow("0.5 (3,1) no blank") << 0.5 << 3 << 1 << "0.5";
    // "1.50" takes four characters, so four blanks come before it to make eight.
    QTest::addRow("padded to the width") << 1.5 << 8 << 2 << "    1.50";
    // Rounding the last 9 carries through the other one into the whole part. 0.995 is also stored
    // a little below the half.
    QTest::addRow("carry through nines") << 0.995 << 1 << 2 << "1.00";
    // The carry makes the number one digit longer, so the whole part cannot keep a length measured
    // before rounding.
    QTest::addRow("carry into a new digit") << 99.96 << 1 << 1 << "100.0";
    // This value is stored exactly, so it is a true tie; rounding ties to even would leave
    // 1000000.
    QTest::addRow("large half still goes up") << 1000000.5 << 1 << 0 << "1000001";
    // The value is computed in double as a chain of steps, not written as a literal, and comes to
    // about -1.66667.
    QTest::addRow("c = -5/3 to three decimals") << (-1.0 - (2.0 / 3.0) * 1.0) << 5 << 3 << "-1.667";
}

void NumTextTest::realTextRoundsHalvesUp()
{
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(realText(value, width, decimals), text);
}

// Covers quotients that are formatted straight from a long double, without being stored in a
// double first.
void NumTextTest::realTextOfUnstoredIntermediate_data()
{
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<QString>("text");
    QTest::addRow("one half") << 2 << 4 << "0.50";
    QTest::addRow("one eighth goes up") << 1 << 8 << "0.13";
    QTest::addRow("minus one eighth") << -1 << 8 << "-0.13";
    QTest::addRow("one third") << 1 << 3 << "0.33";
    QTest::addRow("two thirds") << 2 << 3 << "0.67";
    QTest::addRow("minus five ninths") << -5 << 9 << "-0.56";
    // In floating point 0 divided by -4 is negative zero, so the text keeps its minus.
    QTest::addRow("negative zero") << 0 << -4 << "-0.00";
    QTest::addRow("whole") << 9 << -1 << "-9.00";
}

void NumTextTest::realTextOfUnstoredIntermediate()
{
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(QString, text);
    // The cast must come before the division. Two ints would divide as whole numbers, and 2 / 4
    // would be 0 instead of 0.5.
    const long double quotient = static_cast<long double>(numerator) / denominator;
    QCOMPARE(realTextExtended(quotient, 4, 2), text);
}

void NumTextTest::numberTextsIgnoreTheUserLocale()
{
    // The program runs under the pupil's locale (QApplication adopts it); a German one
    // writes a decimal comma in the C library's number formatting.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // A null result means the locale does not exist and the current one is still in force, so
    // skipping here leaves nothing to put back.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("the German locale de_DE.UTF-8 is not installed (scripts/install-deps installs it)");
    // Proves that the locale really writes a comma. Without this, the test could pass under a
    // locale that changes nothing.
    const bool commaLocale = std::string(std::localeconv()->decimal_point) == ",";
    // All results are collected first and checked only after the old locale is back. A failing
    // QCOMPARE returns from the function at once, and a check made here would leave the German
    // locale in force for the tests that follow.
    const QString quarter = realText(0.25, 2, 1);
    const QString two = realText(2.0, 4, 2);
    const QString eighth = realTextExtended(1.0L / 8, 4, 2);
    // The namespace has to be written out: this class has a slot of the same name, which would
    // hide the function inside its own methods.
    const RealReading reading = quimbel::tolerantRealReading(QStringLiteral("0.25"));
    const RealReading comma = quimbel::tolerantRealReading(QStringLiteral("0,25"));
    std::setlocale(LC_ALL, previous.c_str());

    QVERIFY(commaLocale);
    QCOMPARE(quarter, QStringLiteral("0.3"));
    QCOMPARE(two, QStringLiteral("2.00"));
    QCOMPARE(eighth, QStringLiteral("0.13"));
    QCOMPARE(reading.value, 0.25);
    QCOMPARE(reading.errorPosition, 0);
    // The comma is the second character, and positions count from 1. It stays an error even where
    // the locale would take it as a decimal point.
    QCOMPARE(comma.errorPosition, 2);
}

// Blanks and tabs may come before the number, then one sign, then a prefix for the base: "$", "x"
// or "0x" for 16, "%" for 2, "&" for 8.
void NumTextTest::strictReadingAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addRow("plain") << "12" << 12;
    QTest::addRow("leading blank") << " 12" << 12;
    QTest::addRow("leading tab and blank") << "\t 12" << 12;
    QTest::addRow("plus sign") << "+12" << 12;
    QTest::addRow("minus sign") << "-12" << -12;
    QTest::addRow("leading zeros") << "007" << 7;
    QTest::addRow("zero") << "0" << 0;
    QTest::addRow("dollar hex") << "$1F" << 31;
    QTest::addRow("x hex") << "x1f" << 31;
    QTest::addRow("X hex") << "X1F" << 31;
    QTest::addRow("0x hex") << "0x1F" << 31;
    QTest::addRow("0X hex") << "0X10" << 16;
    QTest::addRow("binary") << "%101" << 5;
    QTest::addRow("octal") << "&17" << 15;
    QTest::addRow("negative hex") << "-$10" << -16;
    // Eight hex digits are taken as a 32-bit pattern: all bits set read as -1, not as 4294967295.
    QTest::addRow("hex fills 32 bits and reads signed") << "$FFFFFFFF" << -1;
    // Written as a difference because 2147483648 does not fit into an int, so the lowest value
    // cannot be had by negating it there.
    QTest::addRow("hex top bit") << "$80000000" << int(-2147483647 - 1);
    QTest::addRow("highest") << "2147483647" << 2147483647;
    QTest::addRow("lowest") << "-2147483648" << int(-2147483647 - 1);
}

void NumTextTest::strictReadingAccepts()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(strictIntegerReading(text), value);
}

void NumTextTest::strictReadingRejectsWithMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("empty") << "";
    QTest::addRow("blank only") << " ";
    // Blanks are allowed in front only; " 12" is accepted by the test above.
    QTest::addRow("trailing blank") << "12 ";
    QTest::addRow("letter") << "12a";
    QTest::addRow("decimal point") << "1.0";
    QTest::addRow("sign only") << "-";
    QTest::addRow("prefix only") << "$";
    QTest::addRow("above the range") << "2147483648";
    QTest::addRow("below the range") << "-2147483649";
    // Nine hex digits make 2 to the power of 32, one more than the largest pattern that still
    // fits.
    QTest::addRow("hex beyond 32 bits") << "$100000000";
    QTest::addRow("binary digit 2") << "%102";
    QTest::addRow("octal digit 8") << "&18";
    QTest::addRow("two signs") << "+-1";
    QTest::addRow("longer than 255") << QString(256, QLatin1Char('1'));
    // The message carries the whole text, even past a NUL or a lone surrogate.
    QTest::addRow("NUL inside") << QStringLiteral("1") + QChar(0) + QStringLiteral("2");
    // Half of a surrogate pair has no valid UTF-8 form. A message that went through an 8-bit
    // string would come back with a replacement character and fail the comparison.
    QTest::addRow("lone surrogate") << QString(QChar(0xD83D));
}

// If nothing is thrown, QFAIL records the failure and returns. Only ConversionError is caught, so
// an exception of another type does not pass for the expected one.
void NumTextTest::strictReadingRejectsWithMessage()
{
    QFETCH(QString, text);
    try {
        strictIntegerReading(text);
        QFAIL("no conversion failure");
    } catch (const ConversionError& error) {
        QCOMPARE(error.message(), QLatin1Char('"') + text + QStringLiteral("\" is an invalid integer"));
    }
}

// Position 0 means the whole text was read. Otherwise it is the place, counted from 1, at which
// reading stopped, and the value is 0. When the text ends too early, the position is one past its
// end: 1 for "", 2 for "-", 5 for " -0x".
void NumTextTest::tolerantIntegerReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("position");
    QTest::addRow("digit") << "7" << 7 << 0;
    QTest::addRow("letter after digit") << "7a" << 0 << 2;
    QTest::addRow("empty") << "" << 0 << 1;
    QTest::addRow("lone minus") << "-" << 0 << 2;
    QTest::addRow("blanks only") << "  " << 0 << 3;
    QTest::addRow("prefix at the end") << " -0x" << 0 << 5;
    // The first nine digits still fit; the tenth takes the number past 2147483647, and its place
    // is reported.
    QTest::addRow("just out of range") << "2147483648" << 0 << 10;
    // Two blanks and nine nines still fit. The tenth nine, at place 12, is the first too many, and
    // the eleventh is never the one reported.
    QTest::addRow("out of range after blanks") << "  99999999999" << 0 << 12;
    QTest::addRow("negative in range") << "-2147483648" << int(-2147483647 - 1) << 0;
    QTest::addRow("slash") << "/" << 0 << 1;
    QTest::addRow("fraction") << "1/4" << 0 << 2;
    QTest::addRow("trailing blank") << "3 " << 0 << 2;
    QTest::addRow("umlaut") << QStringLiteral("ü") << 0 << 1;
    // A text of more than 255 characters is an error at place 256, even though these zeros alone
    // would read as 0.
    QTest::addRow("too long") << QString(300, QLatin1Char('0')) << 0 << 256;
    // The blanks count towards the length: 254 of them and one digit make exactly 255, which is
    // still read.
    QTest::addRow("exactly 255 long") << QString(254, QLatin1Char(' ')) + QLatin1Char('5') << 5 << 0;
}

void NumTextTest::tolerantIntegerReading()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, position);
    const IntegerReading reading = quimbel::tolerantIntegerReading(text);
    QCOMPARE(reading.value, value);
    QCOMPARE(reading.errorPosition, position);
}

// Follows the same convention for the position as the integer reading. A point may lead or trail,
// but at least one digit is needed beside it, and an exponent needs digits of its own.
void NumTextTest::tolerantRealReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("position");
    QTest::addRow("quarter") << "0.25" << 0.25 << 0;
    QTest::addRow("minus point five") << "-.5" << -0.5 << 0;
    QTest::addRow("exponent") << "1e2" << 100.0 << 0;
    QTest::addRow("exponent with sign") << "2.5E-1" << 0.25 << 0;
    QTest::addRow("trailing point") << "5." << 5.0 << 0;
    QTest::addRow("leading point") << ".5" << 0.5 << 0;
    QTest::addRow("plus sign") << "+3" << 3.0 << 0;
    QTest::addRow("leading blank") << " 3" << 3.0 << 0;
    QTest::addRow("trailing blank") << "3 " << 0.0 << 2;
    QTest::addRow("comma") << "0,25" << 0.0 << 2;
    QTest::addRow("fraction") << "1/4" << 0.0 << 2;
    // The sign counts as a character, so the slash is reported at 3 here and at 2 in the row
    // before.
    QTest::addRow("negative fraction") << "-1/4" << 0.0 << 3;
    QTest::addRow("lone point") << "." << 0.0 << 2;
    QTest::addRow("lone sign") << "-" << 0.0 << 2;
    QTest::addRow("empty") << "" << 0.0 << 1;
    QTest::addRow("exponent without digits") << "1e" << 0.0 << 3;
    QTest::addRow("exponent sign without digits") << "1e+" << 0.0 << 4;
    QTest::addRow("letter") << "a" << 0.0 << 1;
    // Too small for a double, yet not an error: the position stays 0, so the zero counts as a
    // number that was read.
    QTest::addRow("underflow reads as zero") << "1e-999" << 0.0 << 0;
    QTest::addRow("too long") << QString(256, QLatin1Char('1')) << 0.0 << 256;
}

void NumTextTest::tolerantRealReading()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(int, position);
    const RealReading reading = quimbel::tolerantRealReading(text);
    QCOMPARE(reading.value, value);
    QCOMPARE(reading.errorPosition, position);
}

// A tie goes to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. This differs from
// realText, which writes 2.5 without decimals as "3"; the two must not be swapped for each other.
void NumTextTest::roundingTiesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("rounded");
    QTest::addRow("2.5") << 2.5 << qint64(2);
    QTest::addRow("3.5") << 3.5 << qint64(4);
    QTest::addRow("-2.5") << -2.5 << qint64(-2);
    QTest::addRow("0.5") << 0.5 << qint64(0);
    QTest::addRow("-0.5") << -0.5 << qint64(0);
    QTest::addRow("1.5") << 1.5 << qint64(2);
    QTest::addRow("-1.5") << -1.5 << qint64(-2);
    QTest::addRow("2.4999") << 2.4999 << qint64(2);
    QTest::addRow("-0.6") << -0.6 << qint64(-1);
    // Needs more than 32 bits, so the result has to stay a qint64 all the way.
    QTest::addRow("beyond 32 bits") << 5e9 << qint64(5000000000LL);
}

void NumTextTest::roundingTiesToEven()
{
    QFETCH(double, value);
    QFETCH(qint64, rounded);
    QCOMPARE(rounding(value), rounded);
}

void NumTextTest::exactComparisonTrimsNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("equal");
    QTest::addRow("same") << "-3" << true;
    QTest::addRow("blank before") << " -3" << false;
    QTest::addRow("blank after") << "-3 " << false;
    QTest::addRow("other case") << "-3X" << false;
    QTest::addRow("empty") << "" << false;
}

void NumTextTest::exactComparisonTrimsNothing()
{
    QFETCH(QString, typed);
    QFETCH(bool, equal);
    // The expected side is what integerText makes of -3, so the typed text must match the
    // program's own spelling, blanks included.
    QCOMPARE(exactTextEqual(typed, integerText(-3)), equal);
    // This check and the next do not depend on the row; they fix that case matters and that a
    // character outside ASCII compares equal to itself.
    QVERIFY(!exactTextEqual(QStringLiteral("x"), QStringLiteral("X")));
    QVERIFY(exactTextEqual(QStringLiteral("-1x³"), QStringLiteral("-1x³")));
}

void NumTextTest::errorsCarryTheirMessages()
{
    QCOMPARE(ArithmeticError::divisionByZero().message(), QStringLiteral("Division by zero"));
    QCOMPARE(ArithmeticError::invalidOperation().message(), QStringLiteral("Invalid floating point operation"));
    QCOMPARE(ArithmeticError::overflow().message(), QStringLiteral("Floating point overflow"));
    QCOMPARE(FileError::readPastEnd().message(), QStringLiteral("Read past end of file"));
    QCOMPARE(FileError::accessDenied().message(), QStringLiteral("Access denied"));
    // This error is built from the rejected text and adds the quotation marks and the rest itself;
    // the ones above come from functions with fixed messages.
    QCOMPARE(ConversionError(QStringLiteral("ä")).message(), QStringLiteral("\"ä\" is an invalid integer"));
}

// Plain floating-point division would return infinity or NaN here without a word. divideReal must
// throw instead, with a message that tells the three cases apart.
void NumTextTest::realDivisionRaisesInsteadOfInfinity()
{
    QCOMPARE(divideReal(1.0, 4.0), 0.25);
    QVERIFY_THROWS_EXCEPTION(ArithmeticError, divideReal(1.0, 0.0));
    // Zero by zero is an invalid operation, not a division by zero, so a check of the divisor
    // alone would give the wrong message. The exception is caught by hand because its text
    // matters, not only its type.
    try {
        divideReal(0.0, 0.0);
        QFAIL("0/0 did not raise");
    } catch (const ArithmeticError& error) {
        QCOMPARE(error.message(), QStringLiteral("Invalid floating point operation"));
    }
    try {
        divideReal(-3.0, 0.0);
        QFAIL("-3/0 did not raise");
    } catch (const ArithmeticError& error) {
        QCOMPARE(error.message(), QStringLiteral("Division by zero"));
    }
    try {
        // Dividing by 0.5 doubles the largest double. The divisor is not zero, so this case can
        // only be recognised by the result or by comparing sizes.
        divideReal(std::numeric_limits<double>::max(), 0.5);
        QFAIL("overflow did not raise");
    } catch (const ArithmeticError& error) {
        QCOMPARE(error.message(), QStringLiteral("Floating point overflow"));
    }
}

// Creates no application object, so nothing tested here may depend on one.
QTEST_APPLESS_MAIN(NumTextTest)
#include "tst_numtext.moc"
