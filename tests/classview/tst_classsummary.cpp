// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classfigures.h"
#include "classreply.h"
#include "classreport.h"
#include "classstatus.h"
#include "classsummary.h"
#include "classtable.h"
#include "grade.h"
#include "historychart.h"
#include "printedpage.h"
#include "serversettings.h"
#include "voicecheck.h"

#include <QDir>
#include <QSignalSpy>

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace quimbel::classview;
using quimbel::history::HistoryEntry;

namespace {

// Checks the class view's figures, wording, table, CSV and printed report without a server. Pupils
// built by hand go through summarizePupil or summarizeClass, and the summaries are then compared
// directly or passed on to the table model, the CSV or the report. Everything is computed against
// the fixed moment of now(), in Berlin time, so limits such as the four weeks fall on known dates.
// The two report tests print a PDF and read it back with pdftotext, which has to be installed.
const QTimeZone berlin("Europe/Berlin");

// The percentage is taken as given and not worked out from the counts, so a test can set the two
// independently. The grade stays unset: grades expected from these entries have to come from the
// average, not from the entry.
HistoryEntry entryAt(const QDateTime& savedAt, double percentage, std::array<qint32, 4> right = {},
                     std::array<qint32, 4> wrong = {})
{
    HistoryEntry entry;
    entry.savedAt = savedAt;
    entry.result.right = right;
    entry.result.wrong = wrong;
    entry.result.percentage = percentage;
    // Graded with answers; a grading without any is made by emptyGradingAt.
    entry.result.total = 10;
    return entry;
}

// "Note berechnen" on an empty board: graded 0 % "ungenügend" by the scoreboard, without any answer.
HistoryEntry emptyGradingAt(const QDateTime& savedAt)
{
    // Unlike in entryAt, the total, the counts and the percentage keep their defaults. That is the
    // difference emptyGradingsLeftOut relies on.
    HistoryEntry entry;
    entry.savedAt = savedAt;
    entry.result.grade = QStringLiteral("ungenügend");
    return entry;
}

// A Monday, one day after the clocks went forward. addDays on this value keeps the local time of
// day, so now().addDays(-28) is 10:00 winter time, not 09:00.
QDateTime now()
{
    return QDateTime(QDate(2026, 3, 30), QTime(10, 0), berlin);
}

} // namespace

// Lets QtTest carry PupilEntries as a column of its data tables. The macro specialises a Qt
// template, so it stands outside every namespace and before the first addColumn that uses the
// type.
Q_DECLARE_METATYPE(quimbel::classview::PupilEntries)

class ClassSummaryTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs the private slots in the order they are declared. One whose name ends in _data
    // is not a test of its own: it fills the table of rows, and the slot without the ending then
    // runs once for each row.
    void trend_data();
    void trend();
    void trendFollowsTheLastEntries();
    void fourWeeks_data();
    void fourWeeks();
    void pupilWhoNeverPractised();
    void weakestKindOfThePupil();
    void classFigures();
    void emptyGradingsLeftOut();
    void averageGradedAsShown();
    void gradeBands();
    void distributionInWords();
    void emptyDistributionInWords_data();
    void emptyDistributionInWords();
    void weakestKindOfTheClass_data();
    void weakestKindOfTheClass();
    void emptyCellsInWords_data();
    void emptyCellsInWords();
    void sortOrderTold();
    void teacherTexts_data();
    void teacherTexts();
    void distributionBars();
    void csvOfPupils();
    void reportRunsOverPages();
    void reportWrapsNamesAndTellsTwinsApart();
};

// The rows fix the rule from several sides: three entries at least, and a fitted line that changes
// by five points or more between the first and the last entry. With three entries that change is
// simply last minus first, so 50, 52.5, 55 gives 5 and counts as rising.
void ClassSummaryTest::trend_data()
{
    QTest::addColumn<QList<double>>("percentages");
    QTest::addColumn<Trend>("trend");
    QTest::addColumn<QString>("text");

    QTest::addRow("no entry") << QList<double>{} << Trend::None << QStringLiteral("–");
    // A difference of 80 points still says nothing with two entries; the row of 90, 80, 70 below
    // shows that three are enough.
    QTest::addRow("two entries are no trend yet") << QList<double>{10, 90} << Trend::None << QStringLiteral("–");
    QTest::addRow("rising") << QList<double>{40, 50, 60, 70} << Trend::Rising << QStringLiteral("steigend");
    QTest::addRow("falling") << QList<double>{90, 80, 70} << Trend::Falling << QStringLiteral("fallend");
    // Symmetric values: the line through 60, 70, 60 is level, whatever the middle one is.
    QTest::addRow("flat") << QList<double>{60, 70, 60} << Trend::Steady << QStringLiteral("gleichbleibend");
    QTest::addRow("up by exactly the threshold") << QList<double>{50, 52.5, 55} << Trend::Rising
                                                 << QStringLiteral("steigend");
    // 54.9 − 50 = 4.9, just short of the five points. Together with the row above it catches a
    // threshold that was moved or a comparison that lost its equality.
    QTest::addRow("up by just under it") << QList<double>{50, 52.5, 54.9} << Trend::Steady
                                         << QStringLiteral("gleichbleibend");
    QTest::addRow("down by exactly the threshold") << QList<double>{55, 52.5, 50} << Trend::Falling
                                                   << QStringLiteral("fallend");
    // The fitted line weighs every entry: a jump at the end lifts it, a detour that comes back
    // does not, however far it went.
    QTest::addRow("a jump at the end") << QList<double>{40, 45, 40, 45, 40, 45, 40, 70} << Trend::Rising
                                       << QStringLiteral("steigend");
    // The rises and falls mirror each other, so the slope is zero although single steps reach 60
    // points. The jump in the row above gives a slope of about 2.3 a step, 16.25 over seven steps:
    // rising, though each step by itself stays below the 2.5 of the threshold rows.
    QTest::addRow("up and back down") << QList<double>{30, 90, 60, 90, 30} << Trend::Steady
                                      << QStringLiteral("gleichbleibend");
}

