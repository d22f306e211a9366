// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historychart.h"
#include "historystore.h"
#include "historytestdata.h"
#include "historytexts.h"
#include "kindscore.h"
#include "numtext.h"
#include "uploadstatus.h"

#include <QRegularExpression>
#include <QTest>

using namespace quimbel::history;
using quimbel::schoolserver::UploadProblem;
using quimbel::schoolserver::UploadStatus;

// Every text the "Verlauf" window and the history's notices give a pupil, from the functions that
// make them, each in every form it takes: the pupil is "du", a percentage keeps its "%" and a
// time its "Uhr" and a count its "×" on the same line, and "Anmeldung" is the logging in, never the account.
class PupilWordsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls a slot's _data function first and then runs the slot once for each row it
    // added. Three tests fill their table from the same helper, so a text added there is held to
    // all three rules at once.
    void addressTheirReaderAsDu_data() { addPupilTexts(); }
    void addressTheirReaderAsDu();
    void keepNumbersWithTheirSigns_data() { addPupilTexts(); }
    void keepNumbersWithTheirSigns();
    void callTheAccountZugang_data() { addPupilTexts(); }
    void callTheAccountZugang();
    // This test has a table of its own, because not every text has to send the pupil to the
    // teacher.
    void sendThePupilToTheTeacherWhereOnlyTheSchoolCanHelp_data();
    void sendThePupilToTheTeacherWhereOnlyTheSchoolCanHelp();

private:
    // Works on the table Qt Test is filling at the moment, so it can only be called from a _data
    // function.
    static void addPupilTexts();
};

namespace {

// Goes to storeProblemText as the place of the history and, with a suffix, into each outcome as a
// second file name.
const QString databasePath = QStringLiteral("/home/jana/.local/share/quimbel/verlauf.sqlite");

// Builds an outcome by hand, so every status can be put into words without bringing about a locked
// file or a full disk. The counts stay 0 unless a row is about salvaging:
// outcomeOf(StoreStatus::Renewed, 253, 47) stands for 253 entries saved and 47 lost.
StoreOutcome outcomeOf(StoreStatus status, int salvaged = 0, int unreadable = 0)
{
    StoreOutcome outcome{status, databasePath + QStringLiteral(".defekt-20261216-051000")};
    outcome.salvaged = salvaged;
    outcome.unreadable = unreadable;
    return outcome;
}

// Used for row names only. Whatever is not Save reads "load", so a third action would need its own
// branch to keep the row names distinct.
const char* actionName(StoreAction action)
{
    return action == StoreAction::Save ? "save" : "load";
}

// Kept by hand: a status added to the enumeration is not tested until it is listed here too.
const std::vector<StoreStatus> everyStatus{
    StoreStatus::Renewed,  StoreStatus::Locked,   StoreStatus::Unwritable, StoreStatus::Newer,
    StoreStatus::Replaced, StoreStatus::ReadOnly, StoreStatus::DiskFull,   StoreStatus::DiskError,
    StoreStatus::NotAFile, StoreStatus::NoDriver,
};

// Kept by hand like the statuses. None belongs to it, because the status line is also asked for
// when entries wait without a problem.
const std::vector<UploadProblem> everyUploadProblem{
    UploadProblem::None,      UploadProblem::NotReachable,      UploadProblem::LoginNeeded,
    UploadProblem::LoginFailed, UploadProblem::HistoryUnreadable, UploadProblem::HistoryReadOnly,
    UploadProblem::DailyLimit,
};

// Formal address: the words that make "Sie" a person spoken to.
const QRegularExpression formalAddress(QStringLiteral("\\b(Sie|Ihnen|Ihr|Ihre|Ihrer|Ihren|Ihrem|Ihres)\\b"));
// A number parted from its "%", "Prozentpunkte", "Uhr" or "×" by an ordinary space, or by nothing.
const QRegularExpression partedNumber(QStringLiteral("\\d( ?%| ?×| Prozentpunkte| Uhr)"));
// "Anmeldung" where the account is meant: counted, owned, new, or in the plural.
const QRegularExpression accountAsAnmeldung(
    QStringLiteral("(\\d+|\\b[Dd]iese[rn]?|\\b[Dd]eine[rn]?|\\b[Nn]eue[rn]?|\\b[Ee]ine[rn]?)\\s+Anmeldung|Anmeldungen"));

} // namespace

