// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "retrydelay.h"
#include "uploadstatus.h"

#include <QDateTime>
#include <QTest>

using namespace quimbel::schoolserver;
using namespace std::chrono_literals;

// Checks, through tables of example rows, the German sentence built from an UploadStatus and the
// two functions that decide how long to wait before another upload attempt. Qt Test runs a slot
// ending in _data first and then calls the slot of the same name once per row, where QFETCH reads
// the columns back by name. Expected values are written out in full, so a change of wording or
// timing in the tested functions has to be repeated here. UploadProblem is declared as a metatype
// so that it can be a column; the macro has to stand outside the namespace and take the full name.
Q_DECLARE_METATYPE(quimbel::schoolserver::UploadProblem)

class UploadStatusTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds tests and their tables by slot name, so a pair has to be renamed together. A
    // table whose name no longer matches is not used, and the QFETCH calls of its test then find
    // no data.
    void statusLine_data();
    void statusLine();
    void parkedEntriesSayWhy_data();
    void parkedEntriesSayWhy();
    void retryDelay_data();
    void retryDelay();
    void delayUntilNextDay_data();
    void delayUntilNextDay();
};

void UploadStatusTest::statusLine_data()
{
    // Values streamed into a row are matched to the columns by position and checked for type at
    // run time, so a new column needs a value at the same place in the rows below.
    QTest::addColumn<int>("waiting");
    QTest::addColumn<int>("parked");
    QTest::addColumn<UploadProblem>("problem");
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<QString>("line");

    // addRow treats the name as a printf format, so a percent sign in a row name would have to be
    // doubled.
    QTest::addRow("all there") << 0 << 0 << UploadProblem::None << 0 << QStringLiteral("Alle Einträge sind auf dem Schulserver.");
    // With nothing waiting, a server that cannot be reached is not worth mentioning: the line is
    // the same as without a problem.
    QTest::addRow("all there, server gone since") << 0 << 0 << UploadProblem::NotReachable << 0
                                                  << QStringLiteral("Alle Einträge sind auf dem Schulserver.");
    QTest::addRow("one on its way") << 1 << 0 << UploadProblem::None << 0
                                    << QStringLiteral("1 Eintrag wartet auf den Schulserver.");
    QTest::addRow("not reachable") << 3 << 0 << UploadProblem::NotReachable << 0
                                   << QStringLiteral("3 Einträge warten auf den Schulserver: nicht erreichbar.");
    // The singular is a sentence of its own, with "1 Eintrag wartet" instead of "Einträge warten".
    QTest::addRow("login needed") << 1 << 0 << UploadProblem::LoginNeeded << 0
                                  << QStringLiteral("1 Eintrag wartet auf den Schulserver: Er braucht dein Passwort. Hast du das "
                                                    "Fenster dafür geschlossen, fragt Quimbel 8 beim nächsten Start "
                                                    "wieder danach.");
    QTest::addRow("login refused") << 12 << 0 << UploadProblem::LoginFailed << 0
                                   << QStringLiteral("12 Einträge warten auf den Schulserver: Er hat die Anmeldung abgelehnt. Dein "
                                                     "Passwort kannst du beim nächsten Start von Quimbel 8 noch einmal "
                                                     "eingeben; klappt es dann nicht, sag deiner Lehrkraft Bescheid.");
    QTest::addRow("daily limit") << 5 << 0 << UploadProblem::DailyLimit << 0
                                 << QStringLiteral("5 Einträge warten auf den Schulserver: für heute nimmt er keine mehr an.");
    // While the history cannot be read the counts are left out: neither the 4 waiting nor the 2
    // refused entries appear in the line.
    QTest::addRow("history busy") << 4 << 2 << UploadProblem::HistoryUnreadable << 0
                                  << QStringLiteral("Einträge warten auf den Schulserver: Verlauf gerade nicht lesbar.");
    // A write-protected history's outbox can give no entry up: said for what it is.
    QTest::addRow("history write-protected") << 4 << 0 << UploadProblem::HistoryReadOnly << 0
                                             << QStringLiteral("Einträge warten auf den Schulserver: Der Verlauf ist "
                                                               "schreibgeschützt. Sag deiner Lehrkraft Bescheid.");
    // Zero waiting must not turn into "all there" here, because the zero was not read from the
    // history. The problem therefore takes precedence over the count, unlike NotReachable with
    // nothing waiting.
    QTest::addRow("history busy before its first reading") << 0 << 0 << UploadProblem::HistoryUnreadable << 0
                                                           << QStringLiteral("Einträge warten auf den Schulserver: Verlauf gerade nicht lesbar.");
    // A refused entry is not on the server, so the "all there" sentence must be absent even though
    // nothing waits.
    QTest::addRow("one refused") << 0 << 1 << UploadProblem::None << 0
                                 << QStringLiteral("Der Schulserver hat 1 Eintrag abgelehnt. Sag deiner Lehrkraft Bescheid.");
    QTest::addRow("waiting and refused") << 2 << 5 << UploadProblem::NotReachable << 0
                                         << QStringLiteral("2 Einträge warten auf den Schulserver: nicht erreichbar. "
                                                           "Der Schulserver hat 5 Einträge abgelehnt. Sag deiner "
                                                           "Lehrkraft Bescheid.");

    // Entries of a damaged history that could not be read can never reach the server.
    QTest::addRow("one unreadable, nothing waiting") << 0 << 0 << UploadProblem::None << 1
                                                     << QStringLiteral("1 Eintrag aus dem beschädigten Verlauf konnte nicht gelesen werden.");
    // Fixes the order of the three parts: waiting with its problem, then refused, then unreadable.
    // Each count picks its own singular or plural, here 2, 1 and 7.
    QTest::addRow("unreadable beside waiting and refused")
        << 2 << 1 << UploadProblem::NotReachable << 7
        << QStringLiteral("2 Einträge warten auf den Schulserver: nicht erreichbar. Der Schulserver hat 1 Eintrag "
                          "abgelehnt. Sag deiner Lehrkraft Bescheid. 7 Einträge aus dem beschädigten Verlauf konnten "
                          "nicht gelesen werden.");
    // A count of -1 means that entries were lost but their number is unknown, so the sentence
    // appears without a number. A check for counts above zero would drop it.
    QTest::addRow("unreadable, not even counted") << 0 << 0 << UploadProblem::None << -1
                                                  << QStringLiteral("Einträge aus dem beschädigten Verlauf konnten nicht gelesen werden.");
}

