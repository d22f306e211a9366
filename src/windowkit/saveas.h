// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

class QWidget;

// "Save as …": Qt's file dialog, then the file written, and a warning that names the file when
// it could not be written.
namespace quimbel {

struct SaveAs {
    QString dialogTitle;
    QString fileName; // suggested, in the home folder
    QString filter;   // "CSV-Dateien (*.csv)"
    QString warningTitle;
};

// Nothing is written when the dialog is cancelled; `write` returns false when writing failed.
void saveAsWithWarning(QWidget* parent, const SaveAs& saveAs, const std::function<bool(const QString& path)>& write);

} // namespace quimbel
