// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "passwordchange.h"

#include "boundstatement.h"
#include "classimport.h"
#include "commandreport.h"
#include "passwordfile.h"
#include "scramverifier.h"
#include "visibletext.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace quimbel::schoolserver {
namespace {

// A role is an account of Quimbel 8 when it is in the pupils' or the teachers' group.
const QString accountsQuery = QStringLiteral(
    "SELECT r.rolname FROM pg_catalog.pg_roles AS r WHERE EXISTS (SELECT FROM pg_catalog.pg_auth_members AS m "
    "WHERE m.member = r.oid AND m.roleid IN (pg_catalog.to_regrole('quimbel_pupil'), "
    "pg_catalog.to_regrole('quimbel_teacher')))");

// Made for one run: outcome_ and passwords_ fill up as it goes and are not reset. All statements
// share query_, so a result must be read out completely before the next execute().
class PasswordChange {
public:
    PasswordChange(const QSqlDatabase& database, const PasswordSelection& selection, const QString& passwordFile)
        : connection_(database), query_(database), selection_(selection), passwordFile_(passwordFile)
    {
    }

    // Nothing changes until the commit. The order is the superuser check, the transaction, all
    // ALTER ROLE statements, the password file, then the commit; an error on the way leaves its
    // message in outcome_.
    PasswordChangeOutcome run()
    {
        // Without a superuser, ALTER ROLE would change only the caller's own password.
        if (!execute(QStringLiteral("SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user"), {}))
            return outcome_;
        if (!query_.next() || !query_.value(0).toBool())
            return refuse(passwordsNeedSuperuserText());
        if (!connection_.transaction())
            return fail(QStringLiteral("Die Transaktion lässt sich nicht beginnen"), connection_.lastError());
        // changeAll() has already put the reason into outcome_. The password file must not be
        // removed here: when writePasswordFile() refuses because the path exists, that file is an
        // older one and not this run's.
        if (!changeAll()) {
            connection_.rollback();
            return outcome_;
        }
        if (!connection_.commit()) {
            // changeAll() returned true, so this run created the file, and removing it cannot hit
            // an older one.
            removePasswordFile(passwordFile_);
            return fail(QStringLiteral("Die neuen Passwörter lassen sich nicht abschließen"), connection_.lastError());
        }
        outcome_.done = true;
        // Taken from passwords_, so the logins are reported in the order of the file.
        for (const auto& [login, password] : passwords_)
            outcome_.logins.append(login);
        return outcome_;
    }

private:
    // Sets one fresh password per chosen login inside the open transaction. On false the message
    // is already in outcome_, and run() rolls back the roles changed so far.
    bool changeAll()
    {
        QStringList logins;
        if (!chosenLogins(logins))
            return false;
        for (const QString& login : logins) {
            const QString password = randomPassword();
            const QString verifier = scramVerifier(connection_, login, password);
            if (verifier.isEmpty()) {
                refuse(QStringLiteral("Das Passwort für %1 lässt sich nicht verschlüsseln. %2")
                           .arg(quotedText(login), serverRefusalNextStep({}, QStringLiteral("passwoerter"))));
                return false;
            }
            // Only the verifier is in the statement, so a server logging its statements never sees a password.
            if (!execute(QStringLiteral("SELECT pg_catalog.format('ALTER ROLE %I PASSWORD %L', ?::text, ?::text)"),
                         {login, verifier}))
                return false;
            // ALTER ROLE takes no bound values, so the server's format() builds the text and
            // quotes both parts: the login anna.arndt becomes ALTER ROLE "anna.arndt" PASSWORD
            // '...'. The text is copied out because the exec() below reuses query_.
            const QString statement = query_.next() ? query_.value(0).toString() : QString();
            if (statement.isEmpty() || !query_.exec(statement)) {
                fail(QStringLiteral("Das Passwort für %1 lässt sich nicht setzen").arg(quotedText(login)), query_.lastError());
                return false;
            }
            // Added only once the server has accepted the new password, so the file lists no login
            // whose change was refused.
            passwords_.append({login, password});
        }
        // On disk before the commit: no password is changed that nobody has.
        if (const QString problem = writePasswordFile(passwordFile_, passwords_); !problem.isEmpty()) {
            refuse(problem);
            return false;
        }
        return true;
    }

