// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "csvwriter.h"
#include "historycsv.h"
#include "historytestdata.h"
#include "historytexts.h"
#include "kindscore.h"
#include "numtext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace quimbel::history;
using quimbel::csvSeparator;
using quimbel::percentageText;
using quimbel::scoreboard::KindScore;
using quimbel::scoreboard::kindScore;
using quimbel::scoreboard::totalKind;

namespace {

// Reads CSV as a spreadsheet program does: fields in quotes may hold separators, quotes
// (doubled) and line breaks; records end with CRLF.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    // True between an opening quote and its closing one; there separators and line breaks belong
    // to the field.
    bool quoted = false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text[index];
        if (quoted) {
            // A doubled quote has to be looked for before a closing one, or the field would end at
            // its first half. \"\" inside quotes thus gives one quote, and the second is skipped.
            if (character == u'"' && index + 1 < text.size() && text[index + 1] == u'"') {
                field += u'"';
                ++index;
            } else if (character == u'"') {
                quoted = false;
            } else {
                field += character;
            }
        } else if (character == u'"') {
            // The opening quote itself is not part of the field.
            quoted = true;
        } else if (character == QLatin1Char(csvSeparator)) {
            record << field;
            // The field is stored even when empty, so two separators in a row give an empty cell
            // and the later columns keep their places.
            field.clear();
        } else if (character == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n') {
            // Only CR and LF together end a record. One of them alone outside quotes falls through
            // to the last branch and stays in the field.
            record << field;
            records << record;
            record.clear();
            field.clear();
            // Skips the LF, which would otherwise begin the next record's first field.
            ++index;
        } else {
            field += character;
        }
    }
    // Takes over a last record without a line end. After a closing CRLF both are empty, so no
    // extra empty record appears.
    if (!field.isEmpty() || !record.isEmpty())
        records << (record << field);
    return records;
}

} // namespace

// The tests fall into three groups: the CSV file, mostly read back with parseCsv(); the scores per
// kind of task; and the German sentences shown to the pupil, compared word for word. Most take
// their entries from test::threeDays(), whose numbers are behind the expected values.
class HistoryExportTest : public QObject {
    Q_OBJECT
private slots:
    void csvField_data();
    void csvField();
    void csvFormulaCellsStayText_data();
    void csvFormulaCellsStayText();
    void csvParsesBack();
    void csvListsAnEmptyGrading();
    void csvDatesAreBerlinTime_data();
    void csvDatesAreBerlinTime();
    void csvFileIsWrittenWhole();
    void kindScores_data();
    void kindScores();
    void emptyGrading_data();
    void emptyGrading();
    void weakestKind_data();
    void weakestKind();
    void problemTexts_data();
    void problemTexts();
    void salvageTexts_data();
    void salvageTexts();
};

void HistoryExportTest::csvField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::addRow("plain") << "gut-" << "gut-";
    QTest::addRow("umlaut") << "ungenügend" << "ungenügend";
    // The separator is a semicolon, so a decimal comma needs no quotes.
    QTest::addRow("decimal comma") << "66,67" << "66,67";
    QTest::addRow("separator") << "a;b" << "\"a;b\"";
    // A quote inside the text is doubled and the whole field is put in quotes.
    QTest::addRow("quote") << "sehr \"gut\"" << "\"sehr \"\"gut\"\"\"";
    QTest::addRow("line break") << "zwei\nZeilen" << "\"zwei\nZeilen\"";
    // A carriage return needs quotes even without a line feed.
    QTest::addRow("carriage return") << "a\rb" << "\"a\rb\"";
    // An empty text is written as nothing at all, not as a pair of quotes.
    QTest::addRow("empty") << "" << "";
}

void HistoryExportTest::csvField()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(quimbel::csvField(text), written);
    // With the line end added the field is a whole record. For the empty text this gives one
    // record with one empty field, where an empty input would give no record.
    QCOMPARE(parseCsv(written + QStringLiteral("\r\n")), QList<QStringList>{{text}});
}

