// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classsummary.h"
#include "gradedistribution.h"

#include <QDateTime>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

// The printed class report: class, date, the table and the grade distribution. Painted into any
// paint device, so the printer and the tests draw the same picture.
namespace quimbel::classview {

struct ClassReport {
    ClassSummary summary;     // pupils in the order the teacher sees them
    QDateTime printedAt;
};

QString classReportTitle();

// `page` is the printable area in the painter's device coordinates; `newPage` starts the next
// page of the device (the printer's newPage) and is called when the table runs over.
void paintClassReport(QPainter& painter, const QRectF& page, const ClassReport& report,
                      const std::function<void()>& newPage);

} // namespace quimbel::classview
