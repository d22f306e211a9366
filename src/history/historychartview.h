// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <vector>

// Shows the history chart; the painting itself is the core's.
class HistoryChartView : public QWidget {
    Q_OBJECT
public:
    explicit HistoryChartView(QWidget* parent = nullptr);

    void setPercentages(std::vector<double> percentages);
    const std::vector<double>& percentages() const { return percentages_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> percentages_;
};