void HistoryExportTest::csvFormulaCellsStayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written"); // as in the file; read back it is the text, "'" first when neutralised
    // A cell that starts like a formula gets an apostrophe in front, so that a spreadsheet shows
    // it and does not calculate it. The rows below go through the starting characters this
    // concerns and then the texts that must stay as they are.
    QTest::addRow("sum") << "=2+5" << "'=2+5";
    // Both rules apply: the apostrophe for the first character, and quotes around it all because
    // the text holds separators and quotes. The apostrophe stands inside the quotes.
    QTest::addRow("link") << "=HYPERLINK(\"http://x\";\"Note\")" << "\"'=HYPERLINK(\"\"http://x\"\";\"\"Note\"\")\"";
    QTest::addRow("plus") << "+1+cmd|' /C calc'!A0" << "'+1+cmd|' /C calc'!A0";
    QTest::addRow("minus") << "-2+3" << "'-2+3";
    QTest::addRow("at") << "@SUMME(A1)" << "'@SUMME(A1)";
    QTest::addRow("tab") << "\t=1" << "'\t=1";
    // The carriage return calls for the apostrophe as well as the quotes; the tab above needs only
    // the apostrophe.
    QTest::addRow("carriage return") << "\r=1" << "\"'\r=1\"";
    // The full-width equals sign, U+FF1D, is treated like the ordinary one.
    QTest::addRow("full-width equals") << "\uFF1D1+1" << "'\uFF1D1+1";
    // A dash alone is no number, so the exception for signed numbers below does not cover it.
    QTest::addRow("dash alone") << "-" << "'-";
    // Signed numbers stay untouched, with a decimal comma or a decimal point; an apostrophe would
    // turn a negative count into text that cannot be added up.
    QTest::addRow("negative count") << "-1" << "-1";
    QTest::addRow("negative percentage") << "-100,00" << "-100,00";
    QTest::addRow("signed number") << "+5" << "+5";
    QTest::addRow("negative decimal point") << "-0.5" << "-0.5";
    // Only the beginning of the text decides; an equals sign or a minus further on changes
    // nothing.
    QTest::addRow("equals later") << "a=b" << "a=b";
    QTest::addRow("grade with a minus") << "gut-" << "gut-";
}

void HistoryExportTest::csvFormulaCellsStayText()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(quimbel::csvField(text), written);
    // Worked out from the expected file text: '=2+5 reads back with its apostrophe, as reading
    // removes only quotes. The second condition covers fields in which the apostrophe follows an
    // opening quote.
    const QString readBack = written.startsWith(QLatin1Char('\'')) || written.startsWith(QLatin1String("\"'"))
        ? QLatin1Char('\'') + text
        : text;
    // Goes through csvLine(), so that a whole line is read back too and not only the single field.
    QCOMPARE(parseCsv(quimbel::csvLine({text})), QList<QStringList>{{readBack}});
}

void HistoryExportTest::csvParsesBack()
{
    auto entries = test::threeDays();
    entries[1].result.grade = QStringLiteral("ungenügend; \"fast\"\nneu"); // every character that needs quotes
    // A negative count must come back as -1. If it were taken for a formula, its apostrophe would
    // make toInt() give 0 below.
    entries[2].result.right[0] = -1;
    const QByteArray bytes = historyCsv(entries);
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding and show
    // umlauts correctly. It is three bytes long and is cut off before parsing.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> records = parseCsv(QString::fromUtf8(bytes.mid(3)));

    // The heading and three entries. The line break inside the changed grade must not make a fifth
    // record.
    QCOMPARE(records.size(), 4);
    QCOMPARE(records[0],
             (QStringList{"Datum", "Graph zeichnen richtig", "Graph zeichnen falsch", "Funktionsgleichung richtig",
                          "Funktionsgleichung falsch", "Steigung richtig", "Steigung falsch", "y-Achsenabschnitt richtig",
                          "y-Achsenabschnitt falsch", "Gesamtpunktzahl", "Prozent", "Note"}));
    // 15:30:12.345 UTC is 16:30:12 in Berlin in early March, before summer time; the milliseconds
    // are dropped. This needs the test to run with TZ=Europe/Berlin.
    const QStringList dates{"2026-03-02 16:30:12", "2026-03-03 16:30:12", "2026-03-04 16:30:12"};
    for (std::size_t index = 0; index < entries.size(); ++index) {
        // Record 0 is the heading, so entry 0 is in record 1.
        const QStringList& record = records[static_cast<int>(index) + 1];
        const HistoryEntry& entry = entries[index];
        QCOMPARE(record.size(), 12);
        QCOMPARE(record[0], dates[static_cast<int>(index)]);
        for (int kind = 0; kind < 4; ++kind) {
            // After the date each kind has two columns, right and then wrong: kind 2 is in columns
            // 5 and 6. Total, percentage and grade follow in 9, 10 and 11.
            QCOMPARE(record[1 + 2 * kind].toInt(), entry.result.right[kind]);
            QCOMPARE(record[2 + 2 * kind].toInt(), entry.result.wrong[kind]);
        }
        QCOMPARE(record[9].toInt(), entry.result.total);
        // The file has a decimal comma, which the German locale reads. The comparison is exact
        // because 75, 50 and 20 lose nothing in two decimals.
        QCOMPARE(QLocale(QLocale::German).toDouble(record[10]), entry.result.percentage);
        QCOMPARE(record[11], entry.result.grade);
    }
    // Two decimals are written even for a whole number.
    QCOMPARE(records[1][10], QStringLiteral("75,00"));
}

