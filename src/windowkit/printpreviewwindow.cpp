// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printpreviewwindow.h"
#include "ui_printpreviewwindow.h"

#include "errordialog.h"
#include "saveas.h"

#include <QAbstractScrollArea>
#include <QKeySequence>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShortcut>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quimbel {
namespace {

// Zooming by key or field stays where a page can still be read and still be placed.
constexpr int smallestZoomPercent = 10;
constexpr int largestZoomPercent = 400;
// Zooming out multiplies by the inverse, so 100 % goes to 125 % and back to 100 %.
constexpr double zoomStep = 1.25;

// A spin box's text is its value with prefix and suffix: what is shown is what a reader hears.
void nameAfterText(QWidget* field, const QString& text)
{
    // Setting a name can send a change to screen readers, so the same name is not set twice when
    // the preview reports a change that left this field alone.
    if (field->accessibleName() != text)
        field->setAccessibleName(text);
}

void addShortcut(QWidget* window, const QList<QKeySequence>& keys, QAbstractButton* button)
{
    // The key clicks the button rather than calling its handler, so it does nothing while the
    // button is disabled.
    auto* shortcut = new QShortcut(window);
    shortcut->setKeys(keys);
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
}

} // namespace

PrintPreviewWindow::PrintPreviewWindow(const QString& documentName, PagePainter paint, std::optional<PdfSaving> pdf,
                                       QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::PrintPreviewWindow>()), documentName_(documentName),
      paint_(std::move(paint)), pdf_(std::move(pdf)), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    ui->setupUi(this);
    // Wider than the limits zoomToPercent keeps, so that the field can also show a fitted zoom
    // outside them; a value of 500 entered here is brought back to 400.
    ui->zoomField->setRange(1, 1000);
    ui->zoomField->setSuffix(QStringLiteral("\u00a0%"));
    ui->pdfButton->setVisible(pdf_.has_value());
    // Hiding alone would not stop Ctrl+S, which clicks the button; savePdfAs needs pdf_ to hold a
    // value.
    ui->pdfButton->setEnabled(pdf_.has_value());

    printer_->setDocName(documentName_);
    // The preview only borrows the printer, which must outlive it.
    preview_ = std::make_unique<QPrintPreviewWidget>(printer_.get(), this);
    preview_->setObjectName(QStringLiteral("preview"));
    // The pages scroll by arrow keys in the view inside the preview, which is what Tab reaches.
    const QString previewName = QStringLiteral("Seitenvorschau");
    const QString previewDescription = QStringLiteral("Die Seiten, wie sie gedruckt werden; die Pfeiltasten verschieben sie");
    preview_->setAccessibleName(previewName);
    preview_->setAccessibleDescription(previewDescription);
    for (QAbstractScrollArea* view : preview_->findChildren<QAbstractScrollArea*>()) {
        view->setAccessibleName(previewName);
        view->setAccessibleDescription(previewDescription);
    }
    preview_->fitInView();
    ui->mainLayout->addWidget(preview_.get(), 1);

    // Preview, printer and PDF all go through printOnFullPage, so they share one layout. `paint_`
    // runs again whenever the preview asks and must give the same document each time.
    connect(preview_.get(), &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* target) { printOnFullPage(*target, paint_); });
    // The preview tells when it scrolled to another page or fitted the page to a new window size.
    connect(preview_.get(), &QPrintPreviewWidget::previewChanged, this, [this] {
        showZoom();
        showPage();
    });

    // Printing and saving run the document's painter and are guarded, so an error in them is
    // reported to the user.
    connect(ui->printButton, &QPushButton::clicked, this, guarded([this] { print(); }));
    connect(ui->pdfButton, &QPushButton::clicked, this, guarded([this] { savePdfAs(); }));
    connect(ui->zoomOutButton, &QPushButton::clicked, this, [this] { zoomBy(1.0 / zoomStep); });
    connect(ui->zoomInButton, &QPushButton::clicked, this, [this] { zoomBy(zoomStep); });
    connect(ui->fitButton, &QPushButton::clicked, this, [this] {
        preview_->fitInView();
        showZoom();
    });
    // Comes only from the user's changes: showZoom blocks the field's signals while it writes to
    // it.
    connect(ui->zoomField, &QSpinBox::valueChanged, this, [this](int percent) { zoomToPercent(percent); });
    connect(ui->previousPageButton, &QPushButton::clicked, this, [this] { turnPage(-1); });
    connect(ui->nextPageButton, &QPushButton::clicked, this, [this] { turnPage(1); });
    connect(ui->pageField, &QSpinBox::valueChanged, this, [this](int page) {
        preview_->setCurrentPage(page);
        showPage();
    });
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);

    addShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_P)}, ui->printButton);
    addShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_S)}, ui->pdfButton);
    // A platform may bind several keys to zooming; all of them are taken.
    addShortcut(this, QKeySequence::keyBindings(QKeySequence::ZoomIn), ui->zoomInButton);
    addShortcut(this, QKeySequence::keyBindings(QKeySequence::ZoomOut), ui->zoomOutButton);
    addShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_0)}, ui->fitButton);
    addShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_PageUp)}, ui->previousPageButton);
    addShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, ui->nextPageButton);

    // Nothing is painted yet, so the page field starts at "1 von 1"; showEvent fills in the real
    // count.
    showZoom();
    showPage();
}

