// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// quimbel8-schulserver: the administrator's command that sets up the school server's database
// and imports the class lists. The work is done in the schooladmin core; this file only reads
// the command line and tells the administrator what happened.
#include "accessslips.h"
#include "classimport.h"
#include "classlist.h"
#include "commandreport.h"
#include "dataprotection.h"
#include "desktopidentity.h"
#include "lookalikenames.h"
#include "passwordfile.h"
#include "passwordchange.h"
#include "programlocale.h"
#include "schemamigration.h"
#include "visibletext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

using namespace quimbel::schoolserver;

namespace {

// The function-local static is built on first use and shared by the functions here, so their lines
// come out in the order they were written. Text stays in the stream's buffer until Qt::endl or
// Qt::flush; what is left, such as the help text, goes out when the stream is destroyed at exit.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// This stream has its own buffer beside out(). On a terminal the lines of both keep their order
// only because each message ends with a flush.
QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Reports a file that can't be opened itself, so callers just return 1 without a message of their
// own; bytes then stays as it was. An empty file counts as read and gives empty bytes, which the
// callers' later steps have to deal with.
bool readFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << unreadableListText(path, file.errorString()) << Qt::endl;
        return false;
    }
    bytes = file.readAll();
    return true;
}

// A lock held by another session usually ends within moments (an upload, or a pupil's idle
// transaction the server's timeout ends); after that the administrator calls again.
constexpr int setUpTries = 3;
// The pause lies between tries only: three tries mean at most two pauses, so 4 seconds of waiting
// on top of the tries themselves.
constexpr int setUpPauseSeconds = 2;

// Only Locked is worth another try; any other status leaves the loop at once. The result is the
// process's exit code.
int setUp(const QSqlDatabase& database)
{
    MigrationOutcome outcome = migrateSchema(database);
    // The first try has already happened, so tried starts at 1. With three tries the body runs for
    // tried = 1 and tried = 2, and the condition fails at 3; the retry text is therefore never
    // shown without another try following it.
    for (int tried = 1; outcome.status == MigrationStatus::Locked && tried < setUpTries; ++tried) {
        err() << setUpRetryText(outcome.message, setUpPauseSeconds) << Qt::endl;
        QThread::sleep(setUpPauseSeconds);
        outcome = migrateSchema(database);
    }
    // Locked has to be handled before the general test below, which would also catch it and show
    // the bare message instead of the text for giving up.
    if (outcome.status == MigrationStatus::Locked) {
        err() << setUpGivenUpText(outcome.message) << Qt::endl;
        return 1;
    }
    if (outcome.status != MigrationStatus::Done) {
        err() << visibleText(outcome.message) << Qt::endl;
        return 1;
    }
    out() << setUpDoneText(outcome.fromVersion, outcome.toVersion) << Qt::endl;
    return 0;
}

// Every command also answers to its spelling with umlauts: one line for each command that has one.
const std::pair<const char16_t*, const char16_t*> umlautSpellings[] = {
    {u"passwörter", u"passwoerter"},
    {u"aufräumen", u"aufraeumen"},
    {u"löschen", u"loeschen"},
};

// Turns „löschen“ into "loeschen", so that the rest of the program compares against one spelling
// only. The match is exact, including case; whatever isn't in the table comes back as typed, an
// empty string too.
QString commandFor(const QString& typed)
{
    for (const auto& [umlauts, command] : umlautSpellings) {
        if (typed == QStringView(umlauts))
            return QString::fromUtf16(command);
    }
    return typed;
}

