// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "admintextrules.h"
#include "classlist.h"
#include "commandreport.h"
#include "lookalikenames.h"
#include "passwordfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace quimbel::schoolserver;

namespace {

const QByteArray pupilsHead = "Klasse;Anmeldename;Anzeigename\n";
const QByteArray teachersHead = "Anmeldename;Anzeigename;Klassen\n";

// Every line a list can be refused with, each made by the reader itself.
QStringList listProblems()
{
    // After one good line each line breaks one rule, with a login of its own except for the
    // intended duplicate: listProblemsAreAllThere() wants each refusal exactly once, so a line
    // that broke a second rule would fail there. The long ones pass the limits of 64 characters,
    // 63 bytes and 200 characters with 71, 70 and 210.
    const QByteArray pupils = pupilsHead
        + "7a;anna;Anna\n"
          "7a;anna;Anna Albrecht\n"          // a login twice
          "7a;j\xF6rg;J\xF6rg\n"             // not UTF-8
          "7a;\"ben;Ben\n"                   // a quote never closed
          "7a;cem\n"                         // too few fields
          "7a;dora;\n"                       // an empty field
          "7a;pg_emil;Emil\n"                // PostgreSQL's own names
          "7a;quimbel_fritz;Fritz\n"         // the trainer's groups
          "7a;gül bahar;Gül\n"               // a space
          "7a;ha\xE2\x80\x8Bns;Hans\n"       // zero-width space
          "7a;\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD;Iwan\n" // Cyrillic login
          "7a;dora2;D\xCE\xBFra\n"           // mixed scripts
          + "7" + QByteArray(70, 'a') + ";lang;Lang\n"
          + "7a;" + QByteArray(70, 'x') + ";Lang\n"
          + "7a;karl;" + QByteArray(210, 'K') + "\n";
    // One field gives two refusals: between the commas of "7a, , 9z" is an empty place, and 9z is
    // a class the pupils' list doesn't have. The quotes aren't needed for the commas, as fields
    // are separated by semicolons.
    const QByteArray teachers = teachersHead + "albers;Frau Albers;\"7a, , 9z\"\n";
    ClassList list = readClassList(QStringLiteral("schueler.csv"), pupils, QStringLiteral("lehrer.csv"), teachers);
    QStringList texts;
    for (const ListProblem& problem : list.problems)
        texts.append(problem.describe());
    // A list has one header, so the two faults of the first line need readings of their own: a
    // file without any bytes, and a second column called "Name" instead of "Anmeldename".
    const ClassList empty = readClassList(QStringLiteral("leer.csv"), QByteArray(), QString(), QByteArray());
    const ClassList header = readClassList(QStringLiteral("kopf.csv"), "Klasse;Name;Anzeigename\n", QString(), QByteArray());
    for (const ClassList* other : {&empty, &header})
        for (const ListProblem& problem : other->problems)
            texts.append(problem.describe());

    // The bytes C9 91 are U+0251, a Latin letter that looks like an "a": the classes "7a" and "7ɑ"
    // differ for the computer and hardly for a reader.
    ClassList lookAlikes = readClassList(QStringLiteral("schueler.csv"), pupilsHead + "7a;Anna.Arndt;Anna\n7\xC9\x91;ben;Ben\n",
                                         QString(), QByteArray());
    // Adds its refusals to the problems of the list it is given, so it has to run before they are
    // read. "Anna.Arndt" differs from the given "anna.arndt" by its capitals alone.
    refuseLookAlikes(lookAlikes, {QStringLiteral("anna.arndt")}, {QStringLiteral("7a")});
    for (const ListProblem& problem : lookAlikes.problems)
        texts.append(problem.describe());
    return texts;
}

} // namespace

// Holds the texts an administrator reads against the rules of adminTextFault(). The table of
// keepTheAdministratorsRules() gets the texts from the functions that make them, so a reworded
// text is judged again without a change here; the other cases pin exact wording, the completeness
// of the refusals, and one rule of adminTextFault() itself.
class AdminTextsTest : public QObject {
    Q_OBJECT
private slots:
    void keepTheAdministratorsRules_data();
    void keepTheAdministratorsRules();
    void listProblemsAreAllThere();
    void importSummaryCountsAccounts();
    void accountIsToldFromLoggingIn();
};

