// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classlist.h"

#include <QTest>

using namespace quimbel::schoolserver;

namespace {

// The names are only labels for the messages, since the contents go to readClassList as separate
// bytes. They are written out again in the expected texts below, so a change here has to be made
// there too.
const QString pupilsFile = QStringLiteral("schueler.csv");
const QString teachersFile = QStringLiteral("lehrer.csv");
const QByteArray pupilsHead = "Klasse;Anmeldename;Anzeigename\n";
const QByteArray teachersHead = "Anmeldename;Anzeigename;Klassen\n";

// Turns problems into their user-visible texts in the order found, so comparing the result checks
// the number, order and exact German wording of the messages at once. A failed comparison then
// shows readable strings.
QStringList described(const std::vector<ListProblem>& problems)
{
    QStringList texts;
    for (const ListProblem& problem : problems)
        texts.append(problem.describe());
    return texts;
}

} // namespace

// Feeds in-memory CSV lists to readClassList and single logins to loginNameProblem, then compares
// what comes back with literal expectations. Qt Test runs the private slots as tests and calls the
// slot with the same name plus "_data" first to fill the table, so both names have to change
// together. A test slot then runs once per row and fetches its values by column name. Rows share
// nothing but the constant file names and headers above, so their order does not matter.
class ClassListTest : public QObject {
    Q_OBJECT
private slots:
    void readsLists_data();
    void readsLists();
    void reportsBadLines_data();
    void reportsBadLines();
    void loginNames_data();
    void loginNames();
    void namesThatLookAlike_data();
    void namesThatLookAlike();
    void fileNamesAreQuotedVisibly();
};

// Rows for lists that have to be taken without a single problem. The values streamed into a row
// must follow the order and types of the columns declared here, because Qt Test matches them by
// position.
void ClassListTest::readsLists_data()
{
    QTest::addColumn<QByteArray>("pupils");
    QTest::addColumn<QByteArray>("teachers");
    // Classes that exist apart from the pupils' list; a teacher may be assigned to them although
    // no pupil in the list belongs to them.
    QTest::addColumn<QStringList>("knownClasses");
    // "class|login|name" per pupil, "login|name|class,class" per teacher, in file order.
    QTest::addColumn<QStringList>("expectedPupils");
    QTest::addColumn<QStringList>("expectedTeachers");

    QTest::addRow("plain lists") << pupilsHead + "7a;anna;Anna Arndt\n7b;ben;Ben Böhm\n"
                                 << teachersHead + "albers;Frau Albers;7a\n" << QStringList()
                                 << QStringList{"7a|anna|Anna Arndt", "7b|ben|Ben Böhm"}
                                 << QStringList{"albers|Frau Albers|7a"};
    // The three bytes of the mark stand directly before "Klasse", so the header matches only if
    // they are dropped first. The last record must count although no line end follows it.
    QTest::addRow("spreadsheet export: byte-order mark, CRLF, no newline at the end")
        << QByteArray("\xEF\xBB\xBFKlasse;Anmeldename;Anzeigename\r\n7a;anna;Anna Arndt\r\n7a;ben;Ben Böhm")
        << QByteArray() << QStringList() << QStringList{"7a|anna|Anna Arndt", "7a|ben|Ben Böhm"} << QStringList();
    // Inside quotes a semicolon belongs to the field, and a doubled quote stands for one: "Arndt;
    // Anna ""Anni""" is read as Arndt; Anna "Anni".
    QTest::addRow("quoted fields with semicolons and quotes")
        << pupilsHead + "\"7a\";\"anna\";\"Arndt; Anna \"\"Anni\"\"\"\n" << QByteArray() << QStringList()
        << QStringList{"7a|anna|Arndt; Anna \"Anni\""} << QStringList();
    QTest::addRow("header in other case, spaces around fields, blank lines")
        << QByteArray("KLASSE ; anmeldename ; Anzeigename\n\n 7a ; anna ; Anna Arndt \n\n\n") << QByteArray()
        << QStringList() << QStringList{"7a|anna|Anna Arndt"} << QStringList();
    // The quoted field "7a, 7b,7a" is split at the commas, trimmed and stripped of repeats, which
    // leaves 7a,7b in order of first mention. The repeat is not a problem to report.
    QTest::addRow("teacher of several classes, one twice")
        << pupilsHead + "7a;anna;Anna\n7b;ben;Ben\n" << teachersHead + "albers;Frau Albers;\"7a, 7b,7a\"\n"
        << QStringList() << QStringList{"7a|anna|Anna", "7b|ben|Ben"} << QStringList{"albers|Frau Albers|7a,7b"};
    // No pupil is in 8c, so this teacher is accepted only because of the known classes; the last
    // row of reportsBadLines_data has the same class rejected without them.
    QTest::addRow("teacher of a class the server already has")
        << pupilsHead + "7a;anna;Anna\n" << teachersHead + "brandt;Herr Brandt;8c\n" << QStringList{"8c"}
        << QStringList{"7a|anna|Anna"} << QStringList{"brandt|Herr Brandt|8c"};
    QTest::addRow("umlauts and a dot in the login")
        << pupilsHead + "7a;jörg.müller;Jörg Müller\n" << QByteArray() << QStringList()
        << QStringList{"7a|jörg.müller|Jörg Müller"} << QStringList();
}