// Takes the pupils' list as files[0] and, if given, the teachers' list as files[1]; main
// guarantees one or two entries. The lists are read, parsed and checked for look-alike names
// before importClassList gets them, so an early return leaves before the import has begun.
int importLists(const QSqlDatabase& database, const QStringList& files, const ImportOptions& options)
{
    const QString& passwordFile = options.passwordFile;
    // The versions must be equal: a database newer than this program is refused just like one that
    // is too old.
    if (const int installed = installedSchemaVersion(database); installed != newestSchemaVersion()) {
        err() << notSetUpText(installed, newestSchemaVersion()) << Qt::endl;
        return 1;
    }
    QByteArray pupils;
    QByteArray teachers;
    // The second file is read only if one was named. Without it, teachers stays empty and
    // files.value(1) below yields an empty name instead of failing as at(1) would.
    if (!readFile(files.at(0), pupils) || (files.size() > 1 && !readFile(files.at(1), teachers)))
        return 1;
    const QStringList classes = serverClasses(database);
    // An empty optional means the roles could not be read; an empty list is a valid answer and
    // lets the import go on.
    const std::optional<QStringList> logins = serverLogins(database);
    if (!logins) {
        err() << rolesUnreadableText() << Qt::endl << nothingImportedText() << Qt::endl;
        return 1;
    }
    ClassList list = readClassList(files.at(0), pupils, files.value(1), teachers, classes);
    // An empty text means there is no objection. The check needs the logins and classes already on
    // the server, which is why both are fetched first.
    if (const QString unchecked = refuseLookAlikes(list, *logins, classes); !unchecked.isEmpty()) {
        err() << unchecked << Qt::endl << nothingImportedText() << Qt::endl;
        return 1;
    }
    const ImportOutcome outcome = importClassList(database, list, options);
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // here when a status is added. The return after the switch covers a value that matches no
    // case.
    switch (outcome.status) {
    case ImportStatus::BadLines:
        for (const ListProblem& problem : outcome.problems)
            err() << problem.describe() << Qt::endl;
        // The total follows the single problems, so it is still in sight at the end of a long
        // list.
        err() << badLinesText(qint64(outcome.problems.size())) << Qt::endl;
        return 1;
    case ImportStatus::Failed:
        err() << outcome.message << Qt::endl << nothingImportedText() << Qt::endl;
        return 1;
    case ImportStatus::Done:
        out() << importSchoolYearText(schoolYearName(outcome.schoolYear)) << Qt::endl;
        // The first two numbers are the sizes of the lists as read, the other two come from the
        // import's outcome; they need not add up to each other.
        out() << importDoneText(qint64(list.pupils.size()), qint64(list.teachers.size()), outcome.createdLogins,
                                outcome.updatedLogins)
              << Qt::endl;
        for (const QString& change : outcome.changes)
            out() << change << Qt::endl;
        if (outcome.changes.isEmpty())
            out() << noChangesText() << Qt::endl;
        // With a password file, the text names it, worded differently for a trial run. Without
        // one, the logins created without a password are mentioned only if there are any: 0
        // created logins give no line here.
        if (!passwordFile.isEmpty())
            out() << (options.probe ? probePasswordFileText(passwordFile, outcome.createdLogins)
                                    : passwordFileText(passwordFile, outcome.createdLogins))
                  << Qt::endl;
        else if (outcome.createdLogins > 0)
            out() << withoutPasswordText(outcome.createdLogins) << Qt::endl;
        // This comes last, so that a trial run's report, which otherwise reads much like a real
        // one, ends with the note.
        if (options.probe)
            out() << probeText() << Qt::endl;
        return 0;
    }
    return 1;
}

// Joins the logins and passwords from the password file with the accounts in the database. The PDF
// is written as the last step, so no earlier failure leaves a file behind.
int writeAccessSlips(const QSqlDatabase& database, const QString& passwordFile, const QString& pdfFile,
                     const QString& serverName)
{
    // A name of blanks only counts as missing. The trimmed form is also what goes onto the slips.
    if (serverName.trimmed().isEmpty()) {
        err() << slipServerMissingText() << Qt::endl;
        return 1;
    }
    QByteArray bytes;
    if (!readFile(passwordFile, bytes))
        return 1;
    const PasswordFileContent content = readPasswordFile(bytes);
    // 0 stands for "no bad line"; any other value goes into the message. This test comes before
    // the one for an empty result, so a damaged file is reported as damaged and not as empty.
    if (content.badLine != 0) {
        err() << passwordFileDamagedText(passwordFile, content.badLine) << Qt::endl;
        return 1;
    }
    if (content.loginsAndPasswords.isEmpty()) {
        err() << passwordFileEmptyText(passwordFile) << Qt::endl;
        return 1;
    }
    QString reason;
    // reason is filled by the call and is used only when no accounts come back.
    const std::optional<QHash<QString, SlipAccount>> accounts = readSlipAccounts(database, reason);
    if (!accounts) {
        err() << slipAccountsUnreadableText(reason) << Qt::endl;
        return 1;
    }
    // Collects all unknown logins instead of stopping at the first, so the administrator sees them
    // in one message. A single one is enough to prevent the PDF: with 30 logins of which 2 are
    // unknown, both are named and no slip is written.
    QStringList unknown;
    for (const auto& [login, password] : content.loginsAndPasswords) {
        if (!accounts->contains(login))
            unknown.append(login);
    }
    if (!unknown.isEmpty()) {
        err() << unknownSlipLoginsText(passwordFile, unknown) << Qt::endl;
        return 1;
    }
    const AccessSlips slips = accessSlipsPdf(content.loginsAndPasswords, *accounts, serverName.trimmed());
    // The call returns the problem as text; an empty text means the file was written.
    if (const QString problem = writeNewPrivateFile(pdfFile, slips.pdf, QStringLiteral("Die PDF-Datei der Zugangszettel"));
        !problem.isEmpty()) {
        err() << problem << Qt::endl;
        return 1;
    }
    out() << slipsWrittenText(pdfFile, slips.slips, slips.pages) << Qt::endl;
    return 0;
}