void ClassSummaryTest::trend()
{
    QFETCH(QList<double>, percentages);
    QFETCH(Trend, trend);
    QFETCH(QString, text);
    // The column is a QList and the function is given a std::vector, so the values are copied
    // over.
    const std::vector<double> values(percentages.begin(), percentages.end());
    QCOMPARE(trendOf(values), trend);
    // Checks the wording from the computed trend, not from the expected one, so each row follows
    // the whole way from percentages to text.
    QCOMPARE(trendText(trendOf(values)), text);
}

// Two rules meet here: the trend looks at the last eight entries, and it does so however old they
// are.
void ClassSummaryTest::trendFollowsTheLastEntries()
{
    // Falling long ago, rising over the last eight entries: the pupil improves now.
    PupilEntries pupil{QStringLiteral("p"), QStringLiteral("P"), {}};
    // A line through all twelve values would fall by about 8.5 points, so taking too many entries
    // turns the result round. The first four, 100 to 70, must be dropped.
    const QList<double> percentages{100, 90, 80, 70, 20, 30, 40, 50, 60, 70, 80, 90};
    // The entries lie 40 to 29 days back, one a day and oldest first. All of them are older than
    // four weeks, yet the trend below is still expected.
    for (qsizetype index = 0; index < percentages.size(); ++index)
        pupil.entries.push_back(entryAt(now().addDays(-40 + index), percentages[index]));
    const PupilSummary summary = summarizePupil(pupil, now());
    QCOMPARE(summary.trendPercentages, (std::vector<double>{20, 30, 40, 50, 60, 70, 80, 90}));
    QCOMPARE(summary.trend, Trend::Rising);
    // The count covers the whole history, not the eight entries of the trend.
    QCOMPARE(summary.entryCount, 12);
    QCOMPARE(*summary.lastPractice, now().addDays(-29));
}

// Both ends of the window belong to it: the moment four weeks back and the moment of reading
// itself.
void ClassSummaryTest::fourWeeks_data()
{
    QTest::addColumn<QDateTime>("savedAt");
    QTest::addColumn<bool>("recent");

    // Four weeks back from Monday 30 March, 10:00 summer time, is 2 March, 10:00 winter time.
    QTest::addRow("exactly four weeks") << QDateTime(QDate(2026, 3, 2), QTime(10, 0), berlin) << true;
    // This row tells calendar days from hours. 28 times 24 hours before 10:00 summer time is 09:00
    // winter time, and 09:59 would still be inside; counted in days of local time it is outside.
    QTest::addRow("a minute earlier") << QDateTime(QDate(2026, 3, 2), QTime(9, 59), berlin) << false;
    // 03:30 is half an hour after the jump from 02:00 to 03:00, so the time exists just once that
    // day.
    QTest::addRow("the night of the change of clocks") << QDateTime(QDate(2026, 3, 29), QTime(3, 30), berlin) << true;
    QTest::addRow("at the moment of reading") << QDateTime(QDate(2026, 3, 30), QTime(10, 0), berlin) << true;
    // A pupil's clock ahead of the reader's: not recent until the reader's time reaches it, or a
    // date far ahead would stay recent for ever.
    QTest::addRow("a clock ahead of the reader's") << QDateTime(QDate(2026, 3, 30), QTime(11, 0), berlin) << false;
    QTest::addRow("a date far ahead") << QDateTime(QDate(9999, 12, 31), QTime(23, 59), berlin) << false;
}

// One entry of 62.5 % makes the average easy to tell: it is either exactly this value or missing.
// Average, grade and table cell have to agree on which.
void ClassSummaryTest::fourWeeks()
{
    QFETCH(QDateTime, savedAt);
    QFETCH(bool, recent);
    PupilEntries pupil{QStringLiteral("p"), QStringLiteral("P"), {entryAt(savedAt, 62.5)}};
    const PupilSummary summary = summarizePupil(pupil, now());
    QCOMPARE(summary.recentAverage.has_value(), recent);
    QCOMPARE(summary.recentGrade, recent ? QStringLiteral("befriedigend-") : QString());
    // The cell uses the German decimal comma and a no-break space before the percent sign; a
    // missing average is shown as a dash.
    QCOMPARE(pupilRowTexts(summary).value(AverageColumn), recent ? QStringLiteral("62,5\u00A0%") : QStringLiteral("–"));
    // An entry outside the window, even one dated ahead, still counts among the pupil's entries.
    QCOMPARE(summary.entryCount, 1);
}

void ClassSummaryTest::pupilWhoNeverPractised()
{
    const PupilSummary summary = summarizePupil({QStringLiteral("cem"), QStringLiteral("Cem Çelik"), {}}, now());
    // Spells out the whole row in column order, so a moved or added column shows up here. The
    // words "keine Einträge" stand in the column of the last practice; the average, grade, trend
    // and weakest kind get a dash.
    QCOMPARE(pupilRowTexts(summary), (QStringList{QStringLiteral("Cem Çelik"), QStringLiteral("keine Einträge"),
                                                  QStringLiteral("0"), QStringLiteral("–"), QStringLiteral("–"),
                                                  QStringLiteral("–"), QStringLiteral("–")}));
}

void ClassSummaryTest::weakestKindOfThePupil()
{
    // Old mistakes in "Graph zeichnen" do not count; of the recent ones, "Steigung" has the
    // higher share (3 of 6) against "y-Achsenabschnitt" (4 of 10).
    PupilEntries pupil{QStringLiteral("p"), QStringLiteral("P"), {}};
    // Nine wrong of nine would be a share of 100 % and would win if the four weeks were ignored.
    pupil.entries.push_back(entryAt(now().addDays(-60), 0, {0, 0, 0, 0}, {9, 0, 0, 0}));
    // "y-Achsenabschnitt" has more mistakes, 4 against 3, but the smaller share, 40 % against 50
    // %. Counting mistakes instead of shares would give kind 3.
    pupil.entries.push_back(entryAt(now().addDays(-3), 50, {0, 0, 3, 6}, {0, 0, 3, 4}));
    const PupilSummary summary = summarizePupil(pupil, now());
    // Kinds are numbered from 0 in the order of the count arrays, so 2 is the third value of each
    // array.
    QCOMPARE(summary.weakestKind, std::optional<int>(2));
    QCOMPARE(pupilRowTexts(summary).value(WeakestKindColumn), QStringLiteral("Steigung"));
}