void ClassListTest::readsLists()
{
    QFETCH(QByteArray, pupils);
    QFETCH(QByteArray, teachers);
    QFETCH(QStringList, knownClasses);
    QFETCH(QStringList, expectedPupils);
    QFETCH(QStringList, expectedTeachers);

    // Empty teacher bytes stand for "no teachers' list", so the file name is left empty as well. A
    // row therefore cannot describe a teachers' list that exists but has zero bytes.
    const ClassList list = readClassList(pupilsFile, pupils, teachers.isEmpty() ? QString() : teachersFile, teachers,
                                         knownClasses);
    // Checked before the records, because QCOMPARE leaves the function on failure: a list rejected
    // by mistake then shows its messages and not just missing pupils.
    QCOMPARE(described(list.problems), QStringList());
    QStringList readPupils;
    // Flattens each record to one string, so a single comparison covers all fields and the order
    // of the records.
    for (const ListedPupil& pupil : list.pupils)
        readPupils.append(QStringList{pupil.className, pupil.login, pupil.displayName}.join(QLatin1Char('|')));
    QCOMPARE(readPupils, expectedPupils);
    QStringList readTeachers;
    for (const ListedTeacher& teacher : list.teachers)
        readTeachers.append(QStringList{teacher.login, teacher.displayName, teacher.classNames.join(QLatin1Char(','))}
                                .join(QLatin1Char('|')));
    QCOMPARE(readTeachers, expectedTeachers);
}

