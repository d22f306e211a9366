// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classsummary.h"
#include "historytablemodel.h"

#include <QDialog>

#include <memory>

class HistoryChartView;
class QLabel;
class QTableView;

namespace Ui {
class PupilHistoryDialog;
}

// One pupil's entries as the pupil's own "Verlauf" window draws them: the chart over the grade
// bands, the kind with the highest share of wrong answers and the table, to look at only. Opened
// at once; the entries follow when the server has given them, and the message that stands in
// for them meanwhile, or when there are none or the read failed, has the focus.
class PupilHistoryDialog : public QDialog {
    Q_OBJECT
public:
    PupilHistoryDialog(const QString& pupilLogin, const QString& displayName, QWidget* parent = nullptr);
    ~PupilHistoryDialog() override;

    const QString& pupilLogin() const { return pupilLogin_; }
    void showEntries(const quimbel::classview::PupilEntries& pupil);
    void showProblem(const QString& text);
    bool waitingForEntries() const { return waiting_; }

    HistoryChartView* chartView() const;
    QTableView* entryTable() const;
    QLabel* summaryLabel() const;

private:
    std::unique_ptr<Ui::PupilHistoryDialog> ui;
    QString pupilLogin_;
    QString displayName_;
    bool waiting_ = true;
    quimbel::history::HistoryTableModel model_;
};
