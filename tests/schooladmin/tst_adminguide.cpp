// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "schemamigration.h"
#include "testserver.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace server = quimbel::schoolserver::test;

namespace {

// initTestCase() creates and fills this database once and nothing resets it between the cases, so
// a guide statement that wrote to it would change the counts the other case expects. The name is
// also put between SQL quotes below and must not hold a quote itself.
const QString database = QStringLiteral("guide_test");

// The guide's text under `heading`, up to the next heading of any level.
QString guideSection(const QString& heading)
{
    QFile file(QStringLiteral(QUIMBEL_ADMIN_GUIDE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString guide = QString::fromUtf8(file.readAll());
    // The line breaks on both sides make the heading match as a whole line, not as the beginning
    // of a longer one. Line ends are read untranslated, so a heading followed by a carriage return
    // isn't found.
    const qsizetype start = guide.indexOf(QLatin1Char('\n') + heading + QLatin1Char('\n'));
    if (start < 0)
        return {};
    // The search starts at the line break that ends the heading. From `start` it would find the
    // heading's own "\n#" and give an empty section.
    const qsizetype end = guide.indexOf(QStringLiteral("\n#"), start + heading.size() + 1);
    return guide.mid(start, end < 0 ? -1 : end - start);
}

// The statement of the guide's example that begins with `command`: a here-document up to its
// closing "SQL" line, or the rest of the line in the quotes after `-c`, as the shell hands it on.
QString guideStatement(const QString& section, const QString& command)
{
    const QStringList lines = section.split(QLatin1Char('\n'));
    const QString indent = QStringLiteral("    ");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A longer command can share the prefix: "psql quimbel8" also stops at "psql
        // quimbel8_probe", but the rest then begins with "_probe", fits none of the forms below,
        // and the search goes on.
        if (!lines[i].startsWith(indent + command))
            continue;
        const QString rest = lines[i].mid(indent.size() + command.size());
        if (rest == QStringLiteral(" <<'SQL'")) {
            QStringList body;
            // Without a closing line the body runs to the end of the section. The indent is cut
            // off by length, so the body has to be indented like its command; a blank line stays
            // blank.
            for (qsizetype j = i + 1; j < lines.size() && lines[j] != indent + QStringLiteral("SQL"); ++j)
                body.append(lines[j].mid(indent.size()));
            return body.join(QLatin1Char('\n'));
        }
        static const QRegularExpression single(QStringLiteral("^ -c '([^']*)'$"));
        // A backslash takes the next character with it, so `\"` doesn't end the text. Single
        // quotes know no escape in the shell, hence the simpler pattern above.
        static const QRegularExpression doubled(QStringLiteral("^ -c \"((?:[^\"\\\\]|\\\\.)*)\"$"));
        if (const auto match = single.match(rest); match.hasMatch())
            return match.captured(1);
        if (const auto match = doubled.match(rest); match.hasMatch())
            return match.captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\""));
    }
    // Nothing fitted. Both cases look for the table or function the statement has to name before
    // they run it, and so stop here with a clear failure.
    return {};
}

// After a failure `error` is set and both lists stay empty; after a success without rows `columns`
// is still filled.
struct Table {
    QStringList columns;
    QList<QStringList> rows; // a NULL as "NULL"
    QString error;
};

Table runAsSuperuser(const QString& statement)
{
    Table table;
    {
        // The inner block ends the lives of connection and query before removeDatabase(), which
        // must find the name out of use; the next call opens a connection under the same name.
        QSqlDatabase connection = server::openConnection(QStringLiteral("guide"), server::superuser, database);
        QSqlQuery query(connection);
        if (!query.exec(statement)) {
            table.error = query.lastError().text();
        } else {
            const QSqlRecord record = query.record();
            for (int column = 0; column < record.count(); ++column)
                table.columns.append(record.fieldName(column));
            while (query.next()) {
                QStringList row;
                // toString() makes an empty string of a NULL, so the NULL has to be asked for
                // first to stay distinguishable.
                for (int column = 0; column < record.count(); ++column)
                    row.append(query.isNull(column) ? QStringLiteral("NULL") : query.value(column).toString());
                table.rows.append(row);
            }
        }
        query.finish();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("guide"));
    return table;
}

} // namespace

// The administrator's guide shows queries over the schema's tables; a renamed table or column
// would leave the guide showing a query that fails on the school's server.
class AdminGuideTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void watchingQueryNamesWhoUploadedWhen();
    void restoreCheckAndSizeQueriesRun();
};

