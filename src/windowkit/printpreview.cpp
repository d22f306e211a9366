// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printpreview.h"

#include "errordialog.h"
#include "saveas.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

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
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPrintPreviewDialog preview(&printer, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter* target) { printOnFullPage(*target, paint); });
    // The preview prints; saving the document as a PDF is one more button on its tool bar.
    auto* toolBar = pdf ? preview.findChild<QToolBar*>() : nullptr;
    // Without `pdf`, or if the dialog has no tool bar, the preview opens without the button.
    if (toolBar) {
        QAction* action = toolBar->addAction(QStringLiteral("Als PDF speichern …"));
        action->setObjectName(QStringLiteral("pdfAction"));
        QObject::connect(action, &QAction::triggered, &preview, guarded([&] {
                             saveAsWithWarning(&preview,
                                               {pdf->dialogTitle, pdf->fileName, QStringLiteral("PDF-Dateien (*.pdf)"),
                                                pdf->warningTitle},
                                               [&](const QString& path) { return savePdf(path, documentName, paint); });
                         }));
    }
    // Blocks until the dialog closes, which keeps the references captured by the lambdas valid.
    preview.exec();
}

} // namespace quimbel