// Painting the slips' text needs a QGuiApplication; every other command keeps its core one. A
// server without a display paints on Qt's offscreen platform.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char* argv[])
{
    // The kind of application must be settled before one exists, and so before the parser can run;
    // hence the plain search through argv. It matches the word at any position, also as a file
    // name for another command, which then merely gets the larger application class.
    const bool slips = std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return std::strcmp(argument, "zugangszettel") == 0;
    });
    if (!slips)
        return std::make_unique<QCoreApplication>(argc, argv);
    // The variable has to be set before the QGuiApplication is constructed, since that is when Qt
    // picks its platform. It is set only if all three variables are empty, so a platform chosen by
    // the administrator or an existing display wins.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform's start warns in English about a session a server has none of (no
    // XDG_RUNTIME_DIR under sudo); the administrator reads only the command's own lines.
    static QtMessageHandler shown = nullptr;
    // Debug, info and warning messages are dropped; critical and fatal ones still pass, so a
    // platform that can't start at all still says why. The lambda must stay free of captures to
    // serve as a plain function pointer, which is why the previous handler is kept in a static.
    // Until that is assigned, the branch with fprintf applies.
    shown = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type != QtCriticalMsg && type != QtFatalMsg)
            return;
        if (shown)
            shown(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    // The filter lasts only for the construction; messages from later painting reach the previous
    // handler again.
    qInstallMessageHandler(shown);
    return application;
}

// The data-protection commands: what a school may keep and for how long. Each checks the schema first,
// as the import does, since their statements name the newest tables.
struct DataCommandCall {
    // The spelling without umlauts, as commandFor returns it; the comparisons below rely on that.
    QString command;
    // All positional arguments including the command itself at index 0, so a login is at index 1
    // and a target file at index 2.
    QStringList arguments;
    // The text of --vor as typed; cleanUp turns it into a day.
    QString beforeDay;
    // Read by cleanUp only.
    bool probe = false;
    // Set by --ja; read by deletePupilData only, where it replaces the question.
    bool confirmed = false;
};

// The counts include the command itself: "auskunft LOGIN DATEI" is 3, "loeschen LOGIN" is 2. The
// handlers below use at(1) and at(2) without a check of their own and depend on this test in main.
bool dataCommandArguments(const QString& command, qsizetype arguments)
{
    return (command == QLatin1String("aufraeumen") && arguments == 1) || (command == QLatin1String("auskunft") && arguments == 3)
        || (command == QLatin1String("loeschen") && arguments == 2);
}

// The day is settled before the database is touched: if the text gives no day, its problem is
// shown and nothing is called.
int cleanUp(const QSqlDatabase& database, const DataCommandCall& call)
{
    const DayArgument day = readCleanUpDay(call.beforeDay, schoolToday());
    if (!day.day) {
        err() << day.problem << Qt::endl;
        return 1;
    }
    // A trial run takes the same call as a real one, so both report through the same outcome; the
    // flag is passed on to the texts below to choose their wording.
    const CleanUpOutcome outcome = cleanUpBefore(database, *day.day, call.probe);
    if (outcome.status != DataStatus::Done) {
        err() << outcome.message << Qt::endl;
        return 1;
    }
    for (const ClassEntries& entries : outcome.classes)
        out() << cleanUpClassText(entries.className, entries.entries, call.probe) << Qt::endl;
    out() << cleanUpDoneText(outcome.total(), *day.day, call.probe) << Qt::endl;
    return 0;
}