void AdminGuideTest::initTestCase()
{
    QVERIFY(server::recreateDatabase(database));
    QVERIFY(server::migrateToVersion(database, quimbel::schoolserver::newestSchemaVersion()));
    // Roles belong to the whole server and outlive the recreated database: without the drops a
    // second run would fail at CREATE ROLE. The inserts need the quimbel tables and so come after
    // the migration.
    QVERIFY(server::runAsSuperuser(
        database,
        {QStringLiteral("DROP ROLE IF EXISTS guide_anna"), QStringLiteral("DROP ROLE IF EXISTS guide_ben"),
         QStringLiteral("CREATE ROLE guide_anna LOGIN CONNECTION LIMIT 4 IN ROLE quimbel_pupil"),
         QStringLiteral("CREATE ROLE guide_ben LOGIN CONNECTION LIMIT 4 IN ROLE quimbel_pupil"),
         QStringLiteral("INSERT INTO quimbel.classes (name) VALUES ('7a')"),
         QStringLiteral("INSERT INTO quimbel.pupils (login, class_name, display_name) VALUES "
                        "('guide_anna', '7a', 'Anna Arndt'), ('guide_ben', '7a', 'Ben Böhm')")}));
    // Anna's trainer uploads one entry, as a trainer does: as her own role.
    {
        // The INSERT names no login, so the entry can be counted as Anna's just because this
        // session is hers; as superuser it would not be.
        QSqlDatabase connection = server::openConnection(QStringLiteral("upload"), QStringLiteral("guide_anna"), database);
        QVERIFY(connection.isOpen());
        QSqlQuery query(connection);
        QVERIFY2(query.exec(QStringLiteral(
                     "INSERT INTO quimbel.entries (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, "
                     "wrong_3, wrong_4, total, percentage, grade) VALUES (gen_random_uuid(), now(), 8, 0, 0, 0, 2, 0, "
                     "0, 0, 8, 80, 'gut')")),
                 qPrintable(query.lastError().text()));
        query.finish();
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("upload"));
}

// Ben has uploaded nothing and must still be listed, with 0 entries and a NULL time: a query that
// joined the entries strictly would lose his row. Of Anna's row the first four columns are
// compared; the fifth is the time of this run.
void AdminGuideTest::watchingQueryNamesWhoUploadedWhen()
{
    const QString statement = guideStatement(guideSection(QStringLiteral("### Wer zuletzt wann hochgeladen hat")),
                                             QStringLiteral("sudo -u postgres psql quimbel8"));
    QVERIFY2(statement.contains(QStringLiteral("quimbel.entries")), qPrintable(statement));
    const Table table = runAsSuperuser(statement);
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
    QCOMPARE(table.columns, (QStringList{QStringLiteral("Klasse"), QStringLiteral("Name"), QStringLiteral("Zugang"),
                                         QStringLiteral("Einträge"), QStringLiteral("zuletzt hochgeladen")}));
    QCOMPARE(table.rows.size(), 2);
    QCOMPARE(table.rows[0].mid(0, 4), (QStringList{QStringLiteral("7a"), QStringLiteral("Anna Arndt"),
                                                   QStringLiteral("guide_anna"), QStringLiteral("1")}));
    QVERIFY(table.rows[0][4] != QStringLiteral("NULL"));
    QCOMPARE(table.rows[1], (QStringList{QStringLiteral("7a"), QStringLiteral("Ben Böhm"), QStringLiteral("guide_ben"),
                                         QStringLiteral("0"), QStringLiteral("NULL")}));
}

void AdminGuideTest::restoreCheckAndSizeQueriesRun()
{
    const QString check = guideStatement(guideSection(QStringLiteral("### Die Wiederherstellung proben")),
                                         QStringLiteral("sudo -u postgres psql quimbel8_probe"));
    QVERIFY2(check.contains(QStringLiteral("quimbel.entries")), qPrintable(check));
    Table table = runAsSuperuser(check);
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
    QCOMPARE(table.rows.size(), 1);
    QCOMPARE(table.rows[0][0], QStringLiteral("1"));

    // The guide asks about its database by name; here it is the test's.
    QString size = guideStatement(guideSection(QStringLiteral("### Wie die Datenbank wächst")),
                                  QStringLiteral("sudo -u postgres psql quimbel8"));
    // Checked before the replacement: if the guide named its database differently, replace() would
    // change nothing and the query would ask for another database. Here
    // `pg_database_size('quimbel8')` becomes `pg_database_size('guide_test')`. The sizes vary, so
    // the columns and the single row are what is compared.
    QVERIFY2(size.contains(QStringLiteral("pg_database_size('quimbel8')")), qPrintable(size));
    table = runAsSuperuser(size.replace(QStringLiteral("'quimbel8'"), QLatin1Char('\'') + database + QLatin1Char('\'')));
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
    QCOMPARE(table.columns, (QStringList{QStringLiteral("Datenbank"), QStringLiteral("Einträge mit Indexen")}));
    QCOMPARE(table.rows.size(), 1);
}

QTEST_GUILESS_MAIN(AdminGuideTest)
#include "tst_adminguide.moc"
