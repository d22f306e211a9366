// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classimport.h"

#include "boundstatement.h"
#include "commandreport.h"
#include "passwordfile.h"
#include "scramverifier.h"
#include "visibletext.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>
#include <set>

namespace quimbel::schoolserver {
namespace {

// Brings lists of pupils and teachers onto a school's PostgreSQL server in one transaction: it
// creates missing login roles, rewrites the class tables and reports what changed. Import::run
// drives it, with importRows doing the steps in a fixed order and commit keeping the work or, for
// a probe, undoing it. The steps share one query, so a result must be read before the next
// statement runs, and one outcome that collects counts, problems and messages. A step that returns
// false makes run roll everything back. The free functions convert school year names, list what
// the server holds and draw passwords.
const QString pupilGroup = QStringLiteral("quimbel_pupil");
const QString teacherGroup = QStringLiteral("quimbel_teacher");
// Connections one login may hold at once: a trainer uploads over one, a pupil may practise on
// two computers at once, and each may still hold one the server has not yet seen lost.
constexpr int connectionLimit = 4;

// One listed person who needs a role, from either list, with the file and line that a message
// about them points to.
struct Login {
    QString fileName;
    int line = 0;
    QString name;
    // Refers to one of the two group constants above, which outlive every Login.
    const QString& group;
};

// Foreign is a role of that name outside the expected group. The import reports it as a bad line
// and does not take it over.
enum class RoleState { Missing, InGroup, Foreign };

// A pupil as the tables had them before this import wrote anything. The report needs it because
// the upserts overwrite the old class.
struct PupilBefore {
    QString className; // empty: in no class
    QString displayName;
};

// What the import did to one class, for the administrator's report.
struct ClassChanges {
    // Pupils new to the server, and also known ones who were in no class until now.
    QStringList added;
    QStringList arrived; // "Name (login) aus 7a"
    QStringList left;    // "Name (login) nach 7b"
    // Filled only for a full list, as leaving a pupil out of any other list says nothing about
    // them.
    QStringList takenOut;
};

// Names in the report may come from the server, written there by anyone before this import.
QString personName(const QString& displayName, const QString& login)
{
    // Both places are filled in one pass, so a name that itself contains "%2" is left as it is.
    return QStringLiteral("%1 (%2)").arg(visibleText(displayName), visibleText(login));
}

QString classNames(const QStringList& classes)
{
    return classes.isEmpty() ? QStringLiteral("keine") : visibleText(classes.join(QStringLiteral(", ")));
}

// Good for a single run: the outcome, the earlier state and the passwords build up in its fields
// and are not reset. It keeps references to the list and the options, which must outlive it.
class Import {
public:
    Import(const QSqlDatabase& database, const ClassList& list, const ImportOptions& options)
        : connection_(database), query_(database), list_(list), options_(options)
    {
    }

