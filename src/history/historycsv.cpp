// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historycsv.h"


#include "savedresult.h"

#include <QLocale>
#include <QSaveFile>
#include <QStringList>

namespace quimbel::history {
namespace {

QString csvLine(const QStringList& fields)
{
    QStringList written;
    for (const QString& field : fields)
        written << csvField(field);
    return written.join(QLatin1Char(csvSeparator)) + QStringLiteral("\r\n");
}

} // namespace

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

    const QLocale german(QLocale::German, QLocale::Germany);
    QString text = csvLine(header);
    for (const HistoryEntry& entry : entries) {
        QStringList fields{entry.savedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
        for (int kind = 0; kind < scoreboard::exerciseKindCount; ++kind)
            fields << QString::number(entry.result.right[kind]) << QString::number(entry.result.wrong[kind]);
        fields << QString::number(entry.result.total);
        fields << german.toString(entry.result.percentage, 'f', 2);
        fields << entry.result.grade;
        text += csvLine(fields);
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

bool writeHistoryCsv(const QString& path, std::span<const HistoryEntry> entries)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = historyCsv(entries);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace quimbel::history