void UploadStatusTest::statusLine()
{
    QFETCH(int, waiting);
    QFETCH(int, parked);
    QFETCH(UploadProblem, problem);
    QFETCH(int, unreadable);
    QFETCH(QString, line);
    // The braces fill the status by position, so the order has to follow UploadStatus. No reasons
    // are passed in parkedBecause, which is why the refusal sentences of this table end without
    // one.
    QCOMPARE(uploadStatusLine({waiting, parked, problem, unreadable}), line);
}

void UploadStatusTest::parkedEntriesSayWhy_data()
{
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QString>("line");
    // Used by two rows, which insert it at %1, so that the wording is kept in one place.
    const QString aheadClock = QStringLiteral("Werte nicht zulässig (geht die Uhr des Rechners richtig?)");
    QTest::addRow("a moment the server finds implausible")
        << QStringList{QStringLiteral("23514")} << QStringLiteral("Der Schulserver hat 1 Eintrag abgelehnt: %1. "
                                                                          "Sag deiner Lehrkraft Bescheid.")
                                                               .arg(aheadClock);
    // Two entries with the same state give one reason, and a single reason gets no "2×" in front,
    // since the sentence already names the total.
    QTest::addRow("another rule of the server") << QStringList{QStringLiteral("23502"), QStringLiteral("23502")}
                                                << QStringLiteral("Der Schulserver hat 2 Einträge abgelehnt: Regel des "
                                                                  "Schulservers verletzt. Sag deiner Lehrkraft Bescheid.");
    QTest::addRow("a value it cannot take") << QStringList{QStringLiteral("22003")}
                                            << QStringLiteral("Der Schulserver hat 1 Eintrag abgelehnt: ungültige Werte. "
                                                              "Sag deiner Lehrkraft Bescheid.");
    QTest::addRow("row security") << QStringList{QStringLiteral("42501")}
                                  << QStringLiteral("Der Schulserver hat 1 Eintrag abgelehnt: keine Berechtigung für deinen "
                                                    "Zugang. Sag deiner Lehrkraft Bescheid.");
    // This state has wording of its own; the next row shows that its neighbour Q8002 gets the
    // general sentence about a limit.
    QTest::addRow("the daily quota") << QStringList{QStringLiteral("Q8001")}
                                     << QStringLiteral("Der Schulserver hat 1 Eintrag abgelehnt: Tagesgrenze erreicht. "
                                                       "Sag deiner Lehrkraft Bescheid.");
    QTest::addRow("another limit of the school server's") << QStringList{QStringLiteral("Q8002")}
                                                          << QStringLiteral("Der Schulserver hat 1 Eintrag abgelehnt: Grenze "
                                                                            "des Schulservers erreicht. Sag deiner "
                                                                            "Lehrkraft Bescheid.");
    // Parked by an older trainer with the server's own words, which are never shown.
    QTest::addRow("the server's words of an older trainer")
        << QStringList{QStringLiteral("new row violates check constraint \"entries_grade_check\"")}
        << QStringLiteral("Der Schulserver hat 1 Eintrag abgelehnt: aus einem anderen Grund. Sag deiner Lehrkraft "
                          "Bescheid.");
    // The most common first.
    QTest::addRow("several reasons, each counted")
        << QStringList{QStringLiteral("23514"), QStringLiteral("42501"), QStringLiteral("23514"), QStringLiteral("22P02")}
        << QStringLiteral("Der Schulserver hat 4 Einträge abgelehnt: 2\u00A0× %1, 1\u00A0× keine Berechtigung für deinen "
                          "Zugang, 1\u00A0× ungültige Werte. Sag deiner Lehrkraft Bescheid.").arg(aheadClock);
    // Two states with the same words are told as one reason.
    QTest::addRow("two states, the same words") << QStringList{QStringLiteral("22003"), QStringLiteral("22P02")}
                                                << QStringLiteral("Der Schulserver hat 2 Einträge abgelehnt: ungültige Werte. "
                                                                  "Sag deiner Lehrkraft Bescheid.");
}

