// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// The three programs started as cron or a build daemon starts them, with a bare environment
// and so the C locale, must say exactly what they say under C.UTF-8: no word from Qt about
// the locale, the same bytes, the same end.
namespace {

struct Ran {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// `env -i` with only PATH, the sanitizers' options (not locale settings: the sanitizer build
// needs its suppressions) and `locale`, e.g. {"LC_ALL=C"}.
Ran runBare(const QString& program, const QStringList& arguments, const QStringList& locale)
{
    QStringList all{QStringLiteral("-i"), QStringLiteral("PATH=/usr/bin:/bin")};
    const QProcessEnvironment ours = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS"), QStringLiteral("UBSAN_OPTIONS")}) {
        if (ours.contains(name))
            all << name + QLatin1Char('=') + ours.value(name);
    }
    all << locale << program << arguments;
    QProcess process;
    process.start(QStringLiteral("env"), all);
    Ran ran;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return ran;
    }
    ran.status = process.exitStatus();
    ran.code = process.exitCode();
    ran.out = process.readAllStandardOutput();
    ran.err = process.readAllStandardError();
    return ran;
}

} // namespace

class ProgramLocaleTest : public QObject {
    Q_OBJECT
private slots:
    void sameOutputAsUnderUtf8_data();
    void sameOutputAsUnderUtf8();
};

void ProgramLocaleTest::sameOutputAsUnderUtf8_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("locale");

    const QString admin = QStringLiteral(QUIMBEL_SCHOOLADMIN);
    const QList<std::pair<const char*, QStringList>> locales{
        {"no locale at all", {}},
        {"LC_ALL=C", {QStringLiteral("LC_ALL=C")}},
        {"LANG=C", {QStringLiteral("LANG=C")}},
        {"LC_ALL=POSIX over a UTF-8 LANG", {QStringLiteral("LANG=C.UTF-8"), QStringLiteral("LC_ALL=POSIX")}},
        {"LC_CTYPE=C over a UTF-8 LANG", {QStringLiteral("LANG=C.UTF-8"), QStringLiteral("LC_CTYPE=C")}},
        {"a locale the system lacks", {QStringLiteral("LANG=xx_YY.UTF-8")}},
    };
    for (const auto& [name, locale] : locales) {
        QTest::addRow("admin's help, %s", name) << admin << QStringList{QStringLiteral("--help")} << locale;
        QTest::addRow("admin's wrong call, %s", name) << admin << QStringList{QStringLiteral("löschen")} << locale;
        // Without a display the windows' programs end at once, with Qt's own lines only.
        QTest::addRow("trainer without a display, %s", name) << QStringLiteral(QUIMBEL_TRAINER) << QStringList() << locale;
        QTest::addRow("class view without a display, %s", name)
            << QStringLiteral(QUIMBEL_CLASSVIEW) << QStringList() << locale;
    }
}

void ProgramLocaleTest::sameOutputAsUnderUtf8()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, locale);
    const Ran utf8 = runBare(program, arguments, {QStringLiteral("LC_ALL=C.UTF-8")});
    const Ran plain = runBare(program, arguments, locale);
    QVERIFY2(!utf8.out.isEmpty() || !utf8.err.isEmpty(), "the program said nothing at all");
    QCOMPARE(plain.err, utf8.err);
    QCOMPARE(plain.out, utf8.out);
    QCOMPARE(plain.status, utf8.status);
    QCOMPARE(plain.code, utf8.code);
}

QTEST_GUILESS_MAIN(ProgramLocaleTest)
#include "tst_programlocale.moc"