    // Fills `logins`, which must come in empty. "All" goes before a class, and a class before
    // named logins; whichever applies, only roles in accountsQuery's result get through, so no
    // other role of the cluster is altered.
    bool chosenLogins(QStringList& logins)
    {
        if (!execute(accountsQuery + QStringLiteral(" ORDER BY r.rolname"), {}))
            return false;
        QStringList accounts;
        while (query_.next())
            accounts.append(query_.value(0).toString());

        if (selection_.all) {
            // The groups are the whole cluster's: every account is every one this database imported.
            if (!execute(QStringLiteral("SELECT login FROM quimbel.pupils UNION SELECT login FROM quimbel.teachers "
                                        "ORDER BY 1"), {}))
                return false;
            QStringList imported;
            // Keeps what is in both lists: with accounts a, b, c and imported logins b, c, d, only
            // b and c remain. The role a came from elsewhere, and d is no account that could be
            // altered.
            while (query_.next()) {
                if (const QString login = query_.value(0).toString(); accounts.contains(login))
                    imported.append(login);
            }
            accounts = imported;
            if (accounts.isEmpty()) {
                refuse(noAccountsText());
                return false;
            }
            logins = accounts;
            return true;
        }
        // Looks only at pupils, so a teacher's password is not changed through a class. Pupils
        // without an account are passed over, and the class is refused only when nobody is left.
        if (!selection_.className.isEmpty()) {
            if (!execute(QStringLiteral("SELECT login FROM quimbel.pupils WHERE class_name = ? ORDER BY login"),
                         {selection_.className}))
                return false;
            while (query_.next()) {
                if (const QString login = query_.value(0).toString(); accounts.contains(login))
                    logins.append(login);
            }
            if (logins.isEmpty()) {
                refuse(classWithoutPupilsText(selection_.className));
                return false;
            }
            return true;
        }
        // Named logins are stricter than a class: a single one that is no account refuses the
        // whole call. Repeats are dropped and the given order stays, so b, a, b gives b, a;
        // otherwise b would get two passwords and two lines in the file.
        QStringList foreign;
        for (const QString& login : selection_.logins) {
            if (!accounts.contains(login))
                foreign.append(login);
            else if (!logins.contains(login))
                logins.append(login);
        }
        foreign.removeDuplicates();
        if (!foreign.isEmpty()) {
            refuse(notQuimbelAccountsText(foreign));
            return false;
        }
        return true;
    }

    // On true the rows wait in query_ for the caller's next(); on false the message is already
    // set, and the caller only has to return.
    bool execute(const QString& statement, const QVariantList& values)
    {
        const StatementStep step = runBound(query_, statement, values);
        if (step == StatementStep::NotPrepared)
            fail(QStringLiteral("Eine Anweisung lässt sich nicht vorbereiten"), query_.lastError());
        else if (step == StatementStep::Refused)
            fail(QStringLiteral("Der Server hat die neuen Passwörter abgelehnt"), query_.lastError());
        return step == StatementStep::Done;
    }

    // Returns the outcome so that run() can pass it straight on; the bool methods ignore the value
    // and return false, since outcome_ keeps the message.
    PasswordChangeOutcome refuse(const QString& message)
    {
        outcome_.done = false;
        outcome_.message = message;
        return outcome_;
    }

    PasswordChangeOutcome fail(const QString& what, const QSqlError& error)
    {
        // The server's message may quote a login from the command line.
        return refuse(
            serverRefusalText(what, error.databaseText(), error.nativeErrorCode(), QStringLiteral("passwoerter")));
    }

    // A copied QSqlDatabase still refers to the same connection, so transaction(), query_ and
    // commit() work in one session.
    QSqlDatabase connection_;
    QSqlQuery query_;
    // This and passwordFile_ are references to the caller's objects, which must outlive this one.
    const PasswordSelection& selection_;
    const QString& passwordFile_;
    PasswordChangeOutcome outcome_;
    QList<QPair<QString, QString>> passwords_;
};

} // namespace

// The temporary object lives until run() has returned, so its references to the arguments stay
// valid.
PasswordChangeOutcome changePasswords(const QSqlDatabase& database, const PasswordSelection& selection,
                                      const QString& passwordFile)
{
    return PasswordChange(database, selection, passwordFile).run();
}

} // namespace quimbel::schoolserver