void UploadStatusTest::parkedEntriesSayWhy()
{
    QFETCH(QStringList, states);
    QFETCH(QString, line);
    // Only the refusal fields are set below. The expected lines contain nothing else, so the
    // defaults of the other members have to mean nothing waiting, no problem and nothing
    // unreadable.
    UploadStatus status;
    status.parked = int(states.size());
    // Counts entries per state; a state seen for the first time starts at zero. The states 23514,
    // 42501, 23514, 22P02 give parked = 4 and the counts 2, 1 and 1, which add up to parked. For
    // 22003 and 22P02 there are two keys with equal words, so reasons have to be merged by their
    // text and not by state.
    for (const QString& state : states)
        ++status.parkedBecause[state];
    QCOMPARE(uploadStatusLine(status), line);
}

void UploadStatusTest::retryDelay_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<double>("random");
    // The numbers for this column are wrapped in qint64 because a plain int literal would fail the
    // type check of the row.
    QTest::addColumn<qint64>("milliseconds");

    // first 2 s, doubling, capped at 5 min; the random share picks within the upper half.
    QTest::addRow("first failure, lowest") << 1 << 0.0 << qint64(1000);
    QTest::addRow("first failure, highest") << 1 << 1.0 << qint64(2000);
    // Traced: the second failure doubles 2 s to 4 s, the lower half of 2 s is fixed, and 0.5 of
    // the other 2 s adds 1 s, which makes 3000 ms.
    QTest::addRow("second failure, middle") << 2 << 0.5 << qint64(3000);
    QTest::addRow("fifth failure") << 5 << 1.0 << qint64(32000);
    QTest::addRow("eighth failure reaches the cap") << 8 << 1.0 << qint64(256000);
    // Doubling would give 512 s here, after 256 s for the eighth failure, so this is the first
    // count at which the cap of 300 s takes effect.
    QTest::addRow("ninth failure is capped") << 9 << 1.0 << qint64(300000);
    // Doubling 999 times fits no integer type, so the limit has to be applied before the power
    // gets out of range.
    QTest::addRow("thousandth failure is capped, no overflow") << 1000 << 1.0 << qint64(300000);
    // The random share is taken after capping: half of 300 s remains as the minimum. Capping last
    // would give 300 s here.
    QTest::addRow("capped, lowest") << 1000 << 0.0 << qint64(150000);
    QTest::addRow("random outside [0, 1] is clamped") << 1 << 7.0 << qint64(2000);
    QTest::addRow("no failure yet counts as the first") << 0 << 1.0 << qint64(2000);
}

