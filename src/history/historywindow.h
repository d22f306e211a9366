// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historystore.h"
#include "historytablemodel.h"
#include "resultsheet.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QPrinter;

namespace Ui {
class HistoryWindow;
}

namespace quimbel::history {
class HistoryRecorder;
}

// The window "Verlauf": the chart of all results, their table, the kind with most
// mistakes, and the way to a printed sheet or a CSV file.
class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    // `recorder`, if any, writes this process's gradings into the history: each reading waits for it.
    explicit HistoryWindow(QString folder = quimbel::history::HistoryStore::defaultFolder(),
                           quimbel::history::HistoryRecorder* recorder = nullptr, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // Reads the history anew and shows the window modally, centred.
    void showModally();
    // Reads the history anew; a history that cannot be read is told in a notice.
    void reload();

    // The school server's line (where the entries are, and why some wait); empty hides it, as on
    // a computer without a school server. Set by the program, which knows the server.
    void setServerLine(const QString& line);

    quimbel::history::ResultSheet resultSheet() const;
    void printSheet(QPrinter* printer) const;
    bool saveCsv(const QString& path) const;

private:
    std::unique_ptr<Ui::HistoryWindow> ui;
    void printClicked();
    void csvClicked();

    QString folder_;
    QPointer<quimbel::history::HistoryRecorder> recorder_;
    quimbel::history::HistoryTableModel model_;
};
