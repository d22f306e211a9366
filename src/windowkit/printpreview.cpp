// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printpreview.h"

#include "printpreviewwindow.h"

#include <QPrinter>

namespace quimbel {

// Sends one painting callback to a printer, to Qt's print preview or into a PDF file. Each way
// goes through printOnFullPage, which turns the full page on before paintPrintedPages sets the
// margins, so that they are measured from the paper's edge. The preview runs the callback anew for
// every paintRequested signal, and its PDF button runs it once more through savePdf.
void printOnFullPage(QPrinter& printer, const PagePainter& paint)
{
    // Our own margins, not the printer's printable area: the same page on every printer.
    printer.setFullPage(true);
    paintPrintedPages(printer, paint);
}

bool savePdf(const QString& path, const QString& documentName, const PagePainter& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(documentName);
    printOnFullPage(printer, paint);
    // Asked only after printOnFullPage has returned: its painter is gone by then and the document
    // is finished.
    return printer.printerState() != QPrinter::Error;
}

void showPrintPreview(QWidget* parent, const QString& documentName, const PagePainter& paint,
                      const std::optional<PdfSaving>& pdf)
{
    PrintPreviewWindow preview(documentName, paint, pdf, parent);
    preview.exec();
}

} // namespace quimbel