    ImportOutcome run()
    {
        // Lines already found wrong while reading the list end the import before a transaction is
        // opened.
        if (!list_.problems.empty()) {
            outcome_.status = ImportStatus::BadLines;
            outcome_.problems = list_.problems;
            return outcome_;
        }
        if (!connection_.transaction())
            return fail(QStringLiteral("Die Transaktion lässt sich nicht beginnen"), connection_.lastError());
        // PostgreSQL creates roles within the transaction too, so the rollback also takes back
        // logins made before the failing step. The outcome already holds the reason.
        if (!importRows()) {
            connection_.rollback();
            return outcome_;
        }
        return commit();
    }

private:
    bool importRows()
    {
        if (!takeSchoolYear())
            return false;
        // Pupils first, then teachers. The states gathered below have the same order, so one index
        // serves both vectors.
        std::vector<Login> logins;
        for (const ListedPupil& pupil : list_.pupils)
            logins.push_back({list_.pupilsFileName, pupil.line, pupil.login, pupilGroup});
        for (const ListedTeacher& teacher : list_.teachers)
            logins.push_back({list_.teachersFileName, teacher.line, teacher.login, teacherGroup});

        // Every existing role is checked before anything is written, so all bad lines are told at once.
        std::vector<RoleState> states;
        for (const Login& login : logins) {
            RoleState state = RoleState::Missing;
            if (!roleState(login, state))
                return false;
            // Noted without stopping, so the loop goes on to the remaining logins. Only a failed
            // query ends it early.
            if (state == RoleState::Foreign) {
                outcome_.problems.push_back({login.fileName, login.line,
                    QStringLiteral("%1 gibt es auf dem Server schon als Rolle, die nicht in der Gruppe %2 ist.")
                        .arg(quotedText(login.name), login.group)});
            }
            states.push_back(state);
        }
        if (!outcome_.problems.empty()) {
            outcome_.status = ImportStatus::BadLines;
            return false;
        }
        // Where passwords are required but no file was named for them, the import stops before the
        // first role is created. A list whose logins all exist already still goes through.
        if (options_.passwordRequired && options_.passwordFile.isEmpty()) {
            if (const auto missing = std::count(states.begin(), states.end(), RoleState::Missing); missing > 0) {
                outcome_.status = ImportStatus::Failed;
                outcome_.message = accountsWithoutPasswordText(qint64(missing));
                return false;
            }
        }

        for (std::size_t index = 0; index < logins.size(); ++index) {
            // An existing role is only counted: its password and connection limit stay as they
            // are.
            if (states[index] == RoleState::InGroup) {
                ++outcome_.updatedLogins;
                continue;
            }
            if (!createRole(logins[index]))
                return false;
            ++outcome_.createdLogins;
        }

        // Must come before the table writes below, which replace the old classes that the report
        // and takeOutUnlisted compare with.
        if (!readBefore())
            return false;
        // The class is inserted before the pupil who names it, and DO NOTHING lets the second
        // pupil of a class pass. The upsert moves a known pupil to the listed class and takes over
        // the listed name.
        for (const ListedPupil& pupil : list_.pupils) {
            if (!execute(QStringLiteral("INSERT INTO quimbel.classes (name) VALUES (?) ON CONFLICT (name) DO NOTHING"),
                         {pupil.className})
                || !execute(QStringLiteral("INSERT INTO quimbel.pupils (login, class_name, display_name) VALUES (?, ?, ?) "
                                           "ON CONFLICT (login) DO UPDATE SET class_name = excluded.class_name, "
                                           "display_name = excluded.display_name"),
                            {pupil.login, pupil.className, pupil.displayName}))
                return false;
        }
        // A teacher's line lists all of their classes: classes no longer listed are taken away.
        for (const ListedTeacher& teacher : list_.teachers) {
            if (!execute(QStringLiteral("INSERT INTO quimbel.teachers (login, display_name) VALUES (?, ?) "
                                        "ON CONFLICT (login) DO UPDATE SET display_name = excluded.display_name"),
                         {teacher.login, teacher.displayName})
                || !execute(QStringLiteral("DELETE FROM quimbel.teacher_classes WHERE teacher = ?"), {teacher.login}))
                return false;
            // Unlike the pupils' loop, this one adds no row to quimbel.classes.
            for (const QString& className : teacher.classNames) {
                if (!execute(QStringLiteral("INSERT INTO quimbel.teacher_classes (teacher, class_name) VALUES (?, ?)"),
                             {teacher.login, className}))
                    return false;
            }
        }
        if (!takeOutUnlisted())
            return false;
        reportChanges();
        // The password file comes last, when every statement has gone through and only the commit
        // can still fail.
        return writePasswords();
    }

    // The school year comes first: the teachers' assignments below get it from the server.
    bool takeSchoolYear()
    {
        // A schema before version 8 knows no school years (the command updates it before it
        // imports; the tests make older schools through this import).
        if (!execute(QStringLiteral("SELECT pg_catalog.to_regprocedure('quimbel.current_school_year()') IS NOT NULL"), {})
            || !query_.next())
            return false;
        // Without the function and without a wanted year there is nothing to do, and the outcome
        // keeps its initial year. If a year is wanted, the call below is made all the same and the
        // server's refusal ends the import.
        if (!query_.value(0).toBool() && !options_.schoolYear)
            return true;
        if (!execute(QStringLiteral("SELECT quimbel.current_school_year()"), {}) || !query_.next())
            return false;
        const int current = query_.value(0).toInt();
        outcome_.schoolYear = current;
        // No wish, or the year the server is in already: nothing is inserted, so repeating an
        // import with the same year does no harm.
        if (!options_.schoolYear || *options_.schoolYear == current)
            return true;
        // The school year only moves forward: with 2026 on the server, a wish for 2025 is refused
        // with both names, 2025/26 and 2026/27.
        if (*options_.schoolYear < current) {
            outcome_.status = ImportStatus::Failed;
            outcome_.message = olderSchoolYearText(schoolYearName(*options_.schoolYear), schoolYearName(current));
            return false;
        }
        if (!execute(QStringLiteral("INSERT INTO quimbel.school_years (school_year) VALUES (?)"), {*options_.schoolYear}))
            return false;
        outcome_.schoolYear = *options_.schoolYear;
        return true;
    }