// Adds one row per text under the single column "text", the name by which each test fetches it.
// Row names contain the action or the enumeration's number, so that a failure points to one call.
void PupilWordsTest::addPupilTexts()
{
    QTest::addColumn<QString>("text");

    for (const StoreAction action : {StoreAction::Save, StoreAction::Load}) {
        for (const StoreStatus status : everyStatus) {
            // The number is the enumerator's own value, not its place in the list above.
            QTest::addRow("history %s, status %d", actionName(action), int(status))
                << storeProblemText(outcomeOf(status), action, databasePath);
        }
        // One entry and many entries can be worded differently, so both counts are asked for; the
        // second row also has entries that could not be read.
        QTest::addRow("salvaged one on %s", actionName(action))
            << storeProblemText(outcomeOf(StoreStatus::Renewed, 1), action, databasePath);
        QTest::addRow("salvaged many, lost some on %s", actionName(action))
            << storeProblemText(outcomeOf(StoreStatus::Renewed, 253, 47), action, databasePath);
    }
    QTest::addRow("read-only above the chart") << readOnlyHistoryText();
    QTest::addRow("full disk above the chart") << fullDiskHistoryText();
    QTest::addRow("repairing") << repairingHistoryText();
    QTest::addRow("waiting for a repair") << waitingForRepairText();
    QTest::addRow("reading") << readingHistoryText();
    QTest::addRow("empty history") << emptyHistoryText();
    QTest::addRow("weakest kind") << weakestKindSentence(test::threeDays());
    // An empty history has no weakest kind, and the sentence given instead must keep the same
    // rules.
    QTest::addRow("no wrong answer") << weakestKindSentence({});
    QTest::addRow("no answers") << quimbel::scoreboard::noAnswersText();
    // 66.666… is a value that needs rounding; its text has a no-break space before "%", which the
    // pattern for parted numbers lets through.
    QTest::addRow("percentage") << quimbel::percentageText(200.0 / 3.0);
    QTest::addRow("moment") << quimbel::momentText(test::threeDays().back().savedAt);
    QTest::addRow("chart, none") << historyChartDescription(std::vector<double>{});
    QTest::addRow("chart, one") << historyChartDescription(std::vector<double>{75.0});
    // The last value lies below the first here (75 to 20) and above it in the next row (20 to
    // 100), so both directions are described.
    QTest::addRow("chart, lower") << historyChartDescription(std::vector<double>{75.0, 50.0, 20.0});
    QTest::addRow("chart, higher") << historyChartDescription(std::vector<double>{20.0, 100.0});

    QTest::addRow("server, starting") << quimbel::schoolserver::uploadStartingLine();
    QTest::addRow("server, settings unusable") << quimbel::schoolserver::settingsProblemLine();
    QTest::addRow("server, login name unknown") << quimbel::schoolserver::unknownLoginLine();
    for (const UploadProblem problem : everyUploadProblem) {
        // The braces fill UploadStatus by position: entries waiting, entries parked, the problem,
        // one more count. Swapping two of the counts in the type would still compile and quietly
        // change what these rows test.
        QTest::addRow("server, problem %d, one waiting", int(problem))
            << quimbel::schoolserver::uploadStatusLine({1, 0, problem, 0});
        QTest::addRow("server, problem %d, many of every kind", int(problem))
            << quimbel::schoolserver::uploadStatusLine({12, 3, problem, 7});
    }
    // Each code is paired with a second reason, one entry each, which adds up to the two parked.
    // In the round for "42501" both reasons carry the same code.
    for (const char* state : {"23514", "23502", "22003", "42501", "Q8001", "Q8002", "XX000"}) {
        UploadStatus refused;
        refused.parked = 2;
        refused.parkedBecause = {{QString::fromLatin1(state), 1}, {QStringLiteral("42501"), 1}};
        QTest::addRow("server refused, %s", state) << quimbel::schoolserver::uploadStatusLine(refused);
    }
}

