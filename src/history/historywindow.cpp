// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historywindow.h"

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
using quimbel::NoticeKind;
using quimbel::showNotice;

HistoryWindow::HistoryWindow(QString folder, HistoryRecorder* recorder, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), recorder_(recorder)
{
    setupUi(this);
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    emptyLabel->setText(emptyHistoryText());
    entryTable->setModel(&model_);
    fitHistoryTableColumns(*entryTable);

    connect(printButton, &QPushButton::clicked, this, quimbel::guarded([this] { printClicked(); }));
    connect(csvButton, &QPushButton::clicked, this, quimbel::guarded([this] { csvClicked(); }));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

void HistoryWindow::open()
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
    summaryLabel->setText(empty ? QString() : weakestKindSentence(loaded.entries));
    chartView->setPercentages(chartPercentages(loaded.entries));
    model_.setEntries(std::move(loaded.entries));

    // An empty history explains itself instead of showing an empty chart and table; one
    // that could not be read says so there, and a write-protected one says it above its chart.
    emptyLabel->setText(!read ? problem : loaded.readOnly ? readOnlyHistoryText() : emptyHistoryText());
    emptyLabel->setVisible(empty || loaded.readOnly);
    chartView->setVisible(!empty);
    summaryLabel->setVisible(!empty);
    entryTable->setVisible(!empty);
    printButton->setEnabled(!empty);
    csvButton->setEnabled(!empty);
    if (!empty)
        entryTable->scrollToBottom();
}

void HistoryWindow::setServerLine(const QString& line)
{
    serverLabel->setText(line);
    serverLabel->setVisible(!line.isEmpty());
}

ResultSheet HistoryWindow::resultSheet() const
{
    ResultSheet sheet;
    sheet.pupilName = nameEdit->text().trimmed();
    sheet.printedAt = QDateTime::currentDateTime();
    if (!model_.entries().empty())
        sheet.last = model_.entries().back();
    sheet.entryCount = model_.entries().size();
    sheet.percentages = chartView->percentages();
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
