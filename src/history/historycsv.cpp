// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historycsv.h"

#include "historytexts.h"
#include "savedresult.h"

#include <QLocale>
#include <QSaveFile>
#include <QStringList>

namespace quimbel::history {

QString csvLine(const QStringList& fields)
{
    QStringList written;
    for (const QString& field : fields)
        written << csvField(field);
    return written.join(QLatin1Char(csvSeparator)) + QStringLiteral("\r\n");
}

QByteArray csvDocument(const QString& lines)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + lines.toUtf8();
}

QString csvMomentText(const QDateTime& moment)
{
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString csvPercentageText(double percentage)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(percentage, 'f', 2);
}

bool writeCsvFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString csvField(const QString& text)
{
    const bool needsQuotes = text.contains(QLatin1Char(csvSeparator)) || text.contains(QLatin1Char('"'))
                             || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray historyCsv(std::span<const HistoryEntry> entries)
{
    QStringList header{QStringLiteral("Datum")};
    for (const QString& kind : scoreboard::exerciseKindNames())
        header << kind + QStringLiteral(" richtig") << kind + QStringLiteral(" falsch");
    header << QStringLiteral("Gesamtpunktzahl") << QStringLiteral("Prozent") << QStringLiteral("Note");

    QString text = csvLine(header);
    for (const HistoryEntry& entry : entries) {
        QStringList fields{csvMomentText(entry.savedAt)};
        for (int kind = 0; kind < scoreboard::exerciseKindCount; ++kind)
            fields << QString::number(entry.result.right[kind]) << QString::number(entry.result.wrong[kind]);
        fields << QString::number(entry.result.total);
        // A spreadsheet reads the text as no number, so its sums and averages leave the empty grading out.
        fields << (isEmptyGrading(entry.result) ? noAnswersText() : csvPercentageText(entry.result.percentage));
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
