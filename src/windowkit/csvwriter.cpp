// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "csvwriter.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

namespace quimbel {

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

namespace {

// A cell that a spreadsheet would run as a formula (a pupil named "=HYPERLINK(…)") gets an
// apostrophe in front, which makes it text; a number with its sign stays a number.
bool runsAsFormula(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r\uFF1D\uFF0B\uFF0D\uFF20");
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)*$"));
    return !text.isEmpty() && formulaStarts.contains(text.front()) && !number.match(text).hasMatch();
}

} // namespace

QString csvField(const QString& cell)
{
    const QString text = runsAsFormula(cell) ? QLatin1Char('\'') + cell : cell;
    const bool needsQuotes = text.contains(QLatin1Char(csvSeparator)) || text.contains(QLatin1Char('"'))
                             || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace quimbel