void HistoryExportTest::csvListsAnEmptyGrading()
{
    // "Note berechnen" on an empty board between the first and the second day.
    std::vector<HistoryEntry> entries = test::threeDays();
    // All counts stay 0; only the time and the grade are set, as a grading without answers has
    // them.
    HistoryEntry empty;
    // An hour after the first day's entry, so its row must read 17:30:12.
    empty.savedAt = entries[0].savedAt.addSecs(3600);
    empty.result.grade = QStringLiteral("ungenügend");
    entries.insert(entries.begin() + 1, empty);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Verlauf.csv"));
    QVERIFY(writeHistoryCsv(path, entries));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QStringList> records = parseCsv(QString::fromUtf8(file.readAll().mid(3)));

    // The heading, the three days and the empty grading, which the file lists although the chart
    // leaves it out.
    QCOMPARE(records.size(), 5);
    QCOMPARE(records[2],
             (QStringList{"2026-03-02 17:30:12", "0", "0", "0", "0", "0", "0", "0", "0", "0", "keine Antworten",
                          "ungenügend"}));
    // The others stay numbers a spreadsheet reads; the text is none, so its averages leave the row out.
    const QLocale german(QLocale::German);
    // All rows of entries except row 2, the empty grading.
    for (const int row : {1, 3, 4}) {
        bool number = false;
        // The flag tells whether the text was a number; the returned value alone would be 0 for a
        // text as well.
        german.toDouble(records[row][10], &number);
        QVERIFY2(number, qPrintable(records[row][10]));
    }
    // The second day has moved from row 2 to row 3, so its 50 % shows that the new row was
    // inserted and has replaced nothing.
    QCOMPARE(records[3][10], QStringLiteral("50,00"));
}

void HistoryExportTest::csvDatesAreBerlinTime_data()
{
    QTest::addColumn<QDateTime>("saved");
    QTest::addColumn<QString>("written");
    // Registered with TZ=Europe/Berlin: the file holds the time on the pupil's clock.
    QTest::addRow("winter") << QDateTime(QDate(2026, 1, 15), QTime(23, 30, 5), QTimeZone::utc()) << "2026-01-16 00:30:05";
    // Two hours ahead of UTC in summer, one in winter. The winter row also crosses midnight, so
    // its date has to change with the time.
    QTest::addRow("summer") << QDateTime(QDate(2026, 7, 1), QTime(6, 5), QTimeZone::utc()) << "2026-07-01 08:05:00";
    // This row and the next are one second apart, yet the written time goes from 01:59:59 to
    // 03:00:00, as the hour between does not exist on that day.
    QTest::addRow("before the clocks go forward") << QDateTime(QDate(2026, 3, 29), QTime(0, 59, 59), QTimeZone::utc())
                                                  << "2026-03-29 01:59:59";
    QTest::addRow("after the clocks went forward") << QDateTime(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc())
                                                   << "2026-03-29 03:00:00";
    // The hour from two to three comes twice on this day: 00:30 UTC is still summer time, 01:30
    // UTC is already winter time, and both are written as 02:30:00. The file does not tell them
    // apart.
    QTest::addRow("before the clocks go back") << QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc())
                                               << "2026-10-25 02:30:00";
    QTest::addRow("after the clocks went back") << QDateTime(QDate(2026, 10, 25), QTime(1, 30), QTimeZone::utc())
                                                << "2026-10-25 02:30:00";
}

