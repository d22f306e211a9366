// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "resultrecord.h"
#include "savedresult.h"
#include "scorecells.h"

#include <QDialog>

#include <memory>

class QResizeEvent;
class QTableWidgetItem;

namespace Ui {
class ScoreboardWindow;
}

// The scoreboard: the counts live only as integer texts in the score table and in the
// total label, so the grade and the result file read them from there.
class ScoreboardWindow : public QDialog {
    Q_OBJECT
public:
    explicit ScoreboardWindow(QWidget* parent = nullptr);
    ~ScoreboardWindow() override;

    // Shows the scoreboard modally, centred; returns when the pupil closes it.
    void showModally();

    // The result record as last saved or loaded; rows 5 to 10 and the bytes after the
    // grade text pass from a load to the next save unchanged.
    const quimbel::scoreboard::ResultRecord& record() const { return record_; }

    // One more (or one less) in score cell (column, row), counted from the headings; a right
    // answer also moves the row's points and the total.
    void increment(int column, int row);
    void decrement(int column, int row);
    // Makes an exercise's counter calls in their order.
    void apply(const QList<quimbel::scoreboard::ScoreCall>& calls);

public slots:
    // "&Note berechnen": grades the counts and saves the result.
    void computeGrade();
    void save();
    void load();

signals:
    // After each save that reached the result file; a listener's failure stays its own.
    void resultSaved(const quimbel::scoreboard::SavedResult& result);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::ScoreboardWindow> ui;
    // Score cell (column, row), both counted from 0 with the headings.
    QTableWidgetItem* cell(int column, int row) const;
    // The counts as the table and the total show them, with the grade label's text.
    quimbel::scoreboard::SavedResult currentScore() const;
    void changeCount(int column, int row, qint32 delta);
    void placePanel();

    quimbel::scoreboard::ResultRecord record_;
};
