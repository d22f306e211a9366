// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historywindow.h"
#include "ui_historywindow.h"

#include "errordialog.h"
#include "historychart.h"
#include "historycsv.h"
#include "historyrecorder.h"
#include "historytableview.h"
#include "historytexts.h"
#include "modalshow.h"
#include "notice.h"

#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>

using namespace quimbel::history;
using quimbel::scoreboard::NoticeKind;
using quimbel::scoreboard::showNotice;

HistoryWindow::HistoryWindow(QString folder, HistoryRecorder* recorder, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::HistoryWindow>()), folder_(std::move(folder)), recorder_(recorder)
{
    ui->setupUi(this);
    ui->closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ui->emptyLabel->setText(emptyHistoryText());
    ui->entryTable->setModel(&model_);
    fitHistoryTableColumns(*ui->entryTable);

    connect(ui->printButton, &QPushButton::clicked, this, quimbel::guarded([this] { printClicked(); }));
    connect(ui->csvButton, &QPushButton::clicked, this, quimbel::guarded([this] { csvClicked(); }));
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::showModally()
{
    reload();
    quimbel::showModalCentred(this);
}

void HistoryWindow::reload()
{
    // The last grading's entry may still be on its way to the disk.
    if (recorder_)
        recorder_->finish();
    HistoryStore store(folder_);
    LoadedHistory loaded = store.load();
    const StoreStatus status = loaded.outcome.status;
    // Only a history that was read, or begun anew, is truly empty when it has no entry.
    const bool read = status == StoreStatus::Done || status == StoreStatus::Renewed || status == StoreStatus::Replaced;
    const QString problem = storeProblemText(loaded.outcome, StoreAction::Load, store.databasePath());
    if (status != StoreStatus::Done)
        showNotice(this, NoticeKind::Warning, windowTitle(), problem);

    const bool empty = loaded.entries.empty();
    ui->summaryLabel->setText(empty ? QString() : weakestKindSentence(loaded.entries));
    ui->chartView->setPercentages(chartPercentages(loaded.entries));
    model_.setEntries(std::move(loaded.entries));

    // An empty history explains itself instead of showing an empty chart and table; one
    // that could not be read says so there, and a write-protected one says it above its chart.
    ui->emptyLabel->setText(!read ? problem : loaded.readOnly ? readOnlyHistoryText() : emptyHistoryText());
    ui->emptyLabel->setVisible(empty || loaded.readOnly);
    ui->chartView->setVisible(!empty);
    ui->summaryLabel->setVisible(!empty);
    ui->entryTable->setVisible(!empty);
    ui->printButton->setEnabled(!empty);
    ui->csvButton->setEnabled(!empty);
    if (!empty)
        ui->entryTable->scrollToBottom();
}

void HistoryWindow::setServerLine(const QString& line)
{
    ui->serverLabel->setText(line);
    ui->serverLabel->setVisible(!line.isEmpty());
}

ResultSheet HistoryWindow::resultSheet() const
{
    ResultSheet sheet;
    sheet.pupilName = ui->nameEdit->text().trimmed();
    sheet.printedAt = QDateTime::currentDateTime();
    if (!model_.entries().empty())
        sheet.last = model_.entries().back();
    sheet.entryCount = model_.entries().size();
    sheet.percentages = ui->chartView->percentages();
    return sheet;
}

void HistoryWindow::printSheet(QPrinter* printer) const
{
    QPainter painter(printer);
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    paintResultSheet(painter, QRectF(QPointF(0, 0), page.size()), resultSheet());
}

bool HistoryWindow::saveCsv(const QString& path) const
{
    return writeHistoryCsv(path, model_.entries());
}

void HistoryWindow::printClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(resultSheetTitle());
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { printSheet(target); });
    preview.exec();
}

void HistoryWindow::csvClicked()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Verlauf als CSV speichern"),
                                                      QDir::home().filePath(QStringLiteral("Verlauf.csv")),
                                                      QStringLiteral("CSV-Dateien (*.csv)"));
    if (path.isEmpty())
        return;
    if (!saveCsv(path))
        showNotice(this, NoticeKind::Warning, windowTitle(),
                   QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(path)));
}