void ClassSummaryTest::classFigures()
{
    // Each pupil has a part to play: A and B share the top band, C is in the lowest, D practised
    // too long ago and E never. The percentages are set apart from the counts, since the bands
    // need the former and the weakest kind the latter.
    const std::vector<PupilEntries> pupils{
        {QStringLiteral("a"), QStringLiteral("A"), {entryAt(now().addDays(-1), 96.0, {5, 0, 0, 0}, {0, 1, 0, 0})}},
        {QStringLiteral("b"), QStringLiteral("B"), {entryAt(now().addDays(-2), 99.0, {9, 0, 0, 0}, {0, 0, 0, 0})}},
        {QStringLiteral("c"), QStringLiteral("C"), {entryAt(now().addDays(-3), 10.0, {1, 0, 0, 0}, {3, 0, 0, 0})}},
        {QStringLiteral("d"), QStringLiteral("D"), {entryAt(now().addDays(-40), 50.0, {0, 0, 0, 0}, {0, 0, 9, 0})}},
        {QStringLiteral("e"), QStringLiteral("E"), {}},
    };
    const ClassSummary summary = summarizeClass(QStringLiteral("8c"), pupils, now());
    QCOMPARE(summary.className, QStringLiteral("8c"));
    QCOMPARE(summary.pupils.size(), std::size_t(5));
    // One counter for each grade band, the worst at index 0 and the best at 14.
    std::vector<int> expected(15, 0);
    expected[14] = 2; // two "sehr gut"
    expected[0] = 1;  // one "ungenügend"
    QCOMPARE(summary.gradeCounts, expected);
    // D, whose entry is 40 days old, and E. Together with the three counted in bands they make up
    // all five pupils.
    QCOMPARE(summary.withoutRecentEntries, 2);
    // "Graph zeichnen": 3 wrong of 18; "Funktionsgleichung": 1 of 1; D's old mistakes left out.
    QCOMPARE(summary.weakestKindSentence,
             QStringLiteral("Den größten Anteil falscher Antworten gab es bei „Funktionsgleichung“: "
                            "100,0\u00A0% der Antworten waren falsch."));

    // Leaves D and E, so the class does have entries, but none from the last four weeks. The
    // sentence has to say that nobody practised, not that there were no mistakes.
    const ClassSummary idle = summarizeClass(QStringLiteral("8d"), std::span(pupils).subspan(3), now());
    QCOMPARE(idle.weakestKindSentence, QStringLiteral("In den letzten vier Wochen hat niemand aus der Klasse geübt."));
    QCOMPARE(idle.withoutRecentEntries, 2);
}

void ClassSummaryTest::emptyGradingsLeftOut()
{
    // One 90 % entry and one grading without any answer: the average is the 90 %, not 45 %.
    PupilEntries pupil{QStringLiteral("p"), QStringLiteral("P"), {}};
    // Three graded entries of 80, 85 and 90 %, with an empty grading after each. The average is
    // 255 / 3 = 85 %; dividing by all six entries would give 42.5 %.
    pupil.entries.push_back(entryAt(now().addDays(-10), 80, {8, 0, 0, 0}, {2, 0, 0, 0}));
    pupil.entries.push_back(emptyGradingAt(now().addDays(-9)));
    pupil.entries.push_back(entryAt(now().addDays(-8), 85, {0, 17, 0, 0}, {0, 3, 0, 0}));
    pupil.entries.push_back(emptyGradingAt(now().addDays(-3)));
    pupil.entries.push_back(entryAt(now().addDays(-2), 90, {9, 0, 0, 0}, {1, 0, 0, 0}));
    pupil.entries.push_back(emptyGradingAt(now().addDays(-1)));
    const PupilSummary summary = summarizePupil(pupil, now());
    QCOMPARE(pupilRowTexts(summary).value(AverageColumn), QStringLiteral("85,0\u00A0%"));
    QCOMPARE(summary.recentGrade, QStringLiteral("gut+"));
    // The empty gradings must not take up places in the trend either. Left with 80, 85, 90 the
    // line rises by 10 points.
    QCOMPARE(summary.trendPercentages, (std::vector<double>{80, 85, 90}));
    QCOMPARE(summary.trend, Trend::Rising);
    // Still entries of the pupil's, as the pupil's own table lists them; the last one is the last practice.
    QCOMPARE(summary.entryCount, 6);
    // The newest entry is an empty grading of the day before, and it still sets the date.
    QCOMPARE(*summary.lastPractice, now().addDays(-1));

    // The smallest mixed case, used again as the first pupil of the class below.
    PupilEntries two{QStringLiteral("q"), QStringLiteral("Q"),
                     {entryAt(now().addDays(-2), 90, {9, 0, 0, 0}, {1, 0, 0, 0}), emptyGradingAt(now().addDays(-1))}};
    const PupilSummary twoSummary = summarizePupil(two, now());
    QCOMPARE(pupilRowTexts(twoSummary).value(AverageColumn), QStringLiteral("90,0\u00A0%"));
    QCOMPARE(twoSummary.recentGrade, QStringLiteral("sehr gut-"));

    // A pupil who only pressed "Note berechnen" on empty boards counts as not practised.
    const std::vector<PupilEntries> pupils{
        two, {QStringLiteral("r"), QStringLiteral("R"), {emptyGradingAt(now().addDays(-1))}}};
    // The same rule seen from the class: the first pupil is counted by the 90 % alone, while the
    // second falls among those without recent entries and in no band.
    const ClassSummary classSummary = summarizeClass(QStringLiteral("8c"), pupils, now());
    std::vector<int> expected(15, 0);
    expected[13] = 1; // "sehr gut-"
    QCOMPARE(classSummary.gradeCounts, expected);
    QCOMPARE(classSummary.withoutRecentEntries, 1);
    QCOMPARE(pupilRowTexts(classSummary.pupils[1]).value(AverageColumn), QStringLiteral("–"));
    // Only the pupil with nothing but an empty grading is left, so the class counts as not having
    // practised although an entry lies within the four weeks.
    const ClassSummary idle = summarizeClass(QStringLiteral("8d"), std::span(pupils).subspan(1), now());
    QCOMPARE(idle.weakestKindSentence, QStringLiteral("In den letzten vier Wochen hat niemand aus der Klasse geübt."));
}

