// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <vector>

// Shows the class's grade distribution; the painting itself is the core's. It takes the focus,
// and its accessible description tells the bars in words, before the first read too.
class GradeDistributionView : public QWidget {
    Q_OBJECT
public:
    explicit GradeDistributionView(QWidget* parent = nullptr);

    void setCounts(std::vector<int> counts, int withoutEntries);
    const std::vector<int>& counts() const { return counts_; }
    int withoutEntries() const { return withoutEntries_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::vector<int> counts_;
    int withoutEntries_ = 0;
};