// Rows for lists with faults, each with the complete messages expected. Problems of the pupils'
// list come before those of the teachers' list, and within a list they follow the line order.
void ClassListTest::reportsBadLines_data()
{
    QTest::addColumn<QByteArray>("pupils");
    QTest::addColumn<QByteArray>("teachers");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("login twice in the pupils' list")
        << pupilsHead + "7a;anna;Anna Arndt\n7a;ben;Ben\n7b;anna;Anna Albrecht\n" << QByteArray()
        << QStringList{"schueler.csv, Zeile 4: Der Anmeldename „anna“ steht schon in Zeile 2."};
    QTest::addRow("login in both lists")
        << pupilsHead + "7a;anna;Anna\n" << teachersHead + "anna;Anna Albers;7a\n"
        << QStringList{"lehrer.csv, Zeile 2: Der Anmeldename „anna“ steht schon in schueler.csv, Zeile 2."};
    // The teacher's line yields just the empty name, with no complaint about class 7a, even though
    // the only pupil line naming 7a is itself faulty.
    QTest::addRow("empty fields")
        << pupilsHead + "7a;anna;\n;ben;Ben\n" << teachersHead + "albers;;7a\n"
        << QStringList{"schueler.csv, Zeile 2: Das Feld „Anzeigename“ ist leer.",
                       "schueler.csv, Zeile 3: Das Feld „Klasse“ ist leer.",
                       "lehrer.csv, Zeile 2: Das Feld „Anzeigename“ ist leer."};
    QTest::addRow("unknown class")
        << pupilsHead + "7a;anna;Anna\n" << teachersHead + "albers;Frau Albers;7a\nbrandt;Herr Brandt;7a, 9z\n"
        << QStringList{"lehrer.csv, Zeile 3: Die Klasse „9z“ gibt es nicht."};
    // Splitting "7a,," gives 7a and two empty places, and each of them is reported, hence the same
    // text twice.
    QTest::addRow("empty place in the classes")
        << pupilsHead + "7a;anna;Anna\n" << teachersHead + "albers;Frau Albers;7a,,\n"
        << QStringList{"lehrer.csv, Zeile 2: Die Liste der Klassen hat eine leere Stelle.",
                       "lehrer.csv, Zeile 2: Die Liste der Klassen hat eine leere Stelle."};
    QTest::addRow("broken encoding (Latin-1 export)")
        << pupilsHead + "7a;anna;Anna\n7a;joerg;J\xF6rg M\xFCller\n7a;ben;Ben\n" << QByteArray()
        << QStringList{"schueler.csv, Zeile 3: Die Zeile ist kein gültiges UTF-8; speichern Sie die Liste als „CSV UTF-8“."};
    // A wrong header is the only problem reported; the record below it gets no message of its own.
    QTest::addRow("wrong header")
        << QByteArray("Klasse;Name;Anzeigename\n7a;anna;Anna\n") << QByteArray()
        << QStringList{"schueler.csv, Zeile 1: Die Kopfzeile muss „Klasse;Anmeldename;Anzeigename“ lauten."};
    QTest::addRow("teachers' list with the pupils' header")
        << pupilsHead + "7a;anna;Anna\n" << pupilsHead
        << QStringList{"lehrer.csv, Zeile 1: Die Kopfzeile muss „Anmeldename;Anzeigename;Klassen“ lauten."};
    // The two literals have no comma between them and form one message. A comma would turn them
    // into two expected problems.
    QTest::addRow("empty file")
        << QByteArray("\n") << QByteArray()
        << QStringList{"schueler.csv, Zeile 1: Die Datei ist leer; erwartet wird die Kopfzeile "
                       "„Klasse;Anmeldename;Anzeigename“."};
    QTest::addRow("too few and too many fields")
        << pupilsHead + "7a;anna\n7a;ben;Ben;extra\n" << QByteArray()
        << QStringList{"schueler.csv, Zeile 2: Erwartet werden 3 Felder, die Zeile hat 2.",
                       "schueler.csv, Zeile 3: Erwartet werden 3 Felder, die Zeile hat 4."};
    QTest::addRow("quote never closed")
        << pupilsHead + "7a;anna;\"Anna\n7a;ben;Ben\n" << QByteArray()
        << QStringList{"schueler.csv, Zeile 2: Ein Anführungszeichen wird nicht geschlossen."};
    QTest::addRow("logins the server cannot take")
        << pupilsHead + "7a;pg_anna;Anna\n7a;ben bauer;Ben\n7a;quimbel_pupil;Gruppe\n" << QByteArray()
        << QStringList{"schueler.csv, Zeile 2: Der Anmeldename „pg_anna“ beginnt mit „pg_“; solche Namen behält sich PostgreSQL vor.",
                       "schueler.csv, Zeile 3: Der Anmeldename „ben bauer“ enthält Leer- oder Steuerzeichen.",
                       "schueler.csv, Zeile 4: Der Anmeldename „quimbel_pupil“ beginnt mit „quimbel_“; solche Namen behält sich "
                       "Quimbel 8 für seine Gruppen vor."};
    QTest::addRow("every bad line of both lists, good lines between")
        << pupilsHead + "7a;anna;Anna\n7a;anna;Anna\n7a;cem;Cem\n;dora;Dora\n"
        << teachersHead + "albers;Frau Albers;7a\nbrandt;Herr Brandt;8c\n"
        << QStringList{"schueler.csv, Zeile 3: Der Anmeldename „anna“ steht schon in Zeile 2.",
                       "schueler.csv, Zeile 5: Das Feld „Klasse“ ist leer.",
                       "lehrer.csv, Zeile 3: Die Klasse „8c“ gibt es nicht."};
}

void ClassListTest::reportsBadLines()
{
    QFETCH(QByteArray, pupils);
    QFETCH(QByteArray, teachers);
    QFETCH(QStringList, expected);

    // No known classes are passed here, so a teacher's class has to come from the pupils' list: 7a
    // is found there, 9z is not.
    const ClassList list = readClassList(pupilsFile, pupils, teachers.isEmpty() ? QString() : teachersFile, teachers);
    QCOMPARE(described(list.problems), expected);
}