    // The classes as they were, for what the report tells and what a full list takes away.
    bool readBefore()
    {
        // The coalesce turns a missing class into the empty string that PupilBefore uses for "in
        // no class".
        if (!execute(QStringLiteral("SELECT login, coalesce(class_name, ''), display_name FROM quimbel.pupils"), {}))
            return false;
        while (query_.next())
            pupilsBefore_[query_.value(0).toString()] = {query_.value(1).toString(), query_.value(2).toString()};
        // One row per teacher and class, and a single row with a NULL class for a teacher who has
        // none.
        if (!execute(QStringLiteral("SELECT t.login, t.display_name, c.class_name FROM quimbel.teachers AS t "
                                    "LEFT JOIN quimbel.teacher_classes AS c ON c.teacher = t.login "
                                    "ORDER BY t.login, c.class_name"),
                     {}))
            return false;
        while (query_.next()) {
            const QString login = query_.value(0).toString();
            teacherNamesBefore_[login] = query_.value(1).toString();
            // The lookup creates the entry even if no class follows, so the map holds every
            // teacher on the server, some with an empty list.
            QStringList& classes = teachersBefore_[login];
            if (!query_.value(2).isNull())
                classes.append(query_.value(2).toString());
        }
        return true;
    }

    // Next year's lists: a pupil the full list leaves out is in no class, a teacher the teachers'
    // list leaves out teaches none; their logins and entries stay.
    bool takeOutUnlisted()
    {
        // The two halves are independent: the pupils' half depends on the fullList option, the
        // teachers' half on whether a teachers' list was given.
        if (options_.fullList) {
            std::set<QString> listed;
            for (const ListedPupil& pupil : list_.pupils)
                listed.insert(pupil.login);
            for (const auto& [login, before] : pupilsBefore_) {
                // Pupils without a class are skipped as there is nothing to take away. The update
                // clears only the class and leaves the pupil's row.
                if (before.className.isEmpty() || listed.count(login) > 0)
                    continue;
                if (!execute(QStringLiteral("UPDATE quimbel.pupils SET class_name = NULL WHERE login = ?"), {login}))
                    return false;
            }
        }
        // The file name tells whether there is a teachers' list at all. A named list without any
        // teachers therefore takes the classes from every teacher on the server.
        if (!list_.teachersFileName.isEmpty()) {
            std::set<QString> listed;
            for (const ListedTeacher& teacher : list_.teachers)
                listed.insert(teacher.login);
            for (const auto& [login, classes] : teachersBefore_) {
                if (classes.isEmpty() || listed.count(login) > 0)
                    continue;
                if (!execute(QStringLiteral("DELETE FROM quimbel.teacher_classes WHERE teacher = ?"), {login}))
                    return false;
            }
        }
        return true;
    }