// Qt Test runs this before the test of the same name and then calls that test once for each row.
// The texts are made here, while the table is built, so the calls further down that try to write
// files happen now and leave just their message in the row.
void AdminTextsTest::keepTheAdministratorsRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("problem"); // a problem ends with what the reader can do next

    // A complete sentence, because the retry and the given-up text both take it in as their
    // reason.
    const QString lock = QStringLiteral("Eine andere Verbindung sperrt die Datenbank gerade; die Einrichtung hat nichts geändert.");
    QTest::addRow("set up") << setUpDoneText(0, 6) << false;
    QTest::addRow("set up already") << setUpDoneText(6, 6) << false;
    QTest::addRow("set-up tried again") << setUpRetryText(lock, 2) << false;
    QTest::addRow("set-up given up") << setUpGivenUpText(lock) << true;
    // Four versions against a newest one of 6: -1 for one that couldn't be read, 0 for none, 5 for
    // an older and 7 for a newer schema. All four leave the reader something to do, hence true.
    QTest::addRow("version unreadable") << notSetUpText(-1, 6) << true;
    QTest::addRow("not set up") << notSetUpText(0, 6) << true;
    QTest::addRow("older schema") << notSetUpText(5, 6) << true;
    QTest::addRow("newer schema") << notSetUpText(7, 6) << true;
    // SQLSTATE codes: 42501 is a missing privilege, 08006 a broken connection, 23514 a violated
    // check, and the empty one an error without a code. With three commands that makes twelve
    // rows; state and command are in the row's name to keep it unique.
    for (const char* state : {"42501", "", "08006", "23514"}) {
        for (const char* command : {"einrichten", "importieren", "passwoerter"})
            QTest::addRow("server refused (%s, %s)", state, command)
                << serverRefusalNextStep(QLatin1String(state), QLatin1String(command)) << true;
    }
    QTest::addRow("server's reason") << sentenceWithReason(QStringLiteral("Der Server hat den Import abgelehnt"),
                                                           QStringLiteral("permission denied for table pupils"))
                                     << false;
    QTest::addRow("list unreadable") << unreadableListText(QStringLiteral("/tmp/fehlt.csv"),
                                                           QStringLiteral("No such file or directory"))
                                     << true;
    QTest::addRow("no connection") << noConnectionText(QStringLiteral("connection to server failed")) << true;
    QTest::addRow("roles unreadable") << rolesUnreadableText() << true;
    // Texts with a number are taken with 1 and with more, here and below, since German needs
    // another form of noun and verb for each and either could break a rule alone.
    QTest::addRow("one bad line") << badLinesText(1) << true;
    QTest::addRow("bad lines") << badLinesText(3) << true;
    QTest::addRow("nothing imported") << nothingImportedText() << false;
    QTest::addRow("imported, one new account") << importDoneText(3, 1, 1, 3) << false;
    QTest::addRow("imported, new accounts") << importDoneText(1, 0, 2, 0) << false;
    QTest::addRow("school year of the import") << importSchoolYearText(QStringLiteral("2027/28")) << false;
    QTest::addRow("older school year") << olderSchoolYearText(QStringLiteral("2025/26"), QStringLiteral("2026/27")) << true;
    QTest::addRow("no school year") << unreadableSchoolYearText(QStringLiteral("2027-28")) << true;
    QTest::addRow("nothing changed") << noChangesText() << false;
    QTest::addRow("passwords") << passwordFileText(QStringLiteral("/var/lib/postgresql/p.csv"), 2) << false;
    QTest::addRow("no passwords") << passwordFileText(QStringLiteral("/var/lib/postgresql/p.csv"), 0) << false;
    QTest::addRow("usage") << usageText() << false;
    const QString passwords = QStringLiteral("/var/lib/postgresql/p.csv");
    QTest::addRow("slips: no password file") << passwordFileDamagedText(passwords, 1) << true;
    QTest::addRow("slips: damaged password file") << passwordFileDamagedText(passwords, 4) << true;
    QTest::addRow("slips: no password") << passwordFileEmptyText(passwords) << true;
    QTest::addRow("slips: an unknown login") << unknownSlipLoginsText(passwords, {QStringLiteral("anna")}) << true;
    // Seven logins, so that the text is also judged with a long enumeration in it.
    QTest::addRow("slips: unknown logins")
        << unknownSlipLoginsText(passwords, QStringLiteral("a b c d e f g").split(QLatin1Char(' '))) << true;
    QTest::addRow("slips: accounts unreadable")
        << slipAccountsUnreadableText(QStringLiteral("permission denied for table pupils")) << true;
    QTest::addRow("slips: no server name") << slipServerMissingText() << true;
    QTest::addRow("slips written") << slipsWrittenText(QStringLiteral("/var/lib/postgresql/z.pdf"), 1, 1) << false;
    QTest::addRow("slips written, pages") << slipsWrittenText(QStringLiteral("/var/lib/postgresql/z.pdf"), 25, 4) << false;

    // A fixed day keeps the texts the same on whatever date the test runs.
    const QDate day(2025, 8, 1);
    QTest::addRow("day not of the form") << badDayText(QStringLiteral("1.8.2025")) << true;
    QTest::addRow("day in the future") << futureDayText(QDate(2099, 1, 1), day) << true;
    // Each text of the clean-up exists for a probe and for the real deletion, so the six rows are
    // added twice and carry `how` in their names. The null class stands for entries that belong to
    // no class.
    for (const bool probe : {false, true}) {
        const char* how = probe ? "probe" : "deleted";
        QTest::addRow("class cleaned up (%s)", how) << cleanUpClassText(QStringLiteral("7a"), 120, probe) << false;
        QTest::addRow("one entry cleaned up (%s)", how) << cleanUpClassText(QStringLiteral("7a"), 1, probe) << false;
        QTest::addRow("no class cleaned up (%s)", how) << cleanUpClassText(QString(), 3, probe) << false;
        QTest::addRow("clean-up done (%s)", how) << cleanUpDoneText(125, day, probe) << false;
        QTest::addRow("clean-up of one entry done (%s)", how) << cleanUpDoneText(1, day, probe) << false;
        QTest::addRow("nothing to clean up (%s)", how) << cleanUpDoneText(0, day, probe) << false;
    }
    for (const char* command : {"auskunft", "loeschen", "aufraeumen"})
        QTest::addRow("server refused (42501, %s)", command) << serverRefusalNextStep(QStringLiteral("42501"), QLatin1String(command))
                                                            << true;
    QTest::addRow("unknown pupil (information)") << unknownPupilText(QStringLiteral("anna"), QStringLiteral("auskunft")) << true;
    QTest::addRow("unknown pupil (deletion)") << unknownPupilText(QStringLiteral("anna"), QStringLiteral("loeschen")) << true;
    QTest::addRow("information written")
        << informationWrittenText(QStringLiteral("/root/auskunft.csv"), QStringLiteral("Anna Arndt"), QStringLiteral("anna"), 12)
        << false;
    // A reason why the role stays. Given to deletionDoneText() it turns the row to true, because
    // something is then left for the administrator to do; the same text without a reason is false.
    const QStringList kept{QStringLiteral("die Rolle besitzt Objekte in der Datenbank „verein“")};
    QTest::addRow("deletion plan") << deletionPlanText(QStringLiteral("anna"), QStringLiteral("Anna Arndt"), QStringLiteral("7a"), 12,
                                                       true, {})
                                   << false;
    QTest::addRow("deletion plan, role kept")
        << deletionPlanText(QStringLiteral("anna"), QStringLiteral("Anna Arndt"), QString(), 1, true, kept) << false;
    // The barest account: no display name, no class, no entries and no role, so the text must read
    // well with its optional parts left out.
    QTest::addRow("deletion plan, no role") << deletionPlanText(QStringLiteral("anna"), QString(), QString(), 0, false, {}) << false;
    QTest::addRow("deletion question") << deletionQuestionText() << false;
    QTest::addRow("not deleted") << notDeletedText() << true;
    QTest::addRow("deleted") << deletionDoneText(QStringLiteral("anna"), 12, true, {}) << false;
    QTest::addRow("deleted, no role") << deletionDoneText(QStringLiteral("anna"), 12, false, {}) << false;
    QTest::addRow("deleted, role kept") << deletionDoneText(QStringLiteral("anna"), 1, true, kept) << true;
    QTest::addRow("pupil computers") << pupilComputersText() << false;
    QTest::addRow("unknown command") << unknownCommandText(QStringLiteral("loschen")) << false;
    QTest::addRow("accounts without a password") << accountsWithoutPasswordText(3) << true;
    QTest::addRow("one account without a password") << accountsWithoutPasswordText(1) << true;
    QTest::addRow("imported without passwords") << withoutPasswordText(2) << false;
    QTest::addRow("probe") << probeText() << false;
    QTest::addRow("probe's passwords") << probePasswordFileText(QStringLiteral("/var/lib/postgresql/p.csv"), 2) << false;
    QTest::addRow("probe's no passwords") << probePasswordFileText(QStringLiteral("/var/lib/postgresql/p.csv"), 0) << false;
    // The mark is a fragment and no sentence, so it is judged inside a report line such as the
    // import writes.
    QTest::addRow("locked account in a report line")
        << QStringLiteral("Klasse 7a – neu: Lea Lang (lea) %1").arg(lockedAccountMark()) << false;
    QTest::addRow("new passwords") << passwordsChangedText(QStringLiteral("/var/lib/postgresql/p.csv"), 3) << false;
    QTest::addRow("one new password") << passwordsChangedText(QStringLiteral("/var/lib/postgresql/p.csv"), 1) << false;
    QTest::addRow("not an account") << notQuimbelAccountsText({QStringLiteral("postgres")}) << true;
    QTest::addRow("not accounts") << notQuimbelAccountsText({QStringLiteral("postgres"), QStringLiteral("backup")}) << true;
    QTest::addRow("class without pupils") << classWithoutPupilsText(QStringLiteral("9z")) << true;
    QTest::addRow("no accounts") << noAccountsText() << true;
    QTest::addRow("passwords need a superuser") << passwordsNeedSuperuserText() << true;
    QTest::addRow("no password changed") << noPasswordChangedText() << false;

    const QStringList problems = listProblems();
    // Each refusal is a row of its own, numbered from 1 in the order listProblems() gives them.
    // They are false because a single line names the fault, while badLinesText() above is the one
    // that has to say what to do next.
    for (qsizetype index = 0; index < problems.size(); ++index)
        QTest::addRow("list problem %lld", qlonglong(index + 1)) << problems.at(index) << false;

    // The folder lives until the end of this function, which is long enough: the rows keep the
    // messages, not the files.
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("da.csv"));
    QFile file(existing);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    // The functions that write files return their message, and an empty text on success. Should
    // one of these calls succeed against expectation, its row would fail at the check for an empty
    // text.
    QTest::addRow("password file exists") << writePasswordFile(existing, {}) << true;
    QTest::addRow("password folder missing") << writePasswordFile(folder.filePath(QStringLiteral("fehlt/p.csv")), {}) << true;
    QTest::addRow("information file exists") << writeNewPrivateFile(existing, {}, QStringLiteral("Die Auskunftsdatei")) << true;
    // Root writes into any folder; everyone else is refused by one without write permission.
    if (::geteuid() != 0) {
        const QString locked = folder.filePath(QStringLiteral("zu"));
        QDir().mkdir(locked);
        // Readable and enterable but not writable, so creating a file inside is what fails.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        QTest::addRow("password folder not writable") << writePasswordFile(locked + QStringLiteral("/p.csv"), {}) << true;
        QTest::addRow("slips' folder not writable")
            << writeNewPrivateFile(locked + QStringLiteral("/z.pdf"), "%PDF", QStringLiteral("Die PDF-Datei der Zugangszettel"))
            << true;
        // Write permission comes back before the temporary folder is removed: deleting anything
        // inside "zu" would need it.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

void AdminTextsTest::keepTheAdministratorsRules()
{
    QFETCH(QString, text);
    QFETCH(bool, problem);
    // An empty text is refused first, as a text that is missing altogether might break no rule of
    // adminTextFault(). That function returns the fault in words, or an empty string for a text
    // that keeps the rules.
    QVERIFY(!text.isEmpty());
    const QString fault = quimbel::schoolserver::test::adminTextFault(text, problem);
    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(fault, text)));
}