int answerRequest(const QSqlDatabase& database, const DataCommandCall& call)
{
    const QString& login = call.arguments.at(1);
    const InformationOutcome outcome = writePupilInformation(database, login, call.arguments.at(2));
    // An unknown login gets its own text, which needs the login and the command; the other
    // failures bring a finished message.
    if (outcome.status == DataStatus::Unknown) {
        err() << unknownPupilText(login, call.command) << Qt::endl;
        return 1;
    }
    if (outcome.status != DataStatus::Done) {
        err() << outcome.message << Qt::endl;
        return 1;
    }
    out() << informationWrittenText(call.arguments.at(2), outcome.displayName, login, outcome.entries) << Qt::endl;
    return 0;
}

// Works in three steps: plan and show, ask, delete. The plan serves the display only; deletePupil
// gets just the login and returns an outcome of its own.
int deletePupilData(const QSqlDatabase& database, const DataCommandCall& call)
{
    const QString& login = call.arguments.at(1);
    const DeletionPlan plan = planPupilDeletion(database, login);
    if (plan.status == DataStatus::Unknown) {
        err() << unknownPupilText(login, call.command) << Qt::endl;
        return 1;
    }
    if (plan.status != DataStatus::Done) {
        err() << plan.message << Qt::endl;
        return 1;
    }
    // The plan is shown even with --ja, so the output records what was found before the deletion.
    out() << deletionPlanText(login, plan.displayName, plan.className, plan.entries, plan.hasRole, plan.roleKeptBecause)
          << Qt::endl;
    if (!call.confirmed) {
        // The question ends without a line break, so it needs the explicit flush; otherwise it
        // could stay in the buffer while the program already waits for input.
        out() << deletionQuestionText() << Qt::flush;
        QTextStream in(stdin);
        // Only "ja" in lower case counts, with blanks around it allowed; "Ja" or "j" ends without
        // deleting. At the end of input readLine gives a null string, so a call from a script
        // without --ja deletes nothing and returns 1.
        if (in.readLine().trimmed() != QLatin1String("ja")) {
            err() << notDeletedText() << Qt::endl;
            return 1;
        }
    }
    const DeletionPlan done = deletePupil(database, login);
    // The pupil was known a moment ago, but can have been removed by another session while the
    // question was waiting.
    if (done.status == DataStatus::Unknown) {
        err() << unknownPupilText(login, call.command) << Qt::endl;
        return 1;
    }
    if (done.status != DataStatus::Done) {
        err() << done.message << Qt::endl;
        return 1;
    }
    // Reports from done and not from plan, since the counts may have changed between the two
    // calls.
    out() << deletionDoneText(login, done.entries, done.hasRole, done.roleKeptBecause) << Qt::endl
          << pupilComputersText() << Qt::endl;
    return 0;
}

// Holds the schema check for the three data commands, so their handlers don't repeat it.
int runDataCommand(const QSqlDatabase& database, const DataCommandCall& call)
{
    if (const int installed = installedSchemaVersion(database); installed != newestSchemaVersion()) {
        err() << notSetUpText(installed, newestSchemaVersion()) << Qt::endl;
        return 1;
    }
    if (call.command == QLatin1String("aufraeumen"))
        return cleanUp(database, call);
    if (call.command == QLatin1String("auskunft"))
        return answerRequest(database, call);
    // Whatever isn't one of the two commands above ends up deleting. That holds only as long as
    // dataCommandArguments lets through exactly these three; a further command there needs its own
    // branch before this line.
    return deletePupilData(database, call);
}

// main calls this with a password file named and exactly one kind of selection filled.
int newPasswords(const QSqlDatabase& database, const PasswordSelection& selection, const QString& passwordFile)
{
    const PasswordChangeOutcome outcome = changePasswords(database, selection, passwordFile);
    if (!outcome.done) {
        err() << outcome.message << Qt::endl << noPasswordChangedText() << Qt::endl;
        return 1;
    }
    out() << passwordsChangedText(passwordFile, qint64(outcome.logins.size())) << Qt::endl;
    return 0;
}

} // namespace