    // Works only on the list and the state read by readBefore and asks the server nothing. The
    // maps are sorted by key, so the lines come out by class name and then by teacher login,
    // whatever the order in the files.
    void reportChanges()
    {
        std::map<QString, ClassChanges> classes;
        std::set<QString> listedPupils;
        for (const ListedPupil& pupil : list_.pupils) {
            listedPupils.insert(pupil.login);
            const QString name = listedName(pupil.displayName, pupil.login);
            const auto before = pupilsBefore_.find(pupil.login);
            // A pupil unknown to the server and one who was in no class both give an empty old
            // class and so both count as new.
            const QString oldClass = before == pupilsBefore_.end() ? QString() : before->second.className;
            if (oldClass.isEmpty()) {
                classes[pupil.className].added.append(name);
            } else if (oldClass != pupil.className) {
                // One move makes two entries. A pupil going from 7a to 7b is listed under 7b as
                // "aus 7a" and under 7a as "nach 7b", even if the list no longer mentions 7a.
                classes[pupil.className].arrived.append(QStringLiteral("%1 aus %2").arg(name, visibleText(oldClass)));
                classes[oldClass].left.append(QStringLiteral("%1 nach %2").arg(name, visibleText(pupil.className)));
            }
        }
        if (options_.fullList) {
            // These names come without the mark for disabled accounts, because roleState looks
            // only at listed logins.
            for (const auto& [login, before] : pupilsBefore_) {
                if (!before.className.isEmpty() && listedPupils.count(login) == 0)
                    classes[before.className].takenOut.append(personName(before.displayName, login));
            }
        }
        // Writes one line per class and kind of change, and none for an empty list. The names have
        // been through visibleText already, the class name has not.
        const auto tell = [this](const QString& className, const char* what, const QStringList& names) {
            if (!names.isEmpty())
                outcome_.changes.append(QStringLiteral("Klasse %1 – %2: %3")
                                            .arg(visibleText(className), QLatin1String(what), names.join(QStringLiteral(", "))));
        };
        for (const auto& [className, changes] : classes) {
            tell(className, "neu", changes.added);
            // A pupil who changed class: "aus" the old one in the new class, "nach" the new one in the old.
            tell(className, "gewechselt", changes.arrived);
            tell(className, "gewechselt", changes.left);
            tell(className, "herausgenommen", changes.takenOut);
        }

        if (list_.teachersFileName.isEmpty())
            return;
        std::map<QString, std::pair<QString, QStringList>> teachers; // login -> name, classes now
        for (const ListedTeacher& teacher : list_.teachers) {
            // Sorted and without repeats: "6b, 5a, 6b" in the list becomes "5a, 6b".
            QStringList now = teacher.classNames;
            now.sort();
            now.removeDuplicates();
            teachers[teacher.login] = {teacher.displayName, now};
        }
        // Teachers the list leaves out join with no classes, under the name the server had. One
        // who had none before either compares equal below and gets no line.
        for (const auto& [login, classesBefore] : teachersBefore_) {
            if (teachers.count(login) == 0)
                teachers[login] = {teacherNamesBefore_[login], {}};
        }
        for (const auto& [login, teacher] : teachers) {
            const auto before = teachersBefore_.find(login);
            const QStringList old = before == teachersBefore_.end() ? QStringList() : before->second;
            if (old == teacher.second)
                continue;
            // A teacher new to the server has no earlier classes, which classNames writes as
            // "vorher keine".
            outcome_.changes.append(
                teacher.second.isEmpty()
                    ? QStringLiteral("Lehrkraft %1 – keine Klasse mehr (vorher %2)").arg(listedName(teacher.first, login), classNames(old))
                    : QStringLiteral("Lehrkraft %1 – Klassen: %2 (vorher %3)")
                          .arg(listedName(teacher.first, login), classNames(teacher.second), classNames(old)));
        }
    }

    // A listed person's account that an administrator disabled stays disabled: the report says so.
    QString listedName(const QString& displayName, const QString& login) const
    {
        const QString name = personName(displayName, login);
        return locked_.count(login) > 0 ? name + QLatin1Char(' ') + lockedAccountMark() : name;
    }

    // Finds out whether a listed name exists as a role and belongs to the expected group. It also
    // notes disabled accounts for the report, so it must have run for all logins before
    // reportChanges.
    bool roleState(const Login& login, RoleState& state)
    {
        // Only direct membership counts. The values are bound in the order of the question marks,
        // the group first and the name second.
        if (!execute(QStringLiteral("SELECT EXISTS (SELECT FROM pg_catalog.pg_auth_members AS m "
                                    "WHERE m.member = r.oid AND m.roleid = pg_catalog.to_regrole(?)), r.rolcanlogin "
                                    "FROM pg_catalog.pg_roles AS r WHERE r.rolname = ?"),
                     {login.group, login.name}))
            return false;
        // next() has to come first: it tells whether the role exists and moves to the row that
        // value() reads. No row means Missing.
        state = !query_.next() ? RoleState::Missing : query_.value(0).toBool() ? RoleState::InGroup : RoleState::Foreign;
        if (state == RoleState::InGroup && !query_.value(1).toBool())
            locked_.insert(login.name);
        return true;
    }