void ClassSummaryTest::averageGradedAsShown()
{
    // 60 %, 17 of 24, 11 of 15 and 23 of 24: exactly 75 %, computed as 74.99999999999999.
    PupilEntries pupil{QStringLiteral("p"), QStringLiteral("P"), {}};
    // The four add up to 300 on paper: 60 + 70.833… + 73.333… + 95.833…. A floating-point sum can
    // depend on the order of its parts, so their order belongs to the test.
    const std::array<double, 4> percentages{60.0, 100.0 * 17 / 24, 100.0 * 11 / 15, 100.0 * 23 / 24};
    for (std::size_t index = 0; index < percentages.size(); ++index)
        pupil.entries.push_back(entryAt(now().addDays(-4 + static_cast<int>(index)), percentages[index], {1, 0, 0, 0}));
    const PupilSummary summary = summarizePupil(pupil, now());
    // Makes sure that the case is really met: if the computed average were not below 75, the
    // checks after it would pass without testing the rounding.
    QVERIFY(*summary.recentAverage < 75.0);
    QCOMPARE(pupilRowTexts(summary).value(AverageColumn), QStringLiteral("75,0\u00A0%"));
    // Graded from the bare value this would be the band below. Table and grade would then
    // contradict each other, "75,0 %" beside a grade that starts lower.
    QCOMPARE(summary.recentGrade, QStringLiteral("gut-"));
    QCOMPARE(pupilRowTexts(summary).value(GradeColumn), QStringLiteral("gut-"));

    // Counted in the grade's band, and sorted level with a pupil whose average is 75 % exactly.
    const std::vector<PupilEntries> pupils{pupil, {QStringLiteral("q"), QStringLiteral("Q"), {entryAt(now().addDays(-1), 75.0)}}};
    const ClassSummary classSummary = summarizeClass(QStringLiteral("8c"), pupils, now());
    // Two in the band of 75 %: the pupil with the computed average and the one whose single entry
    // is 75.0.
    QCOMPARE(classSummary.gradeCounts[static_cast<std::size_t>(quimbel::scoreboard::gradeBandOf(75.0))], 2);
    ClassTableModel model;
    model.setPupils(classSummary.pupils);
    // Equal sort values let the two rows tie. With the bare averages they would be ordered by a
    // difference nobody can see in the table.
    QCOMPARE(model.index(0, AverageColumn).data(ClassTableModel::SortRole),
             model.index(1, AverageColumn).data(ClassTableModel::SortRole));
}

void ClassSummaryTest::gradeBands()
{
    // The distribution counts a pupil in the band whose label is the pupil's grade.
    using quimbel::scoreboard::gradeBandOf;
    // The fixed points at both ends and in the middle pin the numbering, which the loop below
    // cannot do: it would also pass if number and label were shifted together.
    QCOMPARE(quimbel::scoreboard::gradeBandText(gradeBandOf(0.0)), QStringLiteral("ungenügend"));
    QCOMPARE(gradeBandOf(0.0), 0);
    QCOMPARE(quimbel::scoreboard::gradeBandText(gradeBandOf(60.0)), QStringLiteral("befriedigend-"));
    QCOMPARE(gradeBandOf(60.0), 7);
    QCOMPARE(quimbel::scoreboard::gradeBandText(gradeBandOf(100.0)), QStringLiteral("sehr gut"));
    QCOMPARE(gradeBandOf(100.0), 14);
    // Steps of 0.5 are exact in binary, so the loop really reaches 100.0 and compares 201 values,
    // among them every limit at a whole or half percent.
    for (double percentage = 0.0; percentage <= 100.0; percentage += 0.5)
        QCOMPARE(quimbel::scoreboard::gradeBandText(gradeBandOf(percentage)), quimbel::scoreboard::gradeText(percentage));
}

void ClassSummaryTest::distributionInWords()
{
    // Two bands are filled, and the expected text names just these two, from the better grade down
    // to the worse, with the pupils without entries last. Bands with a count of zero are left out.
    std::vector<int> counts(15, 0);
    counts[13] = 1;
    counts[10] = 3;
    QCOMPARE(gradeDistributionText(counts, 2),
             QStringLiteral("Notenverteilung der letzten vier Wochen: sehr gut-: 1, gut-: 3, ohne Eintrag: 2"));
}

void ClassSummaryTest::emptyDistributionInWords_data()
{
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<int>("withoutEntries");
    QTest::addColumn<QString>("text");
    // An empty vector means that no class is shown, while fifteen zeros mean a class in which
    // nobody has a grade. The rows keep the two apart, as their texts differ.
    QTest::addRow("nothing read yet") << std::vector<int>{} << 0
                                      << QStringLiteral("Notenverteilung der letzten vier Wochen: keine Klasse angezeigt");
    QTest::addRow("a class without pupils")
        << std::vector<int>(15, 0) << 0
        << QStringLiteral("Notenverteilung der letzten vier Wochen: keine Schülerinnen und Schüler in der Klasse");
    QTest::addRow("nobody practised") << std::vector<int>(15, 0) << 3
                                      << QStringLiteral("Notenverteilung der letzten vier Wochen: ohne Eintrag: 3");
}

void ClassSummaryTest::emptyDistributionInWords()
{
    // Never a colon with nothing after it.
    QFETCH(std::vector<int>, counts);
    QFETCH(int, withoutEntries);
    // QTEST takes the expected value straight from the column of that name, so this column needs
    // no QFETCH.
    QTEST(gradeDistributionText(counts, withoutEntries), "text");
}

