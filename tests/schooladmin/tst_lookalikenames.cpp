// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classlist.h"
#include "lookalikenames.h"

#include <QTest>

using namespace quimbel::schoolserver;

namespace {

// The file names turn up word for word in the expected problems, such as "schueler.csv, Zeile 3",
// so a new name here has to be carried into those texts.
const QString pupilsFile = QStringLiteral("schueler.csv");
const QString teachersFile = QStringLiteral("lehrer.csv");
const QByteArray pupilsHead = "Klasse;Anmeldename;Anzeigename\n";
const QByteArray teachersHead = "Anmeldename;Anzeigename;Klassen\n";

} // namespace

// Qt Test calls keys() and refusals() once per row that their _data() functions add. The first
// compares the keys of two single names; the second sends whole lists through readClassList() and
// then refuseLookAlikes() and compares the problems as the administrator reads them.
class LookAlikeNamesTest : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void refusals_data();
    void refusals();
};

void LookAlikeNamesTest::keys_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("confusable");

    QTest::addRow("Latin alpha for a") << QStringLiteral("\u0251nna.arndt") << QStringLiteral("anna.arndt") << true;
    QTest::addRow("dental click for l") << QStringLiteral("emi\u01C0.ernst") << QStringLiteral("emil.ernst") << true;
    QTest::addRow("capitals") << QStringLiteral("ANNA.ARNDT") << QStringLiteral("anna.arndt") << true;
    QTest::addRow("one capital") << QStringLiteral("Anna.Arndt") << QStringLiteral("anna.arndt") << true;
    QTest::addRow("class with Latin alpha") << QStringLiteral("7\u0251") << QStringLiteral("7a") << true;
    QTest::addRow("class in capitals") << QStringLiteral("7A") << QStringLiteral("7a") << true;
    // The key has to join the digit and the letter, since "ben1" and "benl" look alike in many
    // typefaces. Case folding alone would leave them apart.
    QTest::addRow("digit one for l") << QStringLiteral("ben1") << QStringLiteral("benl") << true;
    // Here two letters stand against one: "a-rn-e" and "a-m-e" must give the same key, so a
    // comparison letter by letter would miss the pair.
    QTest::addRow("rn for m") << QStringLiteral("arne") << QStringLiteral("ame") << true;
    QTest::addRow("sharp s folds to ss") << QStringLiteral("strau\u00DF") << QStringLiteral("STRAUSS") << true;
    // U+00F6 and "o" followed by U+0308 are canonically equivalent in Unicode, so the key must not
    // depend on which form a list was saved in.
    QTest::addRow("composed and decomposed umlaut") << QStringLiteral("j\u00F6rg") << QStringLiteral("jo\u0308rg") << true;
    // From here on the keys must differ. Marks on letters count, or two pupils called "jörg" and
    // "jorg" could not stand in one school's list.
    QTest::addRow("umlaut beside its plain letter") << QStringLiteral("j\u00F6rg") << QStringLiteral("jorg") << false;
    QTest::addRow("accent beside its plain letter") << QStringLiteral("zo\u00EB") << QStringLiteral("zoe") << false;
    QTest::addRow("one letter more") << QStringLiteral("anna.arndt") << QStringLiteral("anna.arndt2") << false;
    QTest::addRow("other classes") << QStringLiteral("7a") << QStringLiteral("7b") << false;
    QTest::addRow("other year") << QStringLiteral("7a") << QStringLiteral("8a") << false;
}

void LookAlikeNamesTest::keys()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, confusable);

    const std::optional<QString> firstKey = lookAlikeKey(first);
    const std::optional<QString> secondKey = lookAlikeKey(second);
    // lookAlikeKey() returns an optional. QVERIFY leaves the function when a key is absent, which
    // keeps the dereferences below valid.
    QVERIFY(firstKey && secondKey);
    // Two empty keys would be equal and let the rows marked true pass without a real comparison.
    QVERIFY(!firstKey->isEmpty());
    QCOMPARE(*firstKey == *secondKey, confusable);
}