// The table above reads every refusal of the lists: none of them may go missing from it unseen.
void AdminTextsTest::listProblemsAreAllThere()
{
    const QStringList problems = listProblems();
    // Twenty parts for twenty refusals: fourteen from the pupils' lines, two from the teachers'
    // line, two from the headers and two look-alikes. Numbers are followed by a no-break space, so
    // a part written with an ordinary space would not match. A new rule of the reader needs a line
    // in listProblems() and a part here.
    for (const QString& part : {QStringLiteral("steht schon in Zeile 2"), QStringLiteral("kein gültiges UTF-8"),
                                QStringLiteral("nicht geschlossen"), QStringLiteral("Erwartet werden 3 Felder"),
                                QStringLiteral("ist leer."), QStringLiteral("behält sich PostgreSQL vor"),
                                QStringLiteral("behält sich Quimbel 8 für seine Gruppen vor"),
                                QStringLiteral("Leer- oder Steuerzeichen"), QStringLiteral("unsichtbares oder verwechselbares"),
                                QStringLiteral("erlaubt sind lateinische"), QStringLiteral("zwei Schriftsysteme"),
                                QStringLiteral("länger als 64\u00A0Zeichen"), QStringLiteral("länger als 63\u00A0Byte"),
                                QStringLiteral("länger als 200\u00A0Zeichen"), QStringLiteral("leere Stelle"),
                                QStringLiteral("„9z“ gibt es nicht"), QStringLiteral("erwartet wird die Kopfzeile"),
                                QStringLiteral("Die Kopfzeile muss"), QStringLiteral("auf dem Server verwechselbar"),
                                QStringLiteral("Der Name der Klasse „7ɑ“ ist mit „7a“")}) {
        // Exactly one: none means that a refusal is missing or reworded, two that a line broke a
        // rule meant for another. The message lists all texts, so the cause can be read from it.
        QVERIFY2(problems.filter(part).size() == 1, qPrintable(part + QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
    }
}

// The summary counts accounts as "Zugang" and keeps a number with its unit.
void AdminTextsTest::importSummaryCountsAccounts()
{
    // The arguments are pupils, teachers, new accounts and existing ones: 3 and 1 people make 1
    // new and 3 existing accounts. The second call turns singular and plural round, with 0 taking
    // the plural.
    QCOMPARE(importDoneText(3, 1, 1, 3),
             QStringLiteral("3 Schülerinnen und Schüler, 1 Lehrkraft importiert: 1 Zugang neu, 3 schon vorhanden."));
    QCOMPARE(importDoneText(1, 0, 2, 0),
             QStringLiteral("1 Schülerin oder Schüler, 0 Lehrkräfte importiert: 2 Zugänge neu, 0 schon vorhanden."));
    QCOMPARE(passwordFileText(QStringLiteral("p.csv"), 0), QStringLiteral("Kein neuer Zugang: p.csv enthält kein Passwort."));
    QCOMPARE(setUpRetryText(QStringLiteral("Gesperrt."), 2), QStringLiteral("Gesperrt. Neuer Versuch in 2\u00A0Sekunden …"));
}

// "Anmeldung gesperrt" is the logging in an administrator disabled; an account is still a "Zugang".
void AdminTextsTest::accountIsToldFromLoggingIn()
{
    using quimbel::schoolserver::test::adminTextFault;
    QCOMPARE(adminTextFault(QStringLiteral("Klasse 7a – neu: Lea Lang (lea) (Anmeldung gesperrt)"), false), QString());
    // Both texts use "Anmeldung" for an account and must be faulted. The second also has
    // "gesperrt" in it, so that word alone must not excuse a line.
    QVERIFY(!adminTextFault(QStringLiteral("Die neue Anmeldung hat kein Passwort."), false).isEmpty());
    QVERIFY(!adminTextFault(QStringLiteral("3 Anmeldungen gesperrt, 1 Anmeldung neu."), false).isEmpty());
}

// Runs the cases with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(AdminTextsTest)
#include "tst_admintexts.moc"
