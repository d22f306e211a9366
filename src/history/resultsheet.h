// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"

#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

// The one-page result sheet a pupil prints or hands in: name, date, the last result and
// the chart of the whole history.
namespace quimbel::history {

struct ResultSheet {
    QString pupilName;
    QDateTime printedAt;
    HistoryEntry last;
    std::size_t entryCount = 0;      // every entry, the empty gradings too
    std::vector<double> percentages; // the chart's, oldest first
};

QString resultSheetTitle();

// The top of a printed page, as the result sheet and the class report begin theirs: the title in
// large bold type, then the painter set to body text of `bodyPointSize`.
struct PageStart {
    QRectF cursor;     // the rest of the page, below the title
    QFont bodyFont;
    double lineHeight; // of a line of body text
};
PageStart beginPrintedPage(QPainter& painter, const QRectF& page, const QString& title, double bodyPointSize);

// Writes one line of text at the top of `cursor` and moves the cursor below it.
void writeLine(QPainter& painter, QRectF& cursor, const QString& text, double lineHeight);

// `page` is the printable area in the painter's device coordinates.
void paintResultSheet(QPainter& painter, const QRectF& page, const ResultSheet& sheet);

} // namespace quimbel::history
