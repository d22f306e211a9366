// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// What a failed statement means, by its SQLSTATE alone, and what a failed open tells the person at
// the program; failed logins are shown against real servers in the uploader's and the class view's tests.
#include "serverconnection.h"
#include "servererror.h"

#include <QSqlError>
#include <QTest>

using namespace quimbel::schoolserver;

// Runs two tables of cases without opening a connection. The first turns a SQLSTATE into a
// ServerError, the second turns a ServerError and the fact whether a password was given into an
// OpenProblem. Enum values travel through the data columns as int and are cast where a function or
// comparison needs it, so the enums need no metatype.
class ServerErrorTest : public QObject {
    Q_OBJECT
private slots:
    void statementErrors_data();
    void statementErrors();
    void openProblems_data();
    void openProblems();
};

void ServerErrorTest::statementErrors_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("kind");

    QTest::addRow("statement timeout") << "57014" << int(ServerError::TimedOut);
    QTest::addRow("lock timeout") << "55P03" << int(ServerError::TimedOut);
    QTest::addRow("check constraint") << "23514" << int(ServerError::RefusedForGood);
    QTest::addRow("foreign key") << "23503" << int(ServerError::RefusedForGood);
    QTest::addRow("number out of range") << "22003" << int(ServerError::RefusedForGood);
    QTest::addRow("row security") << "42501" << int(ServerError::RefusedForGood);
    QTest::addRow("connection broke off, no SQLSTATE") << "" << int(ServerError::NotReachable);
    QTest::addRow("connection failure") << "08006" << int(ServerError::NotReachable);
    // The class in the first two characters does not settle the kind: 57P01 counts as not
    // reachable, but 57014 above as timed out.
    QTest::addRow("terminated by the administrator") << "57P01" << int(ServerError::NotReachable);
    QTest::addRow("server crashed") << "57P02" << int(ServerError::NotReachable);
    // Here too the whole code counts: 42P01 is a plain failure, 42501 a refusal for good.
    QTest::addRow("missing table") << "42P01" << int(ServerError::Failed);
    QTest::addRow("serialization failure") << "40001" << int(ServerError::Failed);
}

void ServerErrorTest::statementErrors()
{
    QFETCH(QString, state);
    QFETCH(int, kind);
    // Words of either language make no difference.
    for (const char* words : {"canceling statement due to lock timeout", "Sperrzeitüberschreitung", "password"}) {
        // The words go in as the database text and the state as the native error code. With 23514,
        // even "canceling statement due to lock timeout" must still come out as RefusedForGood.
        const QSqlError error(QStringLiteral("QPSQL: Unable to execute"), QString::fromUtf8(words),
                              QSqlError::StatementError, state);
        QCOMPARE(int(classifyStatementError(error)), kind);
    }
    // A default QSqlError carries no error at all, which must not be mistaken for an error without
    // a SQLSTATE.
    QCOMPARE(classifyStatementError(QSqlError()), ServerError::None);
}

void ServerErrorTest::openProblems_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("passwordGiven");
    QTest::addColumn<int>("problem");

    QTest::addRow("a password is wanted") << int(ServerError::PasswordNeeded) << false << int(OpenProblem::LoginNeeded);
    QTest::addRow("the password is refused") << int(ServerError::PasswordRefused) << true << int(OpenProblem::LoginFailed);
    // A right password for a login without its CONNECT right: all the person can do is type again.
    QTest::addRow("turned away after a password") << int(ServerError::LoginRefused) << true << int(OpenProblem::LoginFailed);
    // For LoginRefused the flag decides: true in the row above gives LoginFailed, false here gives
    // LoginRefused.
    QTest::addRow("turned away, no password asked") << int(ServerError::LoginRefused) << false << int(OpenProblem::LoginRefused);
    // For these three errors the flag must make no difference, so each is tried with both values,
    // six rows in all. The suffix keeps the row names apart.
    for (const bool given : {false, true}) {
        const char* password = given ? "with a password" : "without a password";
        QTest::addRow("not reachable, %s", password) << int(ServerError::NotReachable) << given << int(OpenProblem::NotReachable);
        QTest::addRow("a statement failed, %s", password) << int(ServerError::Failed) << given << int(OpenProblem::NotReachable);
        QTest::addRow("timed out, %s", password) << int(ServerError::TimedOut) << given << int(OpenProblem::NotReachable);
    }
}

void ServerErrorTest::openProblems()
{
    QFETCH(int, error);
    QFETCH(bool, passwordGiven);
    QFETCH(int, problem);
    QCOMPARE(int(openProblemOf(ServerError(error), passwordGiven)), problem);
}

QTEST_GUILESS_MAIN(ServerErrorTest)
#include "tst_servererror.moc"