// The sentence has three forms, and there is a row for each: a weakest kind, practice without a
// mistake, and no practice in the four weeks.
void ClassSummaryTest::weakestKindOfTheClass_data()
{
    QTest::addColumn<std::vector<PupilEntries>>("pupils");
    QTest::addColumn<QString>("sentence");
    // One wrong of two in "Funktionsgleichung" is the higher share than 30 of 100 in "Steigung",
    // though "Steigung" has the most mistakes.
    QTest::addRow("highest share, not most mistakes")
        << std::vector<PupilEntries>{{QStringLiteral("a"), QStringLiteral("A"),
                                      {entryAt(now().addDays(-2), 70, {0, 1, 70, 0}, {0, 1, 30, 0})}}}
        << QStringLiteral("Den größten Anteil falscher Antworten gab es bei „Funktionsgleichung“: "
                          "50,0\u00A0% der Antworten waren falsch.");
    // The mistakes were made before the four weeks: the class's sentence says which weeks it means.
    QTest::addRow("no wrong answer in the four weeks")
        << std::vector<PupilEntries>{{QStringLiteral("a"), QStringLiteral("A"),
                                      {entryAt(now().addDays(-40), 50, {5, 0, 0, 0}, {5, 0, 0, 0}),
                                       entryAt(now().addDays(-2), 100, {5, 0, 0, 0}, {0, 0, 0, 0})}}}
        << QStringLiteral("In den letzten vier Wochen gab es keine falschen Antworten.");
    // Without answers there are no wrong ones either. This row makes sure that the missing
    // practice is told first, and not "keine falschen Antworten" as in the row above.
    QTest::addRow("nobody practised")
        << std::vector<PupilEntries>{{QStringLiteral("a"), QStringLiteral("A"), {}}}
        << QStringLiteral("In den letzten vier Wochen hat niemand aus der Klasse geübt.");
}

void ClassSummaryTest::weakestKindOfTheClass()
{
    QFETCH(std::vector<PupilEntries>, pupils);
    QTEST(summarizeClass(QStringLiteral("8c"), pupils, now()).weakestKindSentence, "sentence");
}

// Each row gives the same pupil twice, as spoken and as shown, with one text for each column.
// Cells that hold a value read the same in both lists; they differ where the table has a dash.
void ClassSummaryTest::emptyCellsInWords_data()
{
    QTest::addColumn<PupilEntries>("pupil");
    QTest::addColumn<QStringList>("spoken");
    QTest::addColumn<QStringList>("shown");
    QTest::addRow("no entries") << PupilEntries{QStringLiteral("cem"), QStringLiteral("Cem Çelik"), {}}
                                << QStringList{QStringLiteral("Cem Çelik"), QStringLiteral("keine Einträge"),
                                               QStringLiteral("0"), QStringLiteral("kein Durchschnitt"),
                                               QStringLiteral("keine Note"), QStringLiteral("kein Trend"),
                                               QStringLiteral("keine falsche Antwort")}
                                << QStringList{QStringLiteral("Cem Çelik"), QStringLiteral("keine Einträge"),
                                               QStringLiteral("0"), QStringLiteral("–"), QStringLiteral("–"),
                                               QStringLiteral("–"), QStringLiteral("–")};
    // With a single entry there is no trend, and with four right answers no weakest kind, so just
    // these two cells are replaced by words. The average and the grade are present and read as
    // shown.
    QTest::addRow("recent, without a wrong answer")
        << PupilEntries{QStringLiteral("ida"), QStringLiteral("Ida"),
                        {entryAt(QDateTime(QDate(2026, 3, 29), QTime(14, 45), berlin), 100.0, {4, 0, 0, 0})}}
        << QStringList{QStringLiteral("Ida"), QStringLiteral("29.03.2026 14:45"), QStringLiteral("1"),
                       QStringLiteral("100,0\u00A0%"), QStringLiteral("sehr gut"), QStringLiteral("kein Trend"),
                       QStringLiteral("keine falsche Antwort")}
        << QStringList{QStringLiteral("Ida"), QStringLiteral("29.03.2026 14:45"), QStringLiteral("1"),
                       QStringLiteral("100,0\u00A0%"), QStringLiteral("sehr gut"), QStringLiteral("–"), QStringLiteral("–")};
}

void ClassSummaryTest::emptyCellsInWords()
{
    // What a screen reader reads from each cell: words where the table shows "–".
    QFETCH(PupilEntries, pupil);
    QFETCH(QStringList, spoken);
    QFETCH(QStringList, shown);
    ClassTableModel model;
    model.setPupils({summarizePupil(pupil, now())});
    QStringList read;
    QStringList seen;
    // Goes over all the columns of the model, so a new column makes both comparisons fail until
    // its texts are added to the rows.
    for (int column = 0; column < ClassColumnCount; ++column) {
        // The text for assistive technology has a role of its own; data() without a role, below,
        // gives what the cell displays.
        read << model.index(0, column).data(Qt::AccessibleTextRole).toString();
        seen << model.index(0, column).data().toString();
    }
    QCOMPARE(read, spoken);
    QCOMPARE(seen, shown);
}

