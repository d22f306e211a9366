// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "historystore.h"
#include "historytablemodel.h"
#include "resultsheet.h"

#include <QDialog>
#include <QPointer>
#include <QSemaphore>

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

    // Reads the history anew and shows the window modally, centred: at once with what it shows
    // when the reading takes long, as while a damaged history is repaired.
    void showModally();
    // Reads the history anew and returns once it is shown; a history that cannot be read is told
    // in a notice. The window stays live meanwhile: the history is read, and a damaged one
    // replaced, in the history's writing thread, while the window says it repairs it.
    void reload();

    // The school server's line (where the entries are, and why some wait); empty hides it, as on
    // a computer without a school server. Set by the program, which knows the server.
    void setServerLine(const QString& line);

    // The line shown while a damaged history is repaired; empty hides it.
    void setRepairLine(const QString& line);

    quimbel::history::ResultSheet resultSheet() const;
    void printSheet(QPrinter* printer) const;
    bool saveCsv(const QString& path) const;

signals:
    // The last reading asked for is shown.
    void historyShown();

private:
    std::unique_ptr<Ui::HistoryWindow> ui;
    void printClicked();
    void csvClicked();
    std::shared_ptr<QSemaphore> startReading();
    void waitForReading(int reading);
    void showLoaded(quimbel::history::LoadedHistory& loaded, int reading);
    quimbel::history::HistoryRecorder& reader();

    QString folder_;
    QPointer<quimbel::history::HistoryRecorder> recorder_;
    // Reads for a window that has no recorder of the program's.
    std::unique_ptr<quimbel::history::HistoryRecorder> ownReader_;
    int readings_ = 0;
    int shownReading_ = 0;
    quimbel::history::HistoryTableModel model_;
};
