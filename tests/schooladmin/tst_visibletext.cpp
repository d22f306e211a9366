// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "visibletext.h"

#include <QTest>

using namespace quimbel::schoolserver;

// Checks how text is made harmless to display: each code point that would steer a terminal or stay
// unseen must come out as U+ and its hexadecimal number, while text a reader can see passes
// unchanged. Two table-driven tests cover the two sides, each data function filling the rows its
// test fetches. A last test covers the quoting function, which must do the same inside German
// quotation marks.
class VisibleTextTest : public QObject {
    Q_OBJECT
private slots:
    void showsWhatTerminalsWouldObey_data();
    void showsWhatTerminalsWouldObey();
    void keepsWhatIsSeen_data();
    void keepsWhatIsSeen();
    void quotesInGermanMarks();
};

void VisibleTextTest::showsWhatTerminalsWouldObey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // Only the escape character itself is replaced. The rest of a sequence, such as "[2K", is
    // printable and stays, so the reader sees what was attempted.
    QTest::addRow("a made-up success over an erased line")
        << QStringLiteral("Anna \x1b[2K\x1b[1A\x1b[2K\rAlles gut: 1 Schülerin importiert.\x1b[8m")
        << QStringLiteral("Anna U+001B[2KU+001B[1AU+001B[2KU+000DAlles gut: 1 Schülerin importiert.U+001B[8m");
    // The length of 8 is given because without it the conversion would stop at the NUL, leaving
    // just "a".
    QTest::addRow("NUL, tab, line feed, DEL")
        << QString::fromUtf16(u"a\u0000b\tc\nd\u007F", 8) << QStringLiteral("aU+0000bU+0009cU+000AdU+007F");
    QTest::addRow("C1: the one-character CSI and NEL") << QStringLiteral("x\u009B2Ky\u0085") << QStringLiteral("xU+009B2KyU+0085");
    QTest::addRow("bidi override and isolates")
        << QStringLiteral("Ben\u202Enetsuk \u2066a\u2069 \u200F") << QStringLiteral("BenU+202Enetsuk U+2066aU+2069 U+200F");
    QTest::addRow("zero-width characters, byte-order mark, soft hyphen")
        << QStringLiteral("a\u200Bb\u200Dc\uFEFFd\u00ADe\u2060") << QStringLiteral("aU+200BbU+200DcU+FEFFdU+00ADeU+2060");
    QTest::addRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029") << QStringLiteral("aU+2028bU+2029");
    QTest::addRow("default-ignorable marks and fillers")
        << QStringLiteral("An\u034Fna Ben\uFE00 \u3164 \u115F") << QStringLiteral("AnU+034Fna BenU+FE00 U+3164 U+115F");
    // In a QString this character is a surrogate pair, yet it must come out as one number,
    // U+E0041, not as two halves.
    QTest::addRow("a tag character beyond the first plane")
        << QStringLiteral("a\U000E0041b\U000E007F") << QStringLiteral("aU+E0041bU+E007F");
    // The "a" keeps the halves apart; side by side they would form the valid character U+10000.
    QTest::addRow("lone surrogates") << QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00)
                                     << QStringLiteral("U+D800aU+DC00");
}

void VisibleTextTest::showsWhatTerminalsWouldObey()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(visibleText(text), shown);
    // Shown once, shown for good: a message built from shown parts is shown as it is.
    QCOMPARE(visibleText(shown), shown);
}

void VisibleTextTest::keepsWhatIsSeen_data()
{
    QTest::addColumn<QString>("text");

    QTest::addRow("plain ASCII with punctuation") << QStringLiteral("7a;anna.arndt-2 \"Anni\" (U+0041)");
    QTest::addRow("German and other Latin letters") << QStringLiteral("Jörg Müller, Zoë Ñúñez, Straße");
    QTest::addRow("other scripts") << QStringLiteral("Ελένη Иван 山田たろう 김민지");
    // The "o" and its combining diaeresis must stay two code points; composing them into "ö" would
    // fail the comparison.
    QTest::addRow("combining marks that show") << QStringLiteral("Jo\u0308rg");
    QTest::addRow("letters beyond the first plane") << QStringLiteral("\U0001D400 \U00020000 \U0001F600");
    QTest::addRow("other spaces, which show as spaces") << QStringLiteral("Cem\u00A0Çelik\u3000");
    QTest::addRow("the quotation marks of messages") << QStringLiteral("„7a“ – …");
}

void VisibleTextTest::keepsWhatIsSeen()
{
    QFETCH(QString, text);
    QCOMPARE(visibleText(text), text);
}

void VisibleTextTest::quotesInGermanMarks()
{
    QCOMPARE(quotedText(QStringLiteral("7\x1b[8ma")), QStringLiteral("„7U+001B[8ma“"));
    // Empty text still gets its pair of marks.
    QCOMPARE(quotedText(QString()), QStringLiteral("„“"));
}

QTEST_GUILESS_MAIN(VisibleTextTest)
#include "tst_visibletext.moc"
