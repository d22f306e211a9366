// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classreport.h"
#include "classsource.h"
#include "classtable.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class PupilHistoryDialog;

namespace Ui {
class ClassViewWindow;
}

// "Quimbel 8 – Klassenübersicht": the teacher's classes from the school server, a row per pupil,
// the class's grade distribution and weakest kind, one pupil's history, the printed report and
// the CSV. What was read last stays on the screen, with its time, when a later read fails.
class ClassViewWindow : public QMainWindow {
    Q_OBJECT
public:
    ClassViewWindow(const quimbel::schoolserver::SettingsReading& settings, const QString& login,
                    QWidget* parent = nullptr);
    ~ClassViewWindow() override;

    quimbel::classview::ClassSource& source() { return source_; }

    // Reads the chosen class anew (F5, "Aktualisieren"). After a refused login it asks for the
    // password first.
    void refresh();
    // Shows what a read brought: the class, or the problem above the data shown before.
    void showReply(const quimbel::classview::ClassReply& reading);

    // The pupil in the table's row `row` as it is sorted now, their entries read from the server;
    // null when there is none.
    PupilHistoryDialog* openPupil(int row);
    quimbel::classview::ClassReport classReport() const;
    bool saveReportPdf(const QString& path) const;
    bool saveCsv(const QString& path) const;

signals:
    // After each reading has been shown, good or not.
    void replyShown();

private:
    void showClass(const quimbel::classview::ClassReply& reading);
    void showProblem(const quimbel::classview::ClassReply& reading);
    void askForPassword();
    void readChosenClass();
    void updateFreshness();
    // Tells the order in the table's description and the chooser; `changed` also says it aloud.
    void showSortOrder(bool changed);
    int rowOfLogin(const QString& login) const;
    std::vector<quimbel::classview::PupilSummary> pupilsAsShown() const;
    void printClicked();
    void csvClicked();
    void openCurrentPupil();
    void showPupil(const quimbel::classview::PupilReply& reading);

    std::unique_ptr<Ui::ClassViewWindow> ui;
    quimbel::classview::ClassSource source_;
    quimbel::classview::ClassTableModel model_;
    quimbel::classview::ClassSortModel proxy_;
    std::optional<quimbel::classview::ClassSummary> shown_;
    quimbel::classview::ReadProblem lastProblem_ = quimbel::classview::ReadProblem::None;
    bool askedForPassword_ = false;
    QPointer<QDialog> loginDialog_;
};