void HistoryExportTest::csvDatesAreBerlinTime()
{
    QFETCH(QDateTime, saved);
    QFETCH(QString, written);
    // Checked first, so that a run without the time zone fails here with a clear reason and not
    // with dates that seem wrongly converted.
    QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Berlin"));
    std::vector<HistoryEntry> entries{test::threeDays()[0]};
    entries[0].savedAt = saved;
    const QList<QStringList> records = parseCsv(QString::fromUtf8(historyCsv(entries).mid(3)));
    // The heading and the one entry; this also makes sure that the record read next exists.
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[1][0], written);
}

void HistoryExportTest::csvFileIsWrittenWhole()
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Verlauf.csv"));
    const auto entries = test::threeDays();
    QVERIFY(writeHistoryCsv(path, entries));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds exactly the bytes historyCsv() gives, byte order mark included.
    QCOMPARE(file.readAll(), historyCsv(entries));
    // Verlauf.csv is a file by now, so nothing can be created beneath it. This makes the writing
    // fail whatever rights the user running the test has.
    QVERIFY(!writeHistoryCsv(QDir(folder.path()).filePath(QStringLiteral("Verlauf.csv/inner.csv")), entries));
}

void HistoryExportTest::kindScores_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("grade");
    // The first of the three days: 2 right on "Graph zeichnen", 1 right on
    // "Funktionsgleichung", 1 wrong on "Steigung", nothing on "y-Achsenabschnitt".
    QTest::addRow("only right") << 0 << 2 << 0 << "100,0\u00A0%" << "sehr gut";
    // Wrong answers alone give a percentage and a grade; no answers at all, in the next row, give
    // neither.
    QTest::addRow("only wrong") << 2 << 0 << 1 << "0,0\u00A0%" << "ungenügend";
    QTest::addRow("no answers") << 3 << 0 << 0 << "" << "";
    // The total goes over all four kinds: 3 right and 1 wrong, so 3 of 4.
    QTest::addRow("total") << totalKind << 3 << 1 << "75,0\u00A0%" << "gut-";
}

void HistoryExportTest::kindScores()
{
    QFETCH(int, kind);
    const KindScore score = kindScore(test::threeDays()[0].result, kind);
    QTEST(score.right, "right");
    QTEST(score.wrong, "wrong");
    // The percentage is missing when there was no answer to divide by; it then becomes an empty
    // text, as the row for no answers expects.
    QTEST(score.percentage ? percentageText(*score.percentage) : QString(), "percentage");
    QTEST(score.grade, "grade");
}

void HistoryExportTest::emptyGrading_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("wrongOnSlope");
    QTest::addColumn<bool>("empty");
    QTest::addRow("untouched board") << 0 << 0 << true;
    // A single answer, right or wrong, is enough for a grading to count as not empty.
    QTest::addRow("one right") << 1 << 0 << false;
    QTest::addRow("one wrong") << 0 << 1 << false;
    // The sign penalty can cancel a wrong answer: the scoreboard then has nothing to divide by.
    QTest::addRow("penalty cancels the answer") << -1 << 1 << true;
}

void HistoryExportTest::emptyGrading()
{
    QFETCH(int, total);
    QFETCH(int, wrongOnSlope);
    quimbel::scoreboard::SavedResult result;
    // The whole total is put on the first kind, so that the sum of the right answers and the total
    // agree, as in a saved result.
    result.right[0] = total;
    result.total = total;
    result.wrong[2] = wrongOnSlope;
    // What counts is right and wrong together: a total of -1 and 1 wrong answer make 0 and so an
    // empty grading, although something was answered.
    QTEST(isEmptyGrading(result), "empty");
}

