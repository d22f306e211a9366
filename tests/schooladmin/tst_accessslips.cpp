// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessslips.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quimbel::schoolserver;

namespace {

// Makes access slips as a PDF, reads the PDF back as text with the pdftotext program and checks
// which slip landed on which page. The struct holds what was read, and readBack fills it from a
// temporary file. The first test builds passwords and accounts for whole classes and compares
// titles, page counts and slips; the second looks at one name that is too long. If reading back
// fails, the document stays empty, so both tests compare its page count before they look at any
// page.
struct Document {
    int pages = 0;
    QStringList pageTexts; // each page's text on one line
};

// The PDF as pdftotext reads it back, page by page.
Document readBack(const QByteArray& pdf)
{
    // Returned as it is on each failure below: with 0 pages it cannot match the page count a test
    // expects.
    Document document;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zettel.pdf"));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return document;
    // Closing writes out what is still buffered; the other program must find the whole file.
    file.close();
    QProcess process;
    // The "-" sends the text to standard output instead of into a file beside the PDF.
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // Also false when the program could not be started, so a missing pdftotext ends here as well.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return document;
    // pdftotext ends every page with a form feed.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    // Because of the closing form feed, the split leaves an empty piece at the end: "A\fB\f" gives
    // "A", "B" and "". Kept, it would count as a page.
    pages.removeLast();
    for (const QString& page : pages)
        document.pageTexts.append(page.simplified());
    document.pages = int(document.pageTexts.size());
    return document;
}

// Pupil 3 of class 7a becomes "p7a_3", so logins differ between classes too.
QString pupilLogin(const QString& className, int number)
{
    return QStringLiteral("p%1_%2").arg(className).arg(number);
}

using ClassSizes = QList<QPair<QString, int>>;

} // namespace

class AccessSlipsTest : public QObject {
    Q_OBJECT
private slots:
    void everyClassBeginsItsOwnPages_data();
    void everyClassBeginsItsOwnPages();
    void aLongNameStaysOnItsSlip();
};

void AccessSlipsTest::everyClassBeginsItsOwnPages_data()
{
    // Pupils per class, in the password file's order; a class named "" is out of every class.
    QTest::addColumn<ClassSizes>("classes");
    QTest::addColumn<int>("teachers");
    QTest::addColumn<QStringList>("titles"); // of the pages, in order

    const QString seventh = QStringLiteral("Zugangszettel der Klasse 7a");
    QTest::addRow("one slip") << ClassSizes{{QStringLiteral("7a"), 1}} << 0 << QStringList{seventh};
    QTest::addRow("a page full") << ClassSizes{{QStringLiteral("7a"), 8}} << 0 << QStringList{seventh};
    // Eight slips fill a page, so the ninth opens a second one that repeats the title; in the row
    // below, 17 pupils need three pages.
    QTest::addRow("one slip over") << ClassSizes{{QStringLiteral("7a"), 9}} << 0
                                   << QStringList{seventh, seventh};
    // The input starts with 10a, but 7a has to come first: names are ordered by their number,
    // where plain text order would put "10a" before "7a".
    QTest::addRow("classes in their natural order, teachers last")
        << ClassSizes{{QStringLiteral("10a"), 2}, {QString(), 1}, {QStringLiteral("7a"), 17}} << 1
        << QStringList{seventh, seventh, seventh, QStringLiteral("Zugangszettel der Klasse 10a"),
                       QStringLiteral("Zugangszettel ohne Klasse"), QStringLiteral("Zugangszettel der Lehrkräfte")};
}

