// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historyentry.h"

#include <QDateTime>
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

// `page` is the printable area in the painter's device coordinates.
void paintResultSheet(QPainter& painter, const QRectF& page, const ResultSheet& sheet);

} // namespace quimbel::history