void HistoryExportTest::weakestKind_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("sentence");
    // Over the three days „Steigung“ has 1 + 2 + 3 wrong and 0 + 1 + 1 right answers, so 6 of 8 or
    // 75 % are wrong. For „Graph zeichnen“ it is only 1 of 4.
    QTest::addRow("three days")
        << 3 << "Den größten Anteil falscher Antworten gab es bei „Steigung“: 75,0\u00A0% der Antworten waren falsch.";
    // On the first day the only answer on „Steigung“ was wrong, so 1 of 1.
    QTest::addRow("first day")
        << 1 << "Den größten Anteil falscher Antworten gab es bei „Steigung“: 100,0\u00A0% der Antworten waren falsch.";
    // Without any entry there is nothing to divide by, and the sentence names no kind.
    QTest::addRow("none") << 0 << "Bisher gab es keine falschen Antworten.";
}

void HistoryExportTest::weakestKind()
{
    QFETCH(int, days);
    const auto entries = test::threeDays();
    // Takes the first `days` entries; 0 gives an empty span, not an error.
    QTEST(weakestKindSentence(std::span(entries).first(static_cast<std::size_t>(days))), "sentence");
}

void HistoryExportTest::problemTexts_data()
{
    QTest::addColumn<StoreStatus>("status");
    // The action travels as an int and is cast back in problemTexts(), while StoreStatus is
    // declared as a metatype in historytestdata.h and can be a column itself.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("text");
    const int save = static_cast<int>(StoreAction::Save);
    const int load = static_cast<int>(StoreAction::Load);
    // Success gives an empty text: there is nothing to tell the pupil.
    QTest::addRow("done") << StoreStatus::Done << save << "";
    // No entries were taken over here, so the text calls this result the first entry.
    // salvageTexts() covers the histories from which some could be read.
    QTest::addRow("renewed on save")
        << StoreStatus::Renewed << save
        << "Der Verlauf war beschädigt und wurde als „/daten/verlauf.sqlite.defekt-1“ beiseitegelegt. Ein neuer Verlauf "
           "wurde angelegt; er enthält dieses Ergebnis als ersten Eintrag.";
    // When saving fails, the text first says that the result itself is stored and only the history
    // lacks it. The texts for loading have no such beginning.
    QTest::addRow("locked on save") << StoreStatus::Locked << save
                                    << "Das Ergebnis ist gespeichert, aber nicht in den Verlauf eingetragen: Ein zweites "
                                       "Quimbel 8, auf diesem oder einem anderen Rechner, hält den Verlauf gerade "
                                       "gesperrt. Schließ es, dann kommen deine nächsten Ergebnisse wieder in den "
                                       "Verlauf.";
    // The text names the folder of the history, not the file, as the folder is what cannot be
    // written to.
    QTest::addRow("unwritable on load") << StoreStatus::Unwritable << load
                                        << "Der Verlauf kann nicht geöffnet werden: In den Ordner „/daten“ kann nicht "
                                           "geschrieben werden. Sag deiner Lehrkraft Bescheid.";
    QTest::addRow("newer on load")
        << StoreStatus::Newer << load
        << "Der Verlauf stammt von einer neueren Version von Quimbel 8 und bleibt unverändert. Sag deiner Lehrkraft "
           "Bescheid.";
    // Differs from a damaged history only in its first part: the file put aside was never a
    // history, so the text does not call it damaged.
    QTest::addRow("another program's file on save")
        << StoreStatus::Replaced << save
        << "Unter dem Namen des Verlaufs lag die Datei eines anderen Programms. Diese Datei wurde als "
           "„/daten/verlauf.sqlite.defekt-1“ beiseitegelegt. Ein neuer Verlauf wurde angelegt; er enthält dieses "
           "Ergebnis als ersten Eintrag.";
    QTest::addRow("read-only on save") << StoreStatus::ReadOnly << save
                                       << "Das Ergebnis ist gespeichert, aber nicht in den Verlauf eingetragen: Der "
                                          "Verlauf ist schreibgeschützt und kann nur gelesen werden. Sag deiner "
                                          "Lehrkraft Bescheid.";
    // The only one of these texts that ends by saying that things go on by themselves, once there
    // is space again.
    QTest::addRow("full disk on save") << StoreStatus::DiskFull << save
                                       << "Das Ergebnis ist gespeichert, aber nicht in den Verlauf eingetragen: Auf "
                                          "dem Datenträger ist kein Platz mehr frei. Sag deiner Lehrkraft Bescheid. "
                                          "Sobald wieder Platz ist, geht es weiter.";
    QTest::addRow("disk error on load") << StoreStatus::DiskError << load
                                        << "Der Verlauf kann nicht gelesen werden: Der Datenträger meldet einen "
                                           "Fehler. Sag deiner Lehrkraft Bescheid.";
    QTest::addRow("no driver on save") << StoreStatus::NoDriver << save
                                       << "Das Ergebnis ist gespeichert, aber nicht in den Verlauf eingetragen: "
                                          "Quimbel 8 ist unvollständig installiert: Der SQLite-Treiber von Qt fehlt. "
                                          "Sag deiner Lehrkraft Bescheid.";
}