// Exit codes: 0 for success, 1 for a command that failed, 2 for a command line that can't be used.
// The whole command line is checked before a connection is opened.
int main(int argc, char* argv[])
{
    quimbel::useUtf8Locale();
    // The pointer must live until the end of main, and argc must be main's own variable: Qt's
    // application classes keep a reference to it.
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("quimbel8-schulserver"));
    quimbel::installGermanQtTexts(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Richtet die Datenbank des Schulservers für Quimbel 8 ein und importiert Klassenlisten.\n\n"
        "Befehle:\n"
        "  einrichten                      legt das Schema an oder bringt es auf den neuesten Stand\n"
        "  importieren SCHÜLER.csv [LEHRKRÄFTE.csv]\n"
        "                                  legt Zugänge, Klassen und Zuordnungen an; eine\n"
        "                                  Lehrkräfteliste ersetzt die Klassen aller Lehrkräfte\n"
        "  zugangszettel --schulserver NAME PASSWORTDATEI PDF\n"
        "                                  schreibt aus einer Passwortdatei Zettel zum Austeilen,\n"
        "                                  je Klasse auf eigenen Seiten, in eine neue PDF-Datei\n"
        "  aufraeumen --vor JJJJ-MM-TT [--probe]\n"
        "                                  löscht alle Einträge, die vor diesem Tag (0 Uhr deutscher\n"
        "                                  Zeit) gespeichert wurden, mit ihren Zählungen; meldet je Klasse\n"
        "  auskunft ANMELDENAME DATEI      schreibt alles, was der Server über eine Schülerin oder einen\n"
        "                                  Schüler hält, als CSV in eine neue Datei\n"
        "  loeschen ANMELDENAME [--ja]     löscht Einträge, Zählungen und Zugang einer Schülerin oder\n"
        "                                  eines Schülers nach einer Rückfrage\n"
        "  passwoerter (ANMELDENAME … | --klasse KLASSE | --alle) --passwortdatei DATEI\n"
        "                                  gibt vorhandenen Zugängen neue zufällige Passwörter\n"
        "Die Befehle lassen sich auch mit Umlauten schreiben: „passwörter“, „aufräumen“ und „löschen“.\n\n"
        "Kopfzeile der Schülerliste:    %1\n"
        "Kopfzeile der Lehrkräfteliste: %2 (Klassen durch Kommas getrennt)\n"
        "Beide Listen: UTF-8, Felder durch Semikolons getrennt. Eine fehlerhafte Zeile verhindert\n"
        "den ganzen Import. Ohne --rechner, --benutzer usw. gelten die Vorgaben von libpq\n"
        "(PGHOST, PGUSER …); aufgerufen wird der Befehl meist als\n"
        "„sudo -u postgres quimbel8-schulserver …“.")
                                         .arg(pupilsHeader(), teachersHeader()));
    // Qt has no German text for its help option.
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Zeigt diese Hilfe.")});
    const QCommandLineOption hostOption(QStringLiteral("rechner"),
        QStringLiteral("Rechner des Datenbankservers oder Ordner seines Unix-Sockets."), QStringLiteral("rechner"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port des Datenbankservers."),
                                        QStringLiteral("port"));
    // Unlike host, port and user, the database has a default here, so a name set for libpq in the
    // environment does not take effect.
    const QCommandLineOption databaseOption(QStringLiteral("datenbank"),
        QStringLiteral("Name der Datenbank (Vorgabe: quimbel8)."), QStringLiteral("name"), QStringLiteral("quimbel8"));
    const QCommandLineOption userOption(QStringLiteral("benutzer"),
        QStringLiteral("Rolle, als die sich der Befehl anmeldet; für Einrichtung und Import ein Superuser."), QStringLiteral("rolle"));
    const QCommandLineOption passwordFileOption(QStringLiteral("passwortdatei"),
        QStringLiteral("Gibt jedem neuen Zugang (bei passwoerter: jedem gewählten) ein zufälliges Passwort und schreibt Anmeldenamen und "
                       "Passwörter in diese neue Datei (nur für ihren Besitzer lesbar)."),
        QStringLiteral("datei"));
    const QCommandLineOption fullListOption(QStringLiteral("vollstaendig"),
        QStringLiteral("Die Schülerliste nennt alle Schülerinnen und Schüler der Schule: wer fehlt, wird aus "
                       "jeder Klasse genommen (die Einträge bleiben, keine Lehrkraft sieht sie mehr)."));
    const QCommandLineOption schoolServerOption(QStringLiteral("schulserver"),
        QStringLiteral("Name des Schulservers, wie ihn die Zugangszettel nennen (der Rechner aus der "
                       "Einstellungsdatei der Schülerrechner)."),
        QStringLiteral("name"));
    const QCommandLineOption withoutPasswordOption(QStringLiteral("ohne-passwort"),
        QStringLiteral("Legt neue Zugänge ohne Passwort an, wenn sie sich über LDAP oder ein Zertifikat anmelden; "
                       "ohne diese Option und ohne --passwortdatei legt der Import keinen Zugang an."));
    const QCommandLineOption probeOption(QStringLiteral("probe"),
        QStringLiteral("Für importieren und aufraeumen: zeigt, was sich ändern würde, und ändert nichts."));
    const QCommandLineOption classOption(QStringLiteral("klasse"),
        QStringLiteral("Für passwoerter: die Schülerinnen und Schüler dieser Klasse."), QStringLiteral("klasse"));
    const QCommandLineOption allOption(QStringLiteral("alle"),
        QStringLiteral("Für passwoerter: alle Zugänge von Schülerinnen, Schülern und Lehrkräften."));
    const QCommandLineOption beforeOption(QStringLiteral("vor"),
        QStringLiteral("Für aufraeumen: der erste Tag, dessen Einträge bleiben (JJJJ-MM-TT, bis heute)."),
        QStringLiteral("tag"));
    const QCommandLineOption confirmOption(QStringLiteral("ja"),
        QStringLiteral("Für loeschen: löscht ohne Rückfrage."));
    parser.addOptions({hostOption, portOption, databaseOption, userOption, passwordFileOption, fullListOption});
    parser.addOptions({withoutPasswordOption, probeOption, classOption, allOption});
    const QCommandLineOption schoolYearOption(QStringLiteral("schuljahr"),
        QStringLiteral("Importiert in dieses Schuljahr (etwa 2027/28) und beginnt es, wenn es auf das laufende folgt: "
                       "Lehrkräfte sehen dann nur noch, was in ihren Klassen dieses Schuljahres entsteht."),
        QStringLiteral("schuljahr"));
    parser.addOptions({beforeOption, confirmOption, schoolServerOption, schoolYearOption});
    parser.addPositionalArgument(QStringLiteral("befehl"),
                                 QStringLiteral("einrichten, importieren, passwoerter, zugangszettel, aufraeumen, auskunft "
                                                "oder loeschen"));

    // parse() only reports errors, while process() would print Qt's own text and end the program
    // itself; this way the usage text and exit code 2 are chosen here. It also means that --help
    // has to be handled by hand below.
    if (!parser.parse(app.arguments())) {
        // Qt's text quotes the option as it was typed.
        err() << visibleText(parser.errorText()) << Qt::endl << usageText() << Qt::endl;
        return 2;
    }
    // Comes before the check of the command, so the help also appears when no command is given.
    // Asking by one name covers -h as well.
    if (parser.isSet(QStringLiteral("help"))) {
        out() << parser.helpText();
        return 0;
    }
    const QStringList arguments = parser.positionalArguments();
    // value(0) gives an empty string when nothing was typed; the command tests below then fail and
    // lead to the usage text.
    const QString command = commandFor(arguments.value(0));
    const bool setUpCommand = command == QLatin1String("einrichten") && arguments.size() == 1;
    const bool importCommand = command == QLatin1String("importieren") && (arguments.size() == 2 || arguments.size() == 3);
    // Exactly one way of naming whose passwords change, and a file for them.
    const int passwordSelections = (arguments.size() > 1 ? 1 : 0) + (parser.isSet(classOption) ? 1 : 0)
        + (parser.isSet(allOption) ? 1 : 0);
    // Any number of logins counts as one selection. "passwoerter anna ben" gives 1 and is
    // accepted; "passwoerter anna --klasse 7b" gives 2 and "passwoerter" alone gives 0, and both
    // are refused.
    const bool passwordsCommand = command == QLatin1String("passwoerter") && passwordSelections == 1
        && !parser.value(passwordFileOption).isEmpty();
    const bool slipsCommand = command == QLatin1String("zugangszettel") && arguments.size() == 3;
    // Ties --vor to aufraeumen in both directions. For aufraeumen the left side is false, so the
    // value must not be empty; for auskunft and loeschen it is true, so a day given there is
    // refused instead of being silently ignored.
    const bool dataCommand = dataCommandArguments(command, arguments.size())
        && (command != QLatin1String("aufraeumen")) == parser.value(beforeOption).isEmpty();
    if (!setUpCommand && !importCommand && !passwordsCommand && !slipsCommand && !dataCommand) {
        const QStringList known{QStringLiteral("einrichten"),    QStringLiteral("importieren"), QStringLiteral("passwoerter"),
                                QStringLiteral("zugangszettel"), QStringLiteral("aufraeumen"),  QStringLiteral("auskunft"),
                                QStringLiteral("loeschen")};
        // A known command with unsuitable arguments gets the usage text; only an unknown one is
        // named back. The list holds just the spellings without umlauts, because command has
        // already passed through commandFor.
        err() << (command.isEmpty() || known.contains(command) ? usageText() : unknownCommandText(command)) << Qt::endl;
        return 2;
    }

    // Stays empty without --schuljahr, and the import gets it like that. A year that can't be read
    // ends the program here, before any connection and whichever command was given.
    std::optional<int> schoolYear;
    if (parser.isSet(schoolYearOption)) {
        schoolYear = schoolYearFromName(parser.value(schoolYearOption));
        if (!schoolYear) {
            err() << unreadableSchoolYearText(parser.value(schoolYearOption)) << Qt::endl;
            return 2;
        }
    }

    // The starting value stands for a failed connection, the one path below that doesn't assign
    // it.
    int exitCode = 1;
    {
        // The handle lives in a block of its own because removeDatabase below expects that no
        // QSqlDatabase object for the connection is left; otherwise Qt warns that it is still in
        // use.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"));
        database.setHostName(parser.value(hostOption));
        if (parser.isSet(portOption))
            database.setPort(parser.value(portOption).toInt());
        database.setDatabaseName(parser.value(databaseOption));
        database.setUserName(parser.value(userOption));
        // libpq reads the timeout in seconds, so an unreachable server doesn't hold up the command
        // for long. The application name lets the server's administrator recognize these sessions
        // in PostgreSQL's activity view.
        database.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=quimbel8-schulserver"));
        if (!database.open()) {
            err() << noConnectionText(database.lastError().text()) << Qt::endl;
        } else {
            if (setUpCommand) {
                exitCode = setUp(database);
            } else if (passwordsCommand) {
                // mid(1) drops the command and leaves the logins, an empty list with --klasse or
                // --alle.
                exitCode = newPasswords(database, {arguments.mid(1), parser.value(classOption), parser.isSet(allOption)},
                                        parser.value(passwordFileOption));
            } else if (slipsCommand) {
                exitCode = writeAccessSlips(database, arguments.at(1), arguments.at(2), parser.value(schoolServerOption));
            } else if (dataCommand) {
                // The values follow the order of DataCommandCall's fields. The last two are both
                // bool, so swapping them would still compile, and --probe would then count as the
                // confirmation for a deletion.
                exitCode = runDataCommand(database, {command, arguments, parser.value(beforeOption), parser.isSet(probeOption),
                                                     parser.isSet(confirmOption)});
            } else {
                ImportOptions options;
                options.passwordFile = parser.value(passwordFileOption);
                options.fullList = parser.isSet(fullListOption);
                // The option is the exception, so the flag is its negation: without
                // --ohne-passwort a password is required.
                options.passwordRequired = !parser.isSet(withoutPasswordOption);
                options.probe = parser.isSet(probeOption);
                options.schoolYear = schoolYear;
                exitCode = importLists(database, arguments.mid(1), options);
            }
            database.close();
        }
    }
    // Must follow the block, when the handle is gone. The connection was added without a name and
    // so is registered under Qt's default one.
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return exitCode;
}
