// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "printpreview.h"

#include <QDialog>

#include <memory>
#include <optional>

class QPrintPreviewWidget;
class QPrinter;

namespace Ui {
class PrintPreviewWindow;
}

namespace quimbel {

// The print preview, usable by keyboard alone: the pages, and buttons with keys to print them
// through the system's print dialog, save them as a PDF, zoom and turn the pages. Escape closes it.
class PrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    // Without `pdf` there is no "Als PDF speichern …".
    PrintPreviewWindow(const QString& documentName, PagePainter paint, std::optional<PdfSaving> pdf,
                       QWidget* parent = nullptr);
    ~PrintPreviewWindow() override;

    // The printer the pages are previewed on and printed to, as the print dialog sets it up.
    QPrinter* printer() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void print();
    void savePdfAs();
    void zoomBy(double factor);
    void zoomToPercent(int percent);
    void turnPage(int by);
    // The zoom and page fields follow the preview, which changes them on resizing and scrolling.
    void showZoom();
    void showPage();

    std::unique_ptr<Ui::PrintPreviewWindow> ui;
    QString documentName_;
    PagePainter paint_;
    std::optional<PdfSaving> pdf_;
    std::unique_ptr<QPrinter> printer_;
    // Destroyed before the printer it paints on.
    std::unique_ptr<QPrintPreviewWidget> preview_;
};

} // namespace quimbel