// Defined here, where the generated header makes Ui::PrintPreviewWindow a complete type, which
// deleting `ui` needs.
PrintPreviewWindow::~PrintPreviewWindow() = default;

QPrinter* PrintPreviewWindow::printer() const
{
    return printer_.get();
}

void PrintPreviewWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The preview paints its pages when it is first shown: only then are they counted.
    showZoom();
    showPage();
}

void PrintPreviewWindow::print()
{
    // The dialog writes the user's choices into the same printer the preview uses. Cancelling it
    // leaves the preview open.
    QPrintDialog dialog(printer_.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printOnFullPage(*printer_, paint_);
    // Reached only when painting threw nothing; after an error the window stays open.
    accept();
}

void PrintPreviewWindow::savePdfAs()
{
    // Requires pdf_ to hold a value, which the disabled button ensures. savePdf works on a printer
    // of its own, so printer_ keeps its output settings for printing.
    saveAsWithWarning(this,
                      {pdf_->dialogTitle, pdf_->fileName, QStringLiteral("PDF-Dateien (*.pdf)"), pdf_->warningTitle},
                      [this](const QString& path) { return savePdf(path, documentName_, paint_); });
}

void PrintPreviewWindow::zoomBy(double factor)
{
    // The factor is 1.0 at 100 %: from a fitted 0.43, one step in gives 53.75, rounded to 54 %.
    zoomToPercent(static_cast<int>(std::lround(preview_->zoomFactor() * factor * 100.0)));
}

void PrintPreviewWindow::zoomToPercent(int percent)
{
    preview_->setZoomFactor(std::clamp(percent, smallestZoomPercent, largestZoomPercent) / 100.0);
    // Writes the clamped value back, so the field shows the zoom in use, not the one asked for.
    showZoom();
}

void PrintPreviewWindow::turnPage(int by)
{
    // The page count can be 0 before the first painting; the inner maximum keeps the upper bound
    // from falling below 1, which std::clamp does not allow. On page 1, a step back stays on page
    // 1.
    preview_->setCurrentPage(std::clamp(preview_->currentPage() + by, 1, std::max(preview_->pageCount(), 1)));
    showPage();
}

void PrintPreviewWindow::showZoom()
{
    {
        // Unblocked, setValue would call zoomToPercent with the rounded number and turn a fitted
        // 43.4 % into 43 %.
        const QSignalBlocker quiet(ui->zoomField);
        ui->zoomField->setValue(static_cast<int>(std::lround(preview_->zoomFactor() * 100.0)));
    }
    nameAfterText(ui->zoomField, ui->zoomField->text());
}

void PrintPreviewWindow::showPage()
{
    const int pages = std::max(preview_->pageCount(), 1);
    {
        const QSignalBlocker quiet(ui->pageField);
        // The range comes before the value, which a spin box cuts to its range: with the old range
        // of 1 to 1, page 3 would show as 1. Changing the range can itself change the value, so it
        // too is done with signals blocked.
        ui->pageField->setRange(1, pages);
        ui->pageField->setSuffix(QStringLiteral(" von %1").arg(pages));
        ui->pageField->setValue(std::clamp(preview_->currentPage(), 1, pages));
    }
    // Named after the block has set both suffix and value, so the name reads, for example, "2 von
    // 5".
    nameAfterText(ui->pageField, ui->pageField->text());
    // Turning pages means something only with more than one.
    ui->previousPageButton->setVisible(pages > 1);
    ui->nextPageButton->setVisible(pages > 1);
}

} // namespace quimbel
