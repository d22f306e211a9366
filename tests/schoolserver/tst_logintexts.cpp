// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logintexts.h"
#include "voicecheck.h"

#include <QTest>

using namespace quimbel::schoolserver;
using quimbel::test::Reader;

// Compares six login sentences, three for each audience, with their exact German wording, then has
// voiceProblem judge each one for the reader it is meant for. perAudience_data calls the text
// functions while it builds the rows, so perAudience only sees finished strings and runs once per
// row. Reader is declared as a metatype because it travels through a data column.
Q_DECLARE_METATYPE(quimbel::test::Reader)

class LoginTextsTest : public QObject {
    Q_OBJECT
private slots:
    void perAudience_data();
    void perAudience();
};

void LoginTextsTest::perAudience_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QString>("expected");

    // The trainer asks the pupil, the class view the teacher: each in the voice they are spoken to.
    QTest::addRow("pupil asked") << passwordRequestText(LoginAudience::Pupil, false) << Reader::Pupil
                                 << QStringLiteral("Der Schulserver möchte dein Passwort.");
    // The second argument chooses between the two password sentences: false gives the first
    // request, true the one after a refusal.
    QTest::addRow("pupil refused") << passwordRequestText(LoginAudience::Pupil, true) << Reader::Pupil
                                   << QStringLiteral("Der Schulserver hat die Anmeldung mit deinem Passwort abgelehnt. "
                                                     "Gib es bitte noch einmal ein.");
    QTest::addRow("pupil cancels") << loginCancelText(LoginAudience::Pupil) << Reader::Pupil
                                   << QStringLiteral("Mit „Abbrechen“ bleiben deine Einträge auf diesem Computer; sie "
                                                     "werden später gesendet.");
    QTest::addRow("teacher asked") << passwordRequestText(LoginAudience::Teacher, false) << Reader::Teacher
                                   << QStringLiteral("Der Schulserver möchte Ihr Passwort.");
    QTest::addRow("teacher refused") << passwordRequestText(LoginAudience::Teacher, true) << Reader::Teacher
                                     << QStringLiteral("Der Schulserver hat die Anmeldung mit Ihrem Passwort abgelehnt. "
                                                       "Bitte geben Sie es noch einmal ein.");
    QTest::addRow("teacher cancels") << loginCancelText(LoginAudience::Teacher) << Reader::Teacher
                                     << QStringLiteral("Mit „Abbrechen“ wird nichts gelesen, und der angezeigte Stand "
                                                       "bleibt; „Aktualisieren“ fragt erneut nach dem Passwort.");
}

void LoginTextsTest::perAudience()
{
    QFETCH(QString, text);
    QFETCH(Reader, reader);
    // On a mismatch QTEST leaves the function at once, so the voice check below only sees texts
    // whose wording is already right.
    QTEST(text, "expected");
    // Each line but the teacher's cancel note speaks to its reader; none in the other's voice.
    const bool addressed = text != loginCancelText(LoginAudience::Teacher);
    // The flag comes from comparing texts, not from the row's name: "teacher cancels" gives false,
    // while "pupil cancels" says "deine" and gives true.
    const QString problem = quimbel::test::voiceProblem(text, reader, addressed);
    // An empty string means no complaint; otherwise the complaint itself becomes the failure
    // message.
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_MAIN(LoginTextsTest)
#include "tst_logintexts.moc"