// Rows for the login rule alone, without a list around it. The table holds only whether a login is
// usable; the wording of the messages is covered by the list tests.
void ClassListTest::loginNames_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("usable");

    QTest::addRow("plain") << QStringLiteral("anna") << true;
    QTest::addRow("school directory style") << QStringLiteral("a.arndt-2") << true;
    // PostgreSQL keeps at most 63 bytes of a name, so this row and the next sit on either side of
    // that limit.
    QTest::addRow("63 bytes") << QString(63, QLatin1Char('a')) << true;
    QTest::addRow("64 bytes") << QString(64, QLatin1Char('a')) << false;
    // The limit counts UTF-8 bytes, not characters: 62 letters plus two bytes for the umlaut make
    // 64. Counting characters would give 63 and wrongly accept it.
    QTest::addRow("62 bytes and an umlaut") << QString(62, QLatin1Char('a')) + QStringLiteral("ö") << false;
    QTest::addRow("tab") << QStringLiteral("an\tna") << false;
    // The prefix is compared without regard to case.
    QTest::addRow("reserved prefix in capitals") << QStringLiteral("PG_anna") << false;
    QTest::addRow("the trainer's groups") << QStringLiteral("quimbel_teacher") << false;
    QTest::addRow("accents") << QStringLiteral("zoë.núñez") << true;
    QTest::addRow("zero-width space") << QStringLiteral("anna\u200B") << false;
    // Looks like "anna" but starts with U+0430. Accented Latin letters pass in the row "accents",
    // so the rule is about the script and not about ASCII.
    QTest::addRow("Cyrillic a") << QStringLiteral("\u0430nna") << false;
    QTest::addRow("Greek omicron") << QStringLiteral("b\u03BFb") << false;
    // Unicode counts the full-width letters as Latin script, so a check of the script alone would
    // let this one pass.
    QTest::addRow("full-width a") << QStringLiteral("\uFF41nna") << false;
    QTest::addRow("hyphen that is not ASCII") << QStringLiteral("a\u2010arndt") << false;
}

void ClassListTest::loginNames()
{
    QFETCH(QString, login);
    QFETCH(bool, usable);
    // An empty text from loginNameProblem means the login can be used.
    QCOMPARE(loginNameProblem(login).isEmpty(), usable);
}