    // The server quotes the name and the verifier itself; neither is ever pasted into SQL here.
    // The statement holds only the verifier, so a server logging its statements never sees a password.
    bool createRole(const Login& login)
    {
        // Stays empty when no password file is wanted, and the role is then created without a
        // password.
        QString password;
        bool built = false;
        if (options_.passwordFile.isEmpty()) {
            built = execute(QStringLiteral("SELECT pg_catalog.format('CREATE ROLE %I LOGIN CONNECTION LIMIT %s IN ROLE %I', "
                                           "?::text, ?::integer, ?::text)"),
                            {login.name, connectionLimit, login.group});
        } else {
            password = randomPassword();
            const QString verifier = scramVerifier(connection_, login.name, password);
            // An empty verifier means the password could not be hashed. The role is not created
            // then, since nobody could log in with the password in the file.
            if (verifier.isEmpty()) {
                outcome_.status = ImportStatus::Failed;
                outcome_.message = QStringLiteral("Das Passwort für %1 lässt sich nicht verschlüsseln. %2")
                                       .arg(quotedText(login.name), serverRefusalNextStep({}, QStringLiteral("importieren")));
                return false;
            }
            built = execute(QStringLiteral("SELECT pg_catalog.format('CREATE ROLE %I LOGIN CONNECTION LIMIT %s PASSWORD %L IN ROLE %I', "
                                           "?::text, ?::integer, ?::text, ?::text)"),
                            {login.name, connectionLimit, verifier, login.group});
        }
        if (!built)
            return false;
        // The text is copied out of the result before query_ is used again to run it.
        const QString statement = query_.next() ? query_.value(0).toString() : QString();
        if (statement.isEmpty() || !query_.exec(statement)) {
            fail(QStringLiteral("Die Rolle %1 lässt sich nicht anlegen").arg(quotedText(login.name)), query_.lastError());
            return false;
        }
        // Remembered only once the role exists, so the file lists just the logins this run
        // created. Logins that were there before do not appear in it.
        if (!password.isEmpty())
            passwords_.append({login.name, password});
        return true;
    }

    // The file is on disk before the server's commit: no login is ever committed whose password
    // nobody has. A commit that fails takes the file away again.
    bool writePasswords()
    {
        if (options_.passwordFile.isEmpty())
            return true;
        // A probe puts no password on disk, but finds what would stop the real file.
        const QString problem = writePasswordFile(options_.passwordFile, options_.probe ? decltype(passwords_)() : passwords_);
        // The probe's empty file is removed at once and passwordFileWritten_ stays false, so
        // nothing is left for commit to clean up.
        if (problem.isEmpty() && options_.probe) {
            removePasswordFile(options_.passwordFile);
            return true;
        }
        if (!problem.isEmpty()) {
            outcome_.status = ImportStatus::Failed;
            outcome_.message = problem;
            return false;
        }
        // Tells commit that the file comes from this run and has to go if the commit fails.
        passwordFileWritten_ = true;
        return true;
    }

    ImportOutcome commit()
    {
        // A probe has run every statement for real, including the new roles, and undoes them only
        // here. Its counts and changes are thus those a real import would have reported.
        if (options_.probe) {
            if (!connection_.rollback())
                return fail(QStringLiteral("Die Probe lässt sich nicht zurücknehmen"), connection_.lastError());
            return outcome_;
        }
        if (!connection_.commit()) {
            if (passwordFileWritten_)
                removePasswordFile(options_.passwordFile);
            return fail(QStringLiteral("Der Import lässt sich nicht abschließen"), connection_.lastError());
        }
        return outcome_;
    }