void LookAlikeNamesTest::refusals_data()
{
    QTest::addColumn<QByteArray>("pupils");
    QTest::addColumn<QByteArray>("teachers");
    QTest::addColumn<QStringList>("serverLogins");
    QTest::addColumn<QStringList>("serverClasses");
    QTest::addColumn<QStringList>("expected");

    // A name equal to the server's is the same account or class, not a look-alike. Class 8c is in
    // no pupil's row; the teacher may have it because serverClasses holds it.
    QTest::addRow("nothing confusable; the server's own names again")
        << pupilsHead + "7a;anna.arndt;Anna Arndt\n7b;ben.boehm;Ben Böhm\n7b;jörg;Jörg\n7b;jorg;Jorg\n"
        << teachersHead + "albers;Frau Albers;\"7a, 7b, 8c\"\n"
        << QStringList{"anna.arndt", "albers", "postgres"} << QStringList{"7a", "8c"} << QStringList();
    QTest::addRow("logins of the pupils' list")
        << pupilsHead + "7a;anna.arndt;Anna Arndt\n7a;\u0251nna.arndt;Anna Arndt\n7a;emil.ernst;Emil Ernst\n"
                        "7a;emi\u01C0.ernst;Emil Ernst\n7a;ANNA.ARNDT;Anna Arndt\n"
        << QByteArray() << QStringList() << QStringList()
        << QStringList{"schueler.csv, Zeile 3: Der Anmeldename „\u0251nna.arndt“ ist mit „anna.arndt“ in Zeile 2 verwechselbar.",
                       "schueler.csv, Zeile 5: Der Anmeldename „emi\u01C0.ernst“ ist mit „emil.ernst“ in Zeile 4 verwechselbar.",
                       "schueler.csv, Zeile 6: Der Anmeldename „ANNA.ARNDT“ ist mit „anna.arndt“ in Zeile 2 verwechselbar."};
    // The pupils' list is compared first, so the teacher's line is the refused one. As the other
    // name is in another file, the text names that file too.
    QTest::addRow("a teacher's login beside a pupil's")
        << pupilsHead + "7a;anna.arndt;Anna Arndt\n" << teachersHead + "albers;Frau Albers;7a\nAnna.Arndt;Frau Arndt;7a\n"
        << QStringList() << QStringList()
        << QStringList{"lehrer.csv, Zeile 3: Der Anmeldename „Anna.Arndt“ ist mit „anna.arndt“ in schueler.csv, Zeile 2 "
                       "verwechselbar."};
    QTest::addRow("logins beside roles of the server")
        << pupilsHead + "7a;ANNA.ARNDT;Anna Arndt\n7a;Postgres;Paul\n7a;ben.boehm;Ben Böhm\n"
        << teachersHead + "a1bers;Frau Albers;7a\n"
        << QStringList{"albers", "anna.arndt", "ben.boehm", "postgres"} << QStringList()
        << QStringList{"schueler.csv, Zeile 2: Der Anmeldename „ANNA.ARNDT“ ist mit „anna.arndt“ auf dem Server verwechselbar.",
                       "schueler.csv, Zeile 3: Der Anmeldename „Postgres“ ist mit „postgres“ auf dem Server verwechselbar.",
                       "lehrer.csv, Zeile 2: Der Anmeldename „a1bers“ ist mit „albers“ auf dem Server verwechselbar."};
    QTest::addRow("a list's look-alike is told before the server's")
        << pupilsHead + "7a;anna.arndt;Anna Arndt\n7a;Anna.Arndt;Anna Arndt\n" << QByteArray()
        << QStringList{"ANNA.ARNDT"} << QStringList()
        << QStringList{"schueler.csv, Zeile 2: Der Anmeldename „anna.arndt“ ist mit „ANNA.ARNDT“ auf dem Server verwechselbar.",
                       "schueler.csv, Zeile 3: Der Anmeldename „Anna.Arndt“ ist mit „anna.arndt“ in Zeile 2 verwechselbar."};
    QTest::addRow("classes, each told once")
        << pupilsHead + "7a;anna;Anna\n7\u0251;ben;Ben\n7\u0251;cem;Cem\n8B;dora;Dora\n7A;emil;Emil\n"
        << QByteArray() << QStringList() << QStringList{"8b"}
        << QStringList{"schueler.csv, Zeile 3: Der Name der Klasse „7\u0251“ ist mit „7a“ in Zeile 2 verwechselbar.",
                       "schueler.csv, Zeile 5: Der Name der Klasse „8B“ ist mit „8b“ auf dem Server verwechselbar.",
                       "schueler.csv, Zeile 6: Der Name der Klasse „7A“ ist mit „7a“ in Zeile 2 verwechselbar."};
    QTest::addRow("among the list's other problems, in file order")
        << pupilsHead + "7a;anna;Anna\n7a;ANNA;Anna\n7a;ben;\n7a;Ben;Ben\n"
        << teachersHead + "albers;Frau Albers;9z\nAlbers;Frau Albers;7a\n" << QStringList{"albers"} << QStringList()
        << QStringList{"schueler.csv, Zeile 3: Der Anmeldename „ANNA“ ist mit „anna“ in Zeile 2 verwechselbar.",
                       "schueler.csv, Zeile 4: Das Feld „Anzeigename“ ist leer.",
                       "lehrer.csv, Zeile 2: Die Klasse „9z“ gibt es nicht.",
                       "lehrer.csv, Zeile 3: Der Anmeldename „Albers“ ist mit „albers“ auf dem Server verwechselbar."};
}

void LookAlikeNamesTest::refusals()
{
    QFETCH(QByteArray, pupils);
    QFETCH(QByteArray, teachers);
    QFETCH(QStringList, serverLogins);
    QFETCH(QStringList, serverClasses);
    QFETCH(QStringList, expected);

    // Rows without teachers pass an empty file name together with the empty bytes, as for an
    // import of one list.
    ClassList list = readClassList(pupilsFile, pupils, teachers.isEmpty() ? QString() : teachersFile, teachers, serverClasses);
    // The returned text stays empty even in the rows that find look-alikes; what was found is
    // added to list.problems, so the list must not be const.
    QCOMPARE(refuseLookAlikes(list, serverLogins, serverClasses), QString());
    QStringList problems;
    for (const ListProblem& problem : list.problems)
        problems.append(problem.describe());
    QCOMPARE(problems, expected);
}

QTEST_GUILESS_MAIN(LookAlikeNamesTest)
#include "tst_lookalikenames.moc"
