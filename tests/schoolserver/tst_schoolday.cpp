// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// A school day on the fixture's server: three pupils practise on two computers each, the network
// is pulled and plugged in again between their gradings, and in the end every entry is on the
// server once, under its pupil, readable by that pupil's teacher and by nobody else.
#include "classimport.h"
#include "classlist.h"
#include "grade.h"
#include "historyoutbox.h"
#include "historytestdata.h"
#include "historystore.h"
#include "schemamigration.h"
#include "testserver.h"
#include "uploader.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <map>
#include <optional>
#include <memory>

using namespace quimbel::schoolserver;
namespace server = quimbel::schoolserver::test;

namespace {

const QString database = QStringLiteral("school_day");
const QStringList pupils{QStringLiteral("tag_anna"), QStringLiteral("tag_ben"), QStringLiteral("tag_cem")};
const RetryPolicy quickRetry{std::chrono::milliseconds(50), std::chrono::milliseconds(300)};

bool setUpSchool()
{
    if (!server::recreateDatabase(database))
        return false;
    bool done = false;
    {
        QSqlDatabase admin = server::openConnection(QStringLiteral("admin"), server::superuser, database);
        const ClassList list = readClassList(
            QStringLiteral("schueler.csv"),
            "Klasse;Anmeldename;Anzeigename\n7a;tag_anna;Anna\n7a;tag_ben;Ben\n7b;tag_cem;Cem\n",
            QStringLiteral("lehrkraefte.csv"),
            "Anmeldename;Anzeigename;Klassen\ntag_albers;Frau Albers;7a\ntag_brandt;Herr Brandt;7b\n", {});
        done = list.problems.empty() && migrateSchema(admin).status == MigrationStatus::Done
            && importClassList(admin, list).status != ImportStatus::Failed;
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return done;
}

// The ids of the entries `role` may read, with their pupil: "pupil id". The superuser reads the
// table, anyone else the teachers' functions for each of their classes.
QStringList readableEntries(const QString& role)
{
    QStringList rows;
    {
        QSqlDatabase connection = server::openConnection(QStringLiteral("reader"), role, database);
        QSqlQuery query(connection);
        const QString statement = role == server::superuser
            ? QStringLiteral("SELECT pupil || ' ' || id::text FROM quimbel.entries ORDER BY 1")
            : QStringLiteral("SELECT e.pupil || ' ' || e.id::text FROM quimbel.my_classes() AS c, "
                             "quimbel.class_entries(c.class_name) AS e ORDER BY 1");
        if (!query.exec(statement))
            rows.append(query.lastError().text());
        while (query.next())
            rows.append(query.value(0).toString());
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return rows;
}

// One pupil's account on one computer: the history in the pupil's home folder there, and the
// trainer's uploader, which reaches the server through this computer's network cable.
class Computer {
public:
    Computer(const QString& pupil) : pupil_(pupil), cable_(QStringLiteral("/tmp/quimbel8-cable-XXXXXX"))
    {
        ServerSettings settings;
        settings.host = cable_.path();
        settings.database = database;
        // Made in the uploader's thread, as the trainer makes it.
        uploader_ = std::make_unique<Uploader>(settings, pupil, [folder = home_.path()]() -> std::unique_ptr<quimbel::history::Outbox> {
            return std::make_unique<quimbel::history::HistoryOutbox>(folder);
        }, quickRetry);
        status_ = std::make_unique<QSignalSpy>(uploader_.get(), &Uploader::statusChanged);
    }

    bool isValid() const { return home_.isValid() && cable_.isValid(); }
    void start() { uploader_->start(); }

    bool plugIn()
    {
        return QFile::link(server::socketFolder() + QStringLiteral("/.s.PGSQL.5432"),
                           cable_.filePath(QStringLiteral(".s.PGSQL.5432")));
    }
    bool pullOut() { return QFile::remove(cable_.filePath(QStringLiteral(".s.PGSQL.5432"))); }

    // A grading: the entry goes into this computer's history, and the trainer sends it on.
    bool grade(int right)
    {
        quimbel::history::HistoryEntry entry;
        entry.savedAt = QDateTime::currentDateTimeUtc();
        entry.result.right = {right, 1, 0, 0};
        entry.result.wrong = {1, 0, 0, 0};
        entry.result.total = right + 1;
        entry.result.percentage = 100.0 * (right + 1) / (right + 2);
        entry.result.grade = quimbel::scoreboard::gradeText(entry.result.percentage);
        if (quimbel::history::HistoryStore(home_.path()).add(entry).status != quimbel::history::StoreStatus::Done)
            return false;
        uploader_->uploadNow();
        return true;
    }

    // "pupil id" of every entry in this computer's history, read from its file.
    QStringList entries()
    {
        QStringList rows;
        for (const QString& id : quimbel::history::test::rawRows(
                 quimbel::history::HistoryStore(home_.path()).databasePath(), QStringLiteral("SELECT uuid FROM history_entry")))
            rows.append(pupil_ + QLatin1Char(' ') + QUuid::fromString(id).toString(QUuid::WithoutBraces));
        return rows;
    }

    // Asks the uploader for a round and waits for its report: a status seen before may stem from a
    // round that began before the last grading.
    bool settled(const UploadStatus& expected)
    {
        status_->clear();
        uploader_->uploadNow();
        return QTest::qWaitFor([&] { return !status_->isEmpty() && lastStatus() == expected; }, 20000);
    }

    UploadStatus lastStatus() const
    {
        return status_->isEmpty() ? UploadStatus{-1, -1, UploadProblem::None} : status_->last().at(0).value<UploadStatus>();
    }

private:
    QString pupil_;
    QTemporaryDir home_;
    QTemporaryDir cable_;
    std::unique_ptr<Uploader> uploader_;
    std::unique_ptr<QSignalSpy> status_;
};

} // namespace

class SchoolDayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyEntryArrivesOnceAndOnlyItsTeacherReadsIt();
};

void SchoolDayTest::initTestCase()
{
    QVERIFY(setUpSchool());
}

void SchoolDayTest::everyEntryArrivesOnceAndOnlyItsTeacherReadsIt()
{
    std::vector<std::unique_ptr<Computer>> computers;
    for (const QString& pupil : pupils) {
        for (int machine = 0; machine < 2; ++machine) {
            computers.push_back(std::make_unique<Computer>(pupil));
            QVERIFY(computers.back()->isValid());
        }
    }
    // First lesson: the network works.
    for (auto& computer : computers) {
        QVERIFY(computer->plugIn());
        computer->start();
    }
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < computers.size(); ++i) {
            QVERIFY(computers[i]->grade(int(i) + round));
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(readableEntries(server::superuser).size(), 12, 20000);
    for (auto& computer : computers)
        QVERIFY(computer->settled({0, 0, UploadProblem::None}));
    // The cable is pulled out of every second computer, and the pupils work on.
    for (std::size_t i = 0; i < computers.size(); i += 2)
        QVERIFY(computers[i]->pullOut());
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < computers.size(); ++i)
            QVERIFY(computers[i]->grade(int(i) * 2 + round));
    }
    // Nothing of theirs reaches the server meanwhile, and all of it waits.
    for (std::size_t i = 0; i < computers.size(); i += 2)
        QVERIFY(computers[i]->settled({3, 0, UploadProblem::NotReachable}));
    QTRY_COMPARE_WITH_TIMEOUT(readableEntries(server::superuser).size(), 12 + 3 * 3, 20000);
    // Plugged in again: the waiting entries follow by themselves.
    for (std::size_t i = 0; i < computers.size(); i += 2)
        QVERIFY(computers[i]->plugIn());
    QTRY_COMPARE_WITH_TIMEOUT(readableEntries(server::superuser).size(), 30, 30000);
    for (auto& computer : computers)
        QVERIFY(computer->settled({0, 0, UploadProblem::None}));

    QStringList expected;
    std::map<QString, QStringList> byPupil;
    for (auto& computer : computers) {
        for (const QString& row : computer->entries()) {
            expected.append(row);
            byPupil[row.section(QLatin1Char(' '), 0, 0)].append(row);
        }
    }
    expected.sort();
    QCOMPARE(expected.size(), 6 * 5);
    // Each entry once, under the pupil who practised.
    QCOMPARE(readableEntries(server::superuser), expected);
    for (const QString& pupil : pupils) {
        QStringList own = byPupil[pupil];
        own.sort();
        QCOMPARE(own.size(), 10);
        // A pupil only sends; reading is for teachers.
        const QStringList read = readableEntries(pupil);
        QVERIFY2(read.size() == 1 && read.first().contains(QLatin1String("permission denied")), qPrintable(read.join(u'|')));
    }
    QStringList classA = byPupil[QStringLiteral("tag_anna")] + byPupil[QStringLiteral("tag_ben")];
    classA.sort();
    QCOMPARE(readableEntries(QStringLiteral("tag_albers")), classA);
    QStringList classB = byPupil[QStringLiteral("tag_cem")];
    classB.sort();
    QCOMPARE(readableEntries(QStringLiteral("tag_brandt")), classB);
}

QTEST_MAIN(SchoolDayTest)
#include "tst_schoolday.moc"