    // Runs one statement on the shared query and records a failure in the outcome, so callers only
    // pass false on. After true the query stands before its first row.
    bool execute(const QString& statement, const QVariantList& values)
    {
        const StatementStep step = runBound(query_, statement, values);
        if (step == StatementStep::NotPrepared)
            fail(QStringLiteral("Eine Anweisung lässt sich nicht vorbereiten"), query_.lastError());
        else if (step == StatementStep::Refused)
            fail(QStringLiteral("Der Server hat den Import abgelehnt"), query_.lastError());
        return step == StatementStep::Done;
    }

    // Clears the counts and changes gathered so far, because the rollback undoes what they
    // describe. It returns the outcome so that run and commit can end with it directly, while
    // execute ignores it.
    ImportOutcome fail(const QString& what, const QSqlError& error)
    {
        outcome_.status = ImportStatus::Failed;
        outcome_.createdLogins = 0;
        outcome_.updatedLogins = 0;
        outcome_.changes.clear();
        // The server's message may quote a name from the list.
        outcome_.message =
            serverRefusalText(what, error.databaseText(), error.nativeErrorCode(), QStringLiteral("importieren"));
        return outcome_;
    }

    QSqlDatabase connection_;
    QSqlQuery query_;
    const ClassList& list_;
    const ImportOptions& options_;
    ImportOutcome outcome_;
    // Logins with their passwords in plain text, held only here until writePasswords puts them in
    // the file.
    QList<QPair<QString, QString>> passwords_;
    std::map<QString, PupilBefore> pupilsBefore_;
    std::map<QString, QStringList> teachersBefore_;
    std::map<QString, QString> teacherNamesBefore_;
    std::set<QString> locked_; // listed logins whose role may not log in
    bool passwordFileWritten_ = false;
};

} // namespace

// 2026 gives "2026/27". The second part is always two digits, so 2099 gives "2099/00".
QString schoolYearName(int firstYear)
{
    return QStringLiteral("%1/%2").arg(firstYear).arg((firstYear + 1) % 100, 2, 10, QLatin1Char('0'));
}

// The reverse of schoolYearName, and just as strict: "2026/27" gives 2026 and "2099/00" gives
// 2099, while "2026/28" gives nothing. The anchors make the whole text count, so a blank or line
// break around it is refused too.
std::optional<int> schoolYearFromName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("\\A(\\d{4})/(\\d{2})\\z"));
    const QRegularExpressionMatch match = form.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const int firstYear = match.captured(1).toInt();
    // The years the server keeps (see 008.sql); the second must follow the first.
    if (firstYear < 2000 || firstYear > 9998 || match.captured(2).toInt() != (firstYear + 1) % 100)
        return std::nullopt;
    return firstYear;
}

// A failed query also gives an empty list, so the caller cannot tell it from a server without
// classes.
QStringList serverClasses(const QSqlDatabase& database)
{
    QStringList classes;
    QSqlQuery query(database);
    if (query.exec(QStringLiteral("SELECT name FROM quimbel.classes ORDER BY name"))) {
        while (query.next())
            classes.append(query.value(0).toString());
    }
    return classes;
}

// Holds every role name on the server, groups and roles that may not log in included, since a new
// login must not collide with any of them. Unlike serverClasses it reports a failed query, by
// returning nothing.
std::optional<QStringList> serverLogins(const QSqlDatabase& database)
{
    QStringList logins;
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT rolname FROM pg_catalog.pg_roles ORDER BY rolname")))
        return std::nullopt;
    while (query.next())
        logins.append(query.value(0).toString());
    return logins;
}

// The Import lives for this one call, so its references to the list and the options stay valid
// throughout.
ImportOutcome importClassList(const QSqlDatabase& database, const ClassList& list, const ImportOptions& options)
{
    return Import(database, list, options).run();
}

// Draws 12 characters from 56, about 69 bits. The alphabet has no l, o, I, O, 0 or 1, which are
// easily confused on a printed slip.
QString randomPassword()
{
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    constexpr int length = 12;
    QString password;
    // bounded() yields 0 to 55, each equally likely, and system() takes its numbers from the
    // operating system's secure source and not from a seeded sequence.
    for (int index = 0; index < length; ++index)
        password += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return password;
}

} // namespace quimbel::schoolserver