// The pattern respects case: "sie" in the middle of a sentence passes, but a sentence that begins
// with "Sie" fails even where it means "they". Such a text has to be worded differently.
void PupilWordsTest::addressTheirReaderAsDu()
{
    QFETCH(QString, text);
    QVERIFY2(!text.contains(formalAddress), qPrintable(text));
}

// "50%" and "50 %" with an ordinary space both fail, while a no-break space passes. "Uhr" and
// "Prozentpunkte" are caught only after an ordinary space.
void PupilWordsTest::keepNumbersWithTheirSigns()
{
    QFETCH(QString, text);
    QVERIFY2(!text.contains(partedNumber), qPrintable(text));
}

// "2 Anmeldung", "deine Anmeldung" and any "Anmeldungen" fail; "Anmeldung" without such a word
// before it passes.
void PupilWordsTest::callTheAccountZugang()
{
    QFETCH(QString, text);
    QVERIFY2(!text.contains(accountAsAnmeldung), qPrintable(text));
}

void PupilWordsTest::sendThePupilToTheTeacherWhereOnlyTheSchoolCanHelp_data()
{
    QTest::addColumn<QString>("text");
    // What a pupil cannot mend on a school's computer: a folder's rights, a disk, the program.
    for (const StoreAction action : {StoreAction::Save, StoreAction::Load}) {
        // Renewed, Locked and Replaced are left out on purpose of this list; their texts are
        // checked by the other three tests only.
        for (const StoreStatus status : {StoreStatus::Unwritable, StoreStatus::Newer, StoreStatus::ReadOnly,
                                         StoreStatus::DiskFull, StoreStatus::DiskError, StoreStatus::NotAFile,
                                         StoreStatus::NoDriver}) {
            QTest::addRow("history %s, status %d", actionName(action), int(status))
                << storeProblemText(outcomeOf(status), action, databasePath);
        }
    }
    QTest::addRow("read-only above the chart") << readOnlyHistoryText();
    QTest::addRow("full disk above the chart") << fullDiskHistoryText();
    QTest::addRow("server, settings unusable") << quimbel::schoolserver::settingsProblemLine();
    QTest::addRow("server, login name unknown") << quimbel::schoolserver::unknownLoginLine();
    QTest::addRow("server, history write-protected")
        << quimbel::schoolserver::uploadStatusLine({3, 0, UploadProblem::HistoryReadOnly, 0});
    QTest::addRow("server, login refused") << quimbel::schoolserver::uploadStatusLine({3, 0, UploadProblem::LoginFailed, 0});
    // No upload problem is set here: two parked entries alone must be enough to name the teacher.
    QTest::addRow("server, entries refused") << quimbel::schoolserver::uploadStatusLine({0, 2, UploadProblem::None, 0});
}

void PupilWordsTest::sendThePupilToTheTeacherWhereOnlyTheSchoolCanHelp()
{
    QFETCH(QString, text);
    // Case is ignored, since the phrase may open a sentence or stand inside one. This check comes
    // before the count because it prints the whole text on failure, where the count would show
    // only two numbers.
    QVERIFY2(text.contains(tellYourTeacherText(), Qt::CaseInsensitive), qPrintable(text));
    // Said once, and not as a task the pupil cannot do.
    QCOMPARE(text.count(tellYourTeacherText(), Qt::CaseInsensitive), 1);
    QVERIFY2(!text.contains(QLatin1String("neu installieren")) && !text.contains(QLatin1String("prüfen lassen")),
             qPrintable(text));
}

// Runs with a core application and no GUI, so the test needs no display.
QTEST_GUILESS_MAIN(PupilWordsTest)
#include "tst_pupilwords.moc"
