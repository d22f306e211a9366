// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "printedpage.h"

#include <QString>

#include <optional>

class QPrinter;
class QWidget;

// Printing a window's document: on the printer's full page inside the printed page's margins,
// through the print preview, or into a PDF file.
namespace quimbel {

void printOnFullPage(QPrinter& printer, const PagePainter& paint);

// Writes the document as a PDF file; false when it could not be written.
bool savePdf(const QString& path, const QString& documentName, const PagePainter& paint);

// The preview's "Als PDF speichern …" button: where it suggests saving, and the title of its warning.
struct PdfSaving {
    QString dialogTitle;
    QString fileName; // in the home folder
    QString warningTitle;
};

// Shows the print preview, which prints; with `pdf` it also has "Als PDF speichern …".
void showPrintPreview(QWidget* parent, const QString& documentName, const PagePainter& paint,
                      const std::optional<PdfSaving>& pdf = std::nullopt);

} // namespace quimbel