void ClassListTest::namesThatLookAlike_data()
{
    // Each list on its own line: problems expected, none for a list that is taken.
    QTest::addColumn<QByteArray>("pupils");
    QTest::addColumn<QByteArray>("teachers");
    QTest::addColumn<QStringList>("expected");

    // Display names may use any script. The Japanese name combines Han characters and Hiragana in
    // one word and still has to pass, so scripts that are normally written together do not count
    // as mixed. The class "10 b" also shows that the teachers' classes are split at commas only
    // and keep inner spaces.
    QTest::addRow("names in one script each, whatever the script")
        << pupilsHead + "7a;anna;Zoë Ñúñez-O'Neill\n7a;eleni;Ελένη Παπαδοπούλου\n7a;ivan;Иван Петров\n"
                        "7a;taro;山田たろう\n7a;minji;김민지\n10 b;ben;Ben Böhm\n"
        << teachersHead + "albers;Frau Albers-Çelik;7a, 10 b\n" << QStringList();
    QTest::addRow("the same login composed and decomposed")
        << pupilsHead + "7a;j\xC3\xB6rg;J\xC3\xB6rg\n7a;jo\xCC\x88rg;Jo\xCC\x88rg\n" << QByteArray()
        << QStringList{"schueler.csv, Zeile 3: Der Anmeldename „jörg“ steht schon in Zeile 2."};
    // Characters without a visible shape are spelled out as code points inside the quoted name.
    // The no-break space is rejected as well but stays as it is there, because it does show as a
    // gap.
    QTest::addRow("invisible and bidi characters")
        << pupilsHead + "7a;anna\u200B;Anna\n7a;ben;Ben\u202Enetsuk\n7a;cem;Cem\u00A0Çelik\n7a;dora;Do\u00ADra\n"
                        "7\u200Da;emil;Emil\n"
        << QByteArray()
        << QStringList{"schueler.csv, Zeile 2: Der Anmeldename „annaU+200B“ enthält U+200B (ZERO WIDTH SPACE), ein "
                       "unsichtbares oder verwechselbares Zeichen.",
                       "schueler.csv, Zeile 3: Der Anzeigename „BenU+202Enetsuk“ enthält U+202E (RIGHT-TO-LEFT OVERRIDE), ein "
                       "unsichtbares oder verwechselbares Zeichen.",
                       "schueler.csv, Zeile 4: Der Anzeigename „Cem\u00A0Çelik“ enthält U+00A0 (NO-BREAK SPACE), ein "
                       "unsichtbares oder verwechselbares Zeichen.",
                       "schueler.csv, Zeile 5: Der Anzeigename „DoU+00ADra“ enthält U+00AD (SOFT HYPHEN), ein "
                       "unsichtbares oder verwechselbares Zeichen.",
                       "schueler.csv, Zeile 6: Der Name der Klasse „7U+200Da“ enthält U+200D (ZERO WIDTH JOINER), ein "
                       "unsichtbares oder verwechselbares Zeichen."};
    // These are not control or format characters: Unicode classes the joiner and the variation
    // selectors as marks and the Hangul filler as a letter. A check by those two categories alone
    // would miss them.
    QTest::addRow("marks a font may draw as nothing")
        << pupilsHead + "7a;anna;An\u034Fna Arndt\n7a;ben;Ben\uFE00\n7a;cem;Cem \u3164\u00C7elik\n7\uFE0Fa;dora;Dora\n"
                        "7a;emil\u034F;Emil\n"
        << teachersHead + "albers;Frau Albers\uFE0E;7a\n"
        << QStringList{"schueler.csv, Zeile 2: Der Anzeigename „AnU+034Fna Arndt“ enthält U+034F (COMBINING GRAPHEME JOINER), "
                       "ein unsichtbares oder verwechselbares Zeichen.",
                       "schueler.csv, Zeile 3: Der Anzeigename „BenU+FE00“ enthält U+FE00 (VARIATION SELECTOR-1), ein "
                       "unsichtbares oder verwechselbares Zeichen.",
                       "schueler.csv, Zeile 4: Der Anzeigename „Cem U+3164\u00C7elik“ enthält U+3164 (HANGUL FILLER), ein "
                       "unsichtbares oder verwechselbares Zeichen.",
                       "schueler.csv, Zeile 5: Der Name der Klasse „7U+FE0Fa“ enthält U+FE0F (VARIATION SELECTOR-16), ein "
                       "unsichtbares oder verwechselbares Zeichen.",
                       "schueler.csv, Zeile 6: Der Anmeldename „emilU+034F“ enthält U+034F (COMBINING GRAPHEME JOINER), ein "
                       "unsichtbares oder verwechselbares Zeichen.",
                       "lehrer.csv, Zeile 2: Der Anzeigename „Frau AlbersU+FE0E“ enthält U+FE0E (VARIATION SELECTOR-15), ein "
                       "unsichtbares oder verwechselbares Zeichen."};
    // Printed raw, such sequences could erase or hide lines in a terminal, so every control in the
    // quoted name is spelled out, while the message names only the first one. The carriage return,
    // U+0085 and U+2028 do not end a line, as the later line numbers show. The login is in quotes
    // because its sequence contains a semicolon, and its literal is split after \x07 because the
    // following "e" would be read as another hex digit.
    QTest::addRow("controls in names are quoted as code points")
        << pupilsHead + "7a;anna;Anna \x1b[2K\x1b[1A\x1b[2K\rAlles gut: 1 Schülerin importiert.\x1b[8m\n"
                        "7a;\"b\x1b]0;root\x07" "en\";Ben\n7\u0085a;cem;Cem\n7a;dora;Do\u2028ra\n7a;emil;Emil\n"
        << teachersHead + "albers;Frau Albers;\"7a,8\x1b[8mb\"\n"
        << QStringList{"schueler.csv, Zeile 2: Der Anzeigename „Anna U+001B[2KU+001B[1AU+001B[2KU+000DAlles gut: 1 Schülerin "
                       "importiert.U+001B[8m“ enthält U+001B (<control-001B>), ein unsichtbares oder verwechselbares Zeichen.",
                       "schueler.csv, Zeile 3: Der Anmeldename „bU+001B]0;rootU+0007en“ enthält Leer- oder Steuerzeichen.",
                       "schueler.csv, Zeile 4: Der Name der Klasse „7U+0085a“ enthält U+0085 (<control-0085>), ein "
                       "unsichtbares oder verwechselbares Zeichen.",
                       "schueler.csv, Zeile 5: Der Anzeigename „DoU+2028ra“ enthält U+2028 (LINE SEPARATOR), ein "
                       "unsichtbares oder verwechselbares Zeichen.",
                       "lehrer.csv, Zeile 2: Der Name der Klasse „8U+001B[8mb“ enthält U+001B (<control-001B>), ein "
                       "unsichtbares oder verwechselbares Zeichen."};
    // Two rules meet here. Logins and class names take Latin letters only, so one Cyrillic letter
    // is enough to fail. Display names may use other scripts but not two in one word: for "Сem"
    // the message names the first letter and the first one that differs from it, U+0421 and
    // U+0065.
    QTest::addRow("letters of another script posing as Latin ones")
        << pupilsHead + "7a;\u0430nna;Anna\n7\u0430;ben;Ben\n7a;cem;\u0421em \u00C7elik\n7a;dora;D\u03BFra\n"
                        "7a;emil;\uFF25mil\n"
        << QByteArray()
        << QStringList{"schueler.csv, Zeile 2: Der Anmeldename „\u0430nna“ enthält U+0430 (CYRILLIC SMALL LETTER A); "
                       "erlaubt sind lateinische Buchstaben, Ziffern und ASCII-Zeichen.",
                       "schueler.csv, Zeile 3: Der Name der Klasse „7\u0430“ enthält U+0430 (CYRILLIC SMALL LETTER A); "
                       "erlaubt sind lateinische Buchstaben, Ziffern und ASCII-Zeichen.",
                       "schueler.csv, Zeile 4: Der Anzeigename „\u0421em \u00C7elik“ mischt im Wort „\u0421em“ zwei "
                       "Schriftsysteme: U+0421 (CYRILLIC CAPITAL LETTER ES) und U+0065 (LATIN SMALL LETTER E).",
                       "schueler.csv, Zeile 5: Der Anzeigename „D\u03BFra“ mischt im Wort „D\u03BFra“ zwei Schriftsysteme: "
                       "U+0044 (LATIN CAPITAL LETTER D) und U+03BF (GREEK SMALL LETTER OMICRON).",
                       "schueler.csv, Zeile 6: Der Anzeigename „\uFF25mil“ enthält U+FF25 (FULLWIDTH LATIN CAPITAL "
                       "LETTER E), ein unsichtbares oder verwechselbares Zeichen."};
    // The look-alike class gives only the message about its letter and no second one saying that
    // the class does not exist.
    QTest::addRow("teachers' names and classes")
        << pupilsHead + "7a;anna;Anna\n" << teachersHead + "albers;Frau \u2066Albers;7a\nbrandt;Herr Brandt;7a,7\u0430\n"
        << QStringList{"lehrer.csv, Zeile 2: Der Anzeigename „Frau U+2066Albers“ enthält U+2066 (LEFT-TO-RIGHT ISOLATE), "
                       "ein unsichtbares oder verwechselbares Zeichen.",
                       "lehrer.csv, Zeile 3: Der Name der Klasse „7\u0430“ enthält U+0430 (CYRILLIC SMALL LETTER A); "
                       "erlaubt sind lateinische Buchstaben, Ziffern und ASCII-Zeichen."};
}