// A class starts a new page and fills pages of its own; each slip is there exactly once, on a page
// of its class.
void AccessSlipsTest::everyClassBeginsItsOwnPages()
{
    QFETCH(ClassSizes, classes);
    QFETCH(int, teachers);
    QFETCH(QStringList, titles);

    // The list carries the order of the password file; the two hashes are only looked up by login.
    QList<QPair<QString, QString>> passwords;
    QHash<QString, SlipAccount> accounts;
    QHash<QString, QString> titleOf;
    for (const auto& [className, pupils] : classes) {
        for (int number = 1; number <= pupils; ++number) {
            // The pupils without a class get an "x" in their login, while their account keeps the
            // empty class name that is being tested.
            const QString login = pupilLogin(className.isEmpty() ? QStringLiteral("x") : className, number);
            passwords.append({login, QStringLiteral("pw%1").arg(login)});
            accounts.insert(login, SlipAccount{QStringLiteral("Name %1").arg(login), className, false});
            titleOf.insert(login, className.isEmpty() ? QStringLiteral("Zugangszettel ohne Klasse")
                                                      : QStringLiteral("Zugangszettel der Klasse %1").arg(className));
        }
    }
    for (int number = 1; number <= teachers; ++number) {
        const QString login = QStringLiteral("lehrkraft%1").arg(number);
        // Put in front of the pupils, so teachers can only come last in the PDF if the code moves
        // them there. Their account names two classes, which must not place them among those
        // pupils.
        passwords.prepend({login, QStringLiteral("pw%1").arg(login)});
        accounts.insert(login, SlipAccount{QStringLiteral("Frau %1").arg(number), QStringLiteral("7a, 10a"), true});
        titleOf.insert(login, QStringLiteral("Zugangszettel der Lehrkräfte"));
    }

    const AccessSlips slips = accessSlipsPdf(passwords, accounts, QStringLiteral("db.schule.example"));
    QCOMPARE(slips.slips, int(passwords.size()));
    QCOMPARE(slips.pages, int(titles.size()));
    const Document document = readBack(slips.pdf);
    QCOMPARE(document.pages, int(titles.size()));
    // The blank after the title makes sure the class name ends there.
    for (int page = 0; page < document.pages; ++page)
        QVERIFY2(document.pageTexts.at(page).startsWith(titles.at(page) + QLatin1Char(' ')),
                 qPrintable(document.pageTexts.at(page)));
    for (const auto& [login, password] : passwords) {
        QStringList on;
        for (int page = 0; page < document.pages; ++page) {
            // The blank at the end matters: without it "p7a_1" would also be found in "p7a_10" to
            // "p7a_17".
            if (document.pageTexts.at(page).contains(QStringLiteral("Anmeldename: %1 ").arg(login)))
                on.append(titles.at(page));
        }
        // Exactly one page may carry the login, and its title must be the one noted for it.
        QCOMPARE(on, QStringList{titleOf.value(login)});
        // The check above notices a page only once, however often the login stands on it. Counting
        // the password over all pages rules out a second slip on the same page.
        QCOMPARE(QStringList(document.pageTexts).join(QLatin1Char(' ')).count(QStringLiteral("Passwort: %1 ").arg(password)), 1);
    }
}

// A name longer than the slip ends in an ellipsis on its own slip instead of running over the cut.
void AccessSlipsTest::aLongNameStaysOnItsSlip()
{
    // 200 characters in all, with no blank in the long run of x where the line could break.
    const QString longName = QStringLiteral("Annamaria ") + QString(190, QLatin1Char('x'));
    const QHash<QString, SlipAccount> accounts{{QStringLiteral("anna"), SlipAccount{longName, QStringLiteral("7a"), false}},
                                               {QStringLiteral("ben"), SlipAccount{QStringLiteral("Ben"), QStringLiteral("7a"), false}}};
    const AccessSlips slips = accessSlipsPdf({{QStringLiteral("anna"), QStringLiteral("geheim1")},
                                              {QStringLiteral("ben"), QStringLiteral("geheim2")}},
                                             accounts, QStringLiteral("db.schule.example"));
    const Document document = readBack(slips.pdf);
    // Must come before first(), which needs at least one page.
    QCOMPARE(document.pages, 1);
    const QString& text = document.pageTexts.first();
    QVERIFY2(text.contains(QStringLiteral("Name: Annamaria xxx")), qPrintable(text));
    // The ellipsis directly after an x shows that the name was cut inside its long run.
    QVERIFY2(text.contains(QStringLiteral("x…")), qPrintable(text));
    QVERIFY2(!text.contains(longName), qPrintable(text));
    // The neighbouring slip must still be readable beside the cut name.
    QVERIFY2(text.contains(QStringLiteral("Name: Ben")), qPrintable(text));
}

QTEST_MAIN(AccessSlipsTest)
#include "tst_accessslips.moc"