void UploadStatusTest::retryDelay()
{
    QFETCH(int, failures);
    QFETCH(double, random);
    QFETCH(qint64, milliseconds);
    // The full name is needed because the slot of the same name hides the function inside this
    // class. RetryPolicy{} means that the expected values also pin the default policy.
    QCOMPARE(quimbel::schoolserver::retryDelay(failures, RetryPolicy{}, random).count(), milliseconds);
}

void UploadStatusTest::delayUntilNextDay_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<qint64>("minutes");

    // Five minutes into the next UTC day; an hour when the server refused again just after it.
    QTest::addRow("in the afternoon") << QStringLiteral("2026-12-19T14:00:00Z") << qint64(10 * 60 + 5);
    // One minute to midnight plus the five minutes of margin.
    QTest::addRow("a minute before midnight") << QStringLiteral("2026-12-19T23:59:00Z") << qint64(6);
    QTest::addRow("late in the evening") << QStringLiteral("2026-12-19T22:30:00Z") << qint64(95);
    QTest::addRow("refused again an hour into the day") << QStringLiteral("2026-12-20T01:00:00Z") << qint64(60);
    QTest::addRow("just after the day began") << QStringLiteral("2026-12-20T00:05:00Z") << qint64(60);
    // Midnight already belongs to the new day, so the wait is an hour, not the 24 hours and 5
    // minutes to the following one.
    QTest::addRow("at midnight") << QStringLiteral("2026-12-20T00:00:00Z") << qint64(60);
    // Moments before 1970 are negative milliseconds, and the C++ remainder keeps that sign. Taken
    // as it is, -12 h would count as 36 h to midnight instead of 12 h.
    QTest::addRow("before 1970") << QStringLiteral("1969-12-31T12:00:00Z") << qint64(12 * 60 + 5);
}

void UploadStatusTest::delayUntilNextDay()
{
    QFETCH(QString, now);
    QFETCH(qint64, minutes);
    // The Z in the text makes Qt read it as UTC, so the result does not depend on the time zone of
    // the machine running the test.
    const qint64 moment = QDateTime::fromString(now, Qt::ISODate).toMSecsSinceEpoch();
    // Minutes keep the table readable; the comparison is in milliseconds, so 605 minutes become
    // 36300000.
    QCOMPARE(quimbel::schoolserver::delayUntilNextDay(moment).count(), minutes * 60 * 1000);
}

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(UploadStatusTest)
#include "tst_uploadstatus.moc"