void HistoryExportTest::problemTexts()
{
    QFETCH(StoreStatus, status);
    QFETCH(int, action);
    // The name of the file put aside is given for each status, but only the texts for Renewed and
    // Replaced may show it; the other rows would fail if it slipped in.
    const StoreOutcome outcome{status, QStringLiteral("/daten/verlauf.sqlite.defekt-1")};
    QTEST(storeProblemText(outcome, static_cast<StoreAction>(action), QStringLiteral("/daten/verlauf.sqlite")), "text");
}

void HistoryExportTest::salvageTexts_data()
{
    QTest::addColumn<int>("salvaged");
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("text");
    const int save = static_cast<int>(StoreAction::Save);
    const int load = static_cast<int>(StoreAction::Load);
    // The beginning all rows share; they differ only in what became of the old entries.
    const QString put = QStringLiteral("Der Verlauf war beschädigt und wurde als „/daten/verlauf.sqlite.defekt-1“ "
                                       "beiseitegelegt. ");
    // Saving adds this result to those taken over; the rows for loading end without it.
    QTest::addRow("all taken over, on save") << 3 << 0 << save
                                             << put + "Ein neuer Verlauf wurde angelegt; er enthält die 3 lesbaren "
                                                      "Einträge des alten und dieses Ergebnis.";
    // One entry needs the singular, without a numeral.
    QTest::addRow("one taken over, on load") << 1 << 0 << load
                                             << put + "Ein neuer Verlauf wurde angelegt; er enthält den einen lesbaren Eintrag des alten.";
    // The number of lost entries is told in a sentence of its own, which is left out when it is 0,
    // as in the rows above.
    QTest::addRow("some lost, on load") << 253 << 47 << load
                                        << put + "Ein neuer Verlauf wurde angelegt; er enthält die 253 lesbaren Einträge des "
                                                 "alten. 47 Einträge konnten nicht gelesen werden.";
    // The singular for one lost entry, in noun and verb, beside a plural for those taken over.
    QTest::addRow("one lost, on save") << 2 << 1 << save
                                       << put + "Ein neuer Verlauf wurde angelegt; er enthält die 2 lesbaren Einträge des alten "
                                                "und dieses Ergebnis. 1 Eintrag konnte nicht gelesen werden.";
    // With -1 the text gives no number of lost entries. Loading adds no result either, so the new
    // history is called empty.
    QTest::addRow("nothing readable, on load") << 0 << -1 << load << put + "Ein neuer, leerer Verlauf wurde angelegt.";
}

void HistoryExportTest::salvageTexts()
{
    QFETCH(int, salvaged);
    QFETCH(int, unreadable);
    QFETCH(int, action);
    // The status is the same Renewed as in problemTexts(); only the two counts set below change
    // the wording, and there they are left at their defaults.
    StoreOutcome outcome{StoreStatus::Renewed, QStringLiteral("/daten/verlauf.sqlite.defekt-1")};
    outcome.salvaged = salvaged;
    outcome.unreadable = unreadable;
    QTEST(storeProblemText(outcome, static_cast<StoreAction>(action), QStringLiteral("/daten/verlauf.sqlite")), "text");
}

// Nothing here draws, so an application object without GUI is enough and the test needs no
// display.
QTEST_GUILESS_MAIN(HistoryExportTest)
#include "tst_historyexport.moc"