void ClassSummaryTest::sortOrderTold()
{
    // The sorted column's heading says how it is sorted; the others say nothing of it.
    ClassTableModel model;
    // Ben comes first in the source, so Anna can reach row 0 only if the sorting worked.
    model.setPupils({summarizePupil({QStringLiteral("b"), QStringLiteral("Ben"), {entryAt(now().addDays(-1), 40.0)}}, now()),
                     summarizePupil({QStringLiteral("a"), QStringLiteral("Anna"), {entryAt(now().addDays(-1), 90.0)}}, now())});
    ClassSortModel sorted;
    sorted.setSourceModel(&model);
    // Has to be set up before the sorting to record its signals. The signal tells views that a
    // heading changed; without it they could go on presenting the old description.
    QSignalSpy headings(&sorted, &QAbstractItemModel::headerDataChanged);
    sorted.sort(AverageColumn, Qt::DescendingOrder);
    QCOMPARE(headings.size(), 1);
    QCOMPARE(sorted.index(0, NameColumn).data().toString(), QStringLiteral("Anna"));
    // The order is put into the description, which leaves the visible title as it is, as the check
    // of "Durchschnitt 4 Wochen" below shows.
    QCOMPARE(sorted.headerData(AverageColumn, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString(),
             QStringLiteral("sortiert, absteigend"));
    QCOMPARE(sorted.headerData(NameColumn, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString(), QString());
    QCOMPARE(sorted.headerData(AverageColumn, Qt::Horizontal).toString(), QStringLiteral("Durchschnitt 4 Wochen"));
    // Sorting by another column has to move the description: the new heading gets it, and the
    // average's loses its own.
    sorted.sort(NameColumn, Qt::AscendingOrder);
    QCOMPARE(sorted.index(0, NameColumn).data().toString(), QStringLiteral("Anna"));
    QCOMPARE(sorted.headerData(NameColumn, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString(),
             QStringLiteral("sortiert, aufsteigend"));
    QCOMPARE(sorted.headerData(AverageColumn, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString(), QString());
    // The same order as a full sentence, made from column and direction alone, without a model.
    QCOMPARE(sortedByText(NameColumn, Qt::AscendingOrder), QStringLiteral("Sortiert nach „Name“, aufsteigend"));
    QCOMPARE(sortedByText(WeakestKindColumn, Qt::DescendingOrder),
             QStringLiteral("Sortiert nach „Größter Fehleranteil“, absteigend"));
}

// The texts are made while the table is filled, so teacherTexts compares finished strings. The
// last column has to agree with the wording: it is true where the expected text addresses the
// teacher, and a changed text may need a changed flag.
void ClassSummaryTest::teacherTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("addressed"); // speaks to the teacher, with "Sie", "Ihr" or "Ihnen"

    const QString teacher = QStringLiteral("frau.albers");
    const QString words = QStringLiteral("Anmeldung fehlgeschlagen");
    // Fixes the login for all the problem rows and leaves the detail empty unless a row gives one.
    const auto problem = [&](ReadProblem read, const QString& detail = {}) { return readProblemText(read, detail, teacher); };
    QTest::addRow("no school server")
        << problem(ReadProblem::NotConfigured)
        << QStringLiteral("Es ist kein Schulserver eingerichtet. Bitten Sie die Systembetreuung, ihn in „%1“ einzutragen.")
               .arg(QDir::toNativeSeparators(quimbel::schoolserver::serverSettingsPath()))
        << true;
    // Here the detail is a whole sentence and follows as it stands. In the rows for a refused
    // password, a refused login and unreadable entries it is introduced by "Der Schulserver
    // meldet:".
    QTest::addRow("unusable settings")
        << problem(ReadProblem::Unusable, QStringLiteral("Schulserver: In /etc/xdg/quimbel/quimbel8.conf fehlt der „Rechner“."))
        << QStringLiteral("Die Einstellungen für den Schulserver sind fehlerhaft. Bitten Sie die Systembetreuung, sie zu "
                          "berichtigen. Schulserver: In /etc/xdg/quimbel/quimbel8.conf fehlt der „Rechner“.")
        << true;
    QTest::addRow("no driver") << problem(ReadProblem::NoDriver)
                               << QStringLiteral("Quimbel 8 ist unvollständig installiert, der PostgreSQL-Treiber von Qt "
                                                 "fehlt. Bitten Sie die Systembetreuung, Quimbel 8 neu zu installieren.")
                               << true;
    QTest::addRow("not reachable") << problem(ReadProblem::NotReachable)
                                   << QStringLiteral("Der Schulserver ist nicht erreichbar. Versuchen Sie es später noch "
                                                     "einmal; bleibt es dabei, sagen Sie der Systembetreuung Bescheid.")
                                   << true;
    QTest::addRow("password needed") << problem(ReadProblem::LoginNeeded)
                                     << QStringLiteral("Der Schulserver verlangt ein Passwort. „Aktualisieren“ fragt erneut "
                                                       "danach.")
                                     << false;
    QTest::addRow("password refused") << problem(ReadProblem::LoginFailed, words)
                                      << QStringLiteral("Der Schulserver hat die Anmeldung als „frau.albers“ abgelehnt. "
                                                        "„Aktualisieren“ fragt erneut nach dem Passwort. Der Schulserver "
                                                        "meldet: Anmeldung fehlgeschlagen")
                                      << false;
    // Differs from the row above in the way out: a new password would not help here, so the text
    // sends the teacher to the administrator instead of to "Aktualisieren".
    QTest::addRow("login refused") << problem(ReadProblem::LoginRefused, words)
                                   << QStringLiteral("Der Schulserver lässt die Anmeldung als „frau.albers“ nicht zu. Bitten "
                                                     "Sie die Systembetreuung, Ihren Zugang als Lehrkraft einzurichten oder "
                                                     "freizugeben. Der Schulserver meldet: Anmeldung fehlgeschlagen")
                                   << true;
    QTest::addRow("not a teacher") << problem(ReadProblem::NotTeacher)
                                   << QStringLiteral("Der Zugang „frau.albers“ gehört keiner Lehrkraft. Die Klassenübersicht "
                                                     "zeigt nur Lehrkräften ihre Klassen; ist es Ihr Zugang, bitten Sie die "
                                                     "Systembetreuung, ihn als Lehrkraft einzutragen.")
                                   << true;
    QTest::addRow("no classes") << problem(ReadProblem::NoClasses)
                                << QStringLiteral("Ihnen ist auf dem Schulserver noch keine Klasse zugeordnet. Bitten Sie die "
                                                  "Systembetreuung, Ihnen Ihre Klassen zuzuordnen.")
                                << true;
    QTest::addRow("unreadable entries") << problem(ReadProblem::DataError, QStringLiteral("ungültige Zahl"))
                                        << QStringLiteral("Der Schulserver hat Einträge, die sich nicht lesen lassen. Bitten "
                                                          "Sie die Systembetreuung, sie zu prüfen. Der Schulserver meldet: "
                                                          "ungültige Zahl")
                                        << true;

    const QDateTime readAt(QDate(2026, 3, 30), QTime(10, 0), berlin);
    // Four rows for two independent questions, whether anything was read yet and whether a read is
    // running. The running read adds its words at the end and keeps the time of the last one.
    QTest::addRow("nothing read") << freshnessText(std::nullopt, false) << QStringLiteral("Stand: noch nichts gelesen") << false;
    QTest::addRow("first read running") << freshnessText(std::nullopt, true)
                                        << QStringLiteral("Stand: noch nichts gelesen – wird aktualisiert …") << false;
    QTest::addRow("read") << freshnessText(readAt, false) << QStringLiteral("Stand: 30.03.2026 10:00") << false;
    QTest::addRow("read again") << freshnessText(readAt, true)
                                << QStringLiteral("Stand: 30.03.2026 10:00 – wird aktualisiert …") << false;
    QTest::addRow("still shown") << stillShownText(readAt)
                                 << QStringLiteral("Angezeigt wird weiter der Stand vom 30.03.2026, 10:00\u00A0Uhr.") << false;
    QTest::addRow("pupil read") << pupilReadingText() << QStringLiteral("Der Verlauf wird vom Schulserver gelesen …") << false;
    QTest::addRow("pupil without entries") << noEntriesOfPupilText(QStringLiteral("Cem Çelik"))
                                           << QStringLiteral("In Ihren Klassen gibt es von Cem Çelik noch keine Einträge.")
                                           << true;
    QTest::addRow("no entries cell") << noEntriesText() << QStringLiteral("keine Einträge") << false;
    // Joined into one string, as the column holds a QString; a changed title, number or order of
    // the headings shows up here.
    QTest::addRow("headings") << classColumnTitles().join(QStringLiteral(" | "))
                              << QStringLiteral("Name | Letzte Übung | Einträge | Durchschnitt 4 Wochen | Note | Trend | "
                                                "Größter Fehleranteil")
                              << false;
    QTest::addRow("sort order") << sortedByText(GradeColumn, Qt::DescendingOrder)
                                << QStringLiteral("Sortiert nach „Note“, absteigend") << false;
    QTest::addRow("report title") << classReportTitle() << QStringLiteral("Quimbel 8 – Klassenbericht") << false;
    QTest::addRow("distribution title") << gradeDistributionTitle()
                                        << QStringLiteral("Notenverteilung der letzten vier Wochen") << false;

    // One wrong of two against 30 of 100: the share decides, 50 % against 30 %.
    std::array<qint64, quimbel::scoreboard::exerciseKindCount> right{0, 1, 70, 0};
    std::array<qint64, quimbel::scoreboard::exerciseKindCount> wrong{0, 1, 30, 0};
    // Calls the sentence directly, without a class summary. The first argument says whether
    // anybody practised; with no weakest kind it alone decides between the two rows after this
    // one.
    QTest::addRow("weakest kind of the class")
        << classWeakestKindSentence(true, quimbel::scoreboard::weakestKind(right, wrong))
        << QStringLiteral("Den größten Anteil falscher Antworten gab es bei „Funktionsgleichung“: 50,0\u00a0% der Antworten "
                          "waren falsch.")
        << false;
    QTest::addRow("no wrong answer") << classWeakestKindSentence(true, std::nullopt)
                                     << QStringLiteral("In den letzten vier Wochen gab es keine falschen Antworten.") << false;
    QTest::addRow("nobody practised") << classWeakestKindSentence(false, std::nullopt)
                                      << QStringLiteral("In den letzten vier Wochen hat niemand aus der Klasse geübt.")
                                      << false;
}

void ClassSummaryTest::teacherTexts()
{
    // Every text the class view's own functions make for the teacher: as written, in "Sie", with
    // the words for the account and the school's computer care.
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, addressed);
    QCOMPARE(text, expected);
    // An empty result means that the text passes; otherwise it says what is wrong and becomes the
    // message of the failed check.
    const QString problem = quimbel::test::voiceProblem(text, quimbel::test::Reader::Teacher, addressed);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void ClassSummaryTest::distributionBars()
{
    // The longest bar fills the bar area; one of half the count is half as long.
    std::vector<int> counts(15, 0);
    // Rows run from the best grade down: index 14 is row 0, index 13 is row 1, and row 2 belongs
    // to a band without pupils.
    counts[14] = 4; // top row
    counts[13] = 2;
    // barLength reads rows of 20 pixels, so the height of 320 is sixteen rows. A new QImage has
    // undefined pixels, hence the white fill; any colour left over would be counted as a bar.
    QImage image(400, 320, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter ends with its block, before the pixels are read.
        QPainter painter(&image);
        paintGradeDistribution(painter, QRectF(image.rect()), counts, 0);
    }
    const auto barLength = [&](int row) {
        // The middle of the row, where the bar is hit even if it leaves some space above and
        // below.
        const int y = row * 20 + 10;
        int coloured = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // White, black and grey have no saturation, so the background and plain lettering are
            // not counted. The threshold also skips faintly tinted pixels.
            if (colour.saturation() > 40)
                ++coloured;
        }
        return coloured;
    };
    const int full = barLength(0);
    const int half = barLength(1);
    QVERIFY2(full > 150, qPrintable(QString::number(full)));
    // Allows for whole pixels and soft edges: 100 against 203 still passes, as 200 differs from it
    // by 3.
    QVERIFY2(std::abs(half * 2 - full) <= 4, qPrintable(QStringLiteral("%1 against %2").arg(half).arg(full)));
    // A count of zero draws no coloured pixel at all, not even a thin stub.
    QCOMPARE(barLength(2), 0);
}

void ClassSummaryTest::csvOfPupils()
{
    // The semicolon in the name is also the separator of the file, so this name has to come out in
    // quotes.
    PupilEntries anna{QStringLiteral("anna"), QStringLiteral("Arndt; Anna"),
                      {entryAt(QDateTime(QDate(2026, 3, 29), QTime(14, 45), berlin), 75.0, {3, 0, 0, 0}, {0, 1, 0, 0})}};
    const std::vector<PupilSummary> pupils{summarizePupil(anna, now()),
                                           summarizePupil({QStringLiteral("cem"), QStringLiteral("Cem"), {}}, now())};
    const QByteArray csv = classCsv(pupils);
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding. It is three
    // bytes long, hence mid(3) below.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    // The file differs from the table on purpose-built points: a login column, dates in ISO order,
    // two decimals without a percent sign, and empty cells in place of dashes and "keine
    // Einträge". The empty string at the end comes from the line break after the last row.
    QCOMPARE(lines, (QStringList{
                        QStringLiteral("Name;Anmeldename;Letzte Übung;Einträge;Durchschnitt 4 Wochen;Note;Trend;Größter Fehleranteil"),
                        QStringLiteral("\"Arndt; Anna\";anna;2026-03-29 14:45:00;1;75,00;gut-;;Funktionsgleichung"),
                        QStringLiteral("Cem;cem;;0;;;;"),
                        QString(),
                    }));
}

void ClassSummaryTest::reportRunsOverPages()
{
    // More pupils than one page holds: the table goes on, with its heading, on the next page, and
    // the distribution follows the last row.
    ClassReport report;
    std::vector<PupilEntries> pupils;
    // Numbers are padded to two digits, so no name is contained in another; "Schüler 6" would also
    // be found in "Schüler 60". The minus binds before the %, so the days run from -19 to 0 and
    // every entry is recent. The percentages lie between 40 and 89.
    for (int pupil = 1; pupil <= 60; ++pupil)
        pupils.push_back({QStringLiteral("p%1").arg(pupil), QStringLiteral("Schüler %1").arg(pupil, 2, 10, QLatin1Char('0')),
                          {entryAt(now().addDays(-pupil % 20), 40.0 + pupil % 50)}});
    report.summary = summarizeClass(QStringLiteral("9z"), pupils, now());
    report.printedAt = now();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("bericht.pdf"));
    {
        // Painter and writer live in this block: the PDF is complete only when both are gone, and
        // pdftotext reads it afterwards.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        QPainter painter(&writer);
        // The size of the area within the margins, in pixels at 300 dpi. The painter's origin
        // already lies at the corner of that area, so just the size is passed on, starting at (0,
        // 0).
        const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
        // Starts at 1, as the first page exists as soon as the painter begins; the callback counts
        // the turns that follow.
        int pages = 1;
        paintClassReport(painter, QRectF(QPointF(0, 0), page.size()), report, [&] {
            writer.newPage();
            ++pages;
        });
        QCOMPARE(pages, 2);
    }
    QProcess process;
    // -layout keeps the cells of a row on one line, and the final "-" sends the text to standard
    // output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                path, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(30000));
    // pdftotext ends every page with a form feed, so each entry of the list holds the text of one
    // page.
    const QStringList pageTexts = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    QVERIFY2(pageTexts.size() >= 2, "pdftotext (poppler-utils) read no second page");
    QVERIFY(pageTexts[0].contains(QStringLiteral("Klasse: 9z")));
    QVERIFY(pageTexts[0].contains(QStringLiteral("Schüler 01")));
    QVERIFY(!pageTexts[0].contains(QStringLiteral("Schüler 60")));
    // A column title on the second page shows that the heading was repeated there.
    QVERIFY(pageTexts[1].contains(QStringLiteral("Letzte Übung")));
    QVERIFY(pageTexts[1].contains(QStringLiteral("Schüler 60")));
    QVERIFY(pageTexts[1].contains(QStringLiteral("Notenverteilung der letzten vier Wochen")));
    // Every pupil once, none lost at the turn of the page.
    for (int pupil = 1; pupil <= 60; ++pupil) {
        const QString name = QStringLiteral("Schüler %1").arg(pupil, 2, 10, QLatin1Char('0'));
        // Counted over both pages, so a row lost at the turn gives 0 and a row printed twice gives
        // 2.
        QCOMPARE(pageTexts[0].count(name) + pageTexts[1].count(name), 1);
    }
}

namespace {

// The report printed on a page of its own margins, as pdftotext reads it without its layout.
QString printedPlainText(const ClassReport& report)
{
    // Removed with everything in it on return, so the text has to be read before that.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bericht.pdf"));
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        // paintPrintedPages supplies the page area and the way to turn the page; the report fills
        // them in.
        quimbel::paintPrintedPages(writer, [&](QPainter& painter, const QRectF& page, const std::function<void()>& newPage) {
            paintClassReport(painter, page, report, newPage);
        });
    }
    QProcess process;
    // With -layout, text from the neighbouring cells would stand between the lines of a wrapped
    // name.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // An unusable folder, a pdftotext that does not start and one that needs more than 30 seconds
    // all give an empty string, which the caller has to check for.
    return folder.isValid() && process.waitForFinished(30000) ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

} // namespace

void ClassSummaryTest::reportWrapsNamesAndTellsTwinsApart()
{
    const QString longName = QStringLiteral("Maximiliane Theodora Wilhelmine Hohenzollern-Sigmaringen");
    // Nobody has an entry, so the names are what matters: two equal ones with different logins,
    // one too long for its cell and one ordinary name for comparison.
    const std::vector<PupilEntries> pupils{{QStringLiteral("anna"), QStringLiteral("Anna Arndt"), {}},
                                           {QStringLiteral("anna2"), QStringLiteral("Anna Arndt"), {}},
                                           {QStringLiteral("max"), longName, {}},
                                           {QStringLiteral("cem"), QStringLiteral("Cem Çelik"), {}}};
    ClassReport report;
    report.summary = summarizeClass(QStringLiteral("8a"), pupils, now());
    report.printedAt = now();
    const QString text = printedPlainText(report);
    QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) read nothing");
    // Two pupils of one name each with the login (which may wrap onto a line of its own); a name of
    // its own without.
    const QString flat = text.simplified();
    // simplified() turned each line break into a single space, so the login is found whether or
    // not it wrapped. The closing bracket keeps "(anna" from also matching the login anna2.
    QVERIFY2(flat.contains(QStringLiteral("Anna Arndt (anna)")), qPrintable(text));
    QVERIFY2(flat.contains(QStringLiteral("Anna Arndt (anna2)")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Cem Çelik")) && !text.contains(QStringLiteral("(cem)")), qPrintable(text));
    // The long name wraps over lines of its cell, every part of it printed, nothing cut off.
    for (const QString& part : {QStringLiteral("Maximiliane"), QStringLiteral("Theodora"), QStringLiteral("Wilhelmine"),
                                QStringLiteral("Hohenzollern"), QStringLiteral("Sigmaringen")})
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in:\n") + text));
    // U+2026 is the single character "…" that Qt puts where it shortens a text. None may appear
    // anywhere in this report.
    QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
}

// Creates the application object, which painting text needs, and runs the slots. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(ClassSummaryTest)
#include "tst_classsummary.moc"
