// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historycsv.h"

#include "csvwriter.h"
#include "kindscore.h"
#include "savedresult.h"

#include <QStringList>

namespace quimbel::history {

// Turns history entries into a CSV document, a header line and then one line per entry in the
// order given, and writes it to a file on request. historyCsv() collects the text and leaves the
// final bytes to csvDocument(); writeHistoryCsv() passes on the result of writeCsvFile(). Without
// entries the document still has its header.
QByteArray historyCsv(std::span<const HistoryEntry> entries)
{
    QStringList header{QStringLiteral("Datum")};
    for (const QString& kind : scoreboard::exerciseKindNames())
        header << kind + QStringLiteral(" richtig") << kind + QStringLiteral(" falsch");
    header << QStringLiteral("Gesamtpunktzahl") << QStringLiteral("Prozent") << QStringLiteral("Note");

    QString text = csvLine(header);
    for (const HistoryEntry& entry : entries) {
        QStringList fields{csvMomentText(entry.savedAt)};
        // Right before wrong for each kind, as in the header; a change of order has to be made in
        // both loops.
        for (int kind = 0; kind < scoreboard::exerciseKindCount; ++kind)
            fields << QString::number(entry.result.right[kind]) << QString::number(entry.result.wrong[kind]);
        fields << QString::number(entry.result.total);
        // A spreadsheet reads the text as no number, so its sums and averages leave the empty grading out.
        fields << (isEmptyGrading(entry.result) ? scoreboard::noAnswersText() : csvPercentageText(entry.result.percentage));
        fields << entry.result.grade;
        text += csvLine(fields);
    }
    return csvDocument(text);
}

bool writeHistoryCsv(const QString& path, std::span<const HistoryEntry> entries)
{
    return writeCsvFile(path, historyCsv(entries));
}

} // namespace quimbel::history