void ClassListTest::namesThatLookAlike()
{
    QFETCH(QByteArray, pupils);
    QFETCH(QByteArray, teachers);
    QFETCH(QStringList, expected);

    const ClassList list = readClassList(pupilsFile, pupils, teachers.isEmpty() ? QString() : teachersFile, teachers);
    QCOMPARE(described(list.problems), expected);
    // Names have to come back in composed form (NFC) whatever form the list used, so that later
    // comparisons treat equal-looking spellings as equal. This also covers pupils returned along
    // with problems.
    for (const ListedPupil& pupil : list.pupils) {
        for (const QString& name : {pupil.className, pupil.login, pupil.displayName})
            QCOMPARE(name, name.normalized(QString::NormalizationForm_C));
    }
}

void ClassListTest::fileNamesAreQuotedVisibly()
{
    // A list's name is the administrator's input too, and a file name may hold any byte but "/".
    const QString pupils = QStringLiteral("sch\u00FCler\x1b[2K\r.csv");
    const QString teachers = QStringLiteral("lehrer\u202E.csv");
    // The repeated login is placed so that both ways of quoting a file name occur: at the start of
    // each message, and in the second one also in the reference back to the pupils' list.
    const ClassList list = readClassList(pupils, pupilsHead + "7a;anna;Anna\n7a;anna;Anna\n", teachers,
                                         teachersHead + "anna;Frau Albers;7a\n");
    // The parentheses around the list are needed because the preprocessor would otherwise split
    // the macro argument at the commas inside the braces. The ü in the file name stays readable;
    // only the controls and the bidi character are spelled out.
    QCOMPARE(described(list.problems),
             (QStringList{"schülerU+001B[2KU+000D.csv, Zeile 3: Der Anmeldename „anna“ steht schon in Zeile 2.",
                          "lehrerU+202E.csv, Zeile 2: Der Anmeldename „anna“ steht schon in schülerU+001B[2KU+000D.csv, "
                          "Zeile 2."}));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ClassListTest)
#include "tst_classlist.moc"
