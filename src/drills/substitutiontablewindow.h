// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class SubstitutionTableWindow;
}

// Table for substituting x and y values into two terms; it checks nothing.
class SubstitutionTableWindow : public QDialog {
    Q_OBJECT
public:
    explicit SubstitutionTableWindow(QWidget* parent = nullptr);
    ~SubstitutionTableWindow() override;

    // Seeds the shared generator and shows the table modally where it was designed.
    void showModally();

public slots:
    // "&Neu": new values and terms; the pupil's cells keep what was typed.
    void newTask();

private:
    std::unique_ptr<Ui::SubstitutionTableWindow> ui;
};
