// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classsummary.h"
#include "historytablemodel.h"

#include <QDialog>

class HistoryChartView;
class QLabel;
class QTableView;

// One pupil's entries as the pupil's own "Verlauf" window draws them: the chart over the grade
// bands, the kind with most mistakes and the table, to look at only.
class PupilHistoryDialog : public QDialog {
    Q_OBJECT
public:
    PupilHistoryDialog(const quimbel::classview::PupilEntries& pupil, QWidget* parent = nullptr);

    HistoryChartView* chartView() const { return chartView_; }
    QTableView* entryTable() const { return entryTable_; }
    QLabel* summaryLabel() const { return summaryLabel_; }

private:
    quimbel::history::HistoryTableModel model_;
    HistoryChartView* chartView_;
    QLabel* summaryLabel_;
    QTableView* entryTable_;
};
