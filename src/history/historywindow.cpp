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
#include "labelcaption.h"
#include "modalshow.h"
#include "notice.h"
#include "printpreview.h"
#include "saveas.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QStyle>

using namespace quimbel::history;
using quimbel::NoticeKind;
using quimbel::showNotice;

namespace {

// The sheet is made anew for each painting, as the preview paints again when its page changes.
quimbel::PagePainter sheetPainter(const HistoryWindow* window)
{
    return [window](QPainter& painter, const QRectF& page, const std::function<void()>&) {
        paintResultSheet(painter, page, window->resultSheet());
    };
}

} // namespace

HistoryWindow::HistoryWindow(QString folder, HistoryRecorder* recorder, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::HistoryWindow>()), folder_(std::move(folder)), recorder_(recorder)
{
    ui->setupUi(this);
    ui->closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Until the first reading is shown.
    ui->emptyLabel->setText(readingHistoryText());
    ui->entryTable->setModel(&model_);
    fitHistoryTableColumns(*ui->entryTable);

    connect(ui->printButton, &QPushButton::clicked, this, quimbel::guarded([this] { printClicked(); }));
    connect(ui->csvButton, &QPushButton::clicked, this, quimbel::guarded([this] { csvClicked(); }));
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    if (recorder_)
        connect(recorder_, &HistoryRecorder::repairLineChanged, this, &HistoryWindow::setRepairLine);
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::showModally()
{
    // A reading that is done within a moment is shown whole; a longer one, as the repair of a
    // damaged history, shows the window first and fills it when it is done.
    constexpr int moment = 100;
    const std::shared_ptr<QSemaphore> ready = startReading();
    if (ready->tryAcquire(1, moment))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    quimbel::showModalCentred(this);
}

void HistoryWindow::reload()
{
    startReading();
    waitForReading(readings_);
}

HistoryRecorder& HistoryWindow::reader()
{
    if (recorder_)
        return *recorder_;
    if (!ownReader_) {
        ownReader_ = std::make_unique<HistoryRecorder>(nullptr, folder_);
        connect(ownReader_.get(), &HistoryRecorder::repairLineChanged, this, &HistoryWindow::setRepairLine);
    }
    return *ownReader_;
}

std::shared_ptr<QSemaphore> HistoryWindow::startReading()
{
    // The last grading's entry may still be on its way to the disk: the reading comes after it.
    const int reading = ++readings_;
    return reader().load(folder_, this, [this, reading](LoadedHistory& loaded) { showLoaded(loaded, reading); });
}

void HistoryWindow::waitForReading(int reading)
{
    if (shownReading_ >= reading)
        return;
    QEventLoop waiting;
    connect(this, &HistoryWindow::historyShown, &waiting, [this, reading, &waiting] {
        if (shownReading_ >= reading)
            waiting.quit();
    });
    waiting.exec();
}

void HistoryWindow::showLoaded(LoadedHistory& loaded, int reading)
{
    // Only the last reading asked for is shown; an earlier one that ends later is old.
    if (reading < readings_)
        return;
    shownReading_ = reading;
    // A reading that ends while the window is shown leaves the pupil where they are, on a field or a
    // button; the lines that stood for the reading give way.
    const QWidget* focused = focusWidget();
    const bool keyboardElsewhere = isVisible() && focused && focused != ui->emptyLabel && focused != ui->repairLabel;
    const StoreStatus status = loaded.outcome.status;
    // Only a history that was read, or begun anew, is truly empty when it has no entry.
    const bool read = status == StoreStatus::Done || status == StoreStatus::Renewed || status == StoreStatus::Replaced;
    const QString problem = storeProblemText(loaded.outcome, StoreAction::Load, QDir(folder_).filePath(HistoryStore::fileName()));
    if (status != StoreStatus::Done)
        showNotice(this, NoticeKind::Warning, windowTitle(), problem);

    const bool empty = loaded.entries.empty();
    ui->summaryLabel->setText(empty ? QString() : weakestKindSentence(loaded.entries));
    ui->chartView->setPercentages(chartPercentages(loaded.entries));
    model_.setEntries(std::move(loaded.entries));

    // An empty history explains itself instead of showing an empty chart and table; one
    // that could not be read says so there, and a write-protected one, or one on a full disk,
    // says it above its chart.
    ui->emptyLabel->setText(!read            ? problem
                            : loaded.readOnly ? readOnlyHistoryText()
                            : loaded.diskFull ? fullDiskHistoryText()
                                              : emptyHistoryText());
    ui->emptyLabel->setVisible(empty || loaded.readOnly || loaded.diskFull);
    ui->chartView->setVisible(!empty);
    ui->summaryLabel->setVisible(!empty);
    ui->entryTable->setVisible(!empty);
    ui->printButton->setEnabled(!empty);
    ui->csvButton->setEnabled(!empty);
    // The keyboard starts at the newest entry; a reading that failed puts it on what went wrong.
    if (!read)
        ui->emptyLabel->setFocus(Qt::OtherFocusReason);
    else if (!empty && !keyboardElsewhere)
        ui->entryTable->setFocus(Qt::OtherFocusReason);
    if (!empty)
        showNewestEntry(*ui->entryTable);
    emit historyShown();
}

void HistoryWindow::setRepairLine(const QString& line)
{
    quimbel::setStatusLine(ui->repairLabel, line);
}

void HistoryWindow::setServerLine(const QString& line)
{
    quimbel::setStatusLine(ui->serverLabel, line);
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
    quimbel::printOnFullPage(*printer, sheetPainter(this));
}

bool HistoryWindow::saveCsv(const QString& path) const
{
    return writeHistoryCsv(path, model_.entries());
}

void HistoryWindow::printClicked()
{
    quimbel::showPrintPreview(this, resultSheetTitle(), sheetPainter(this));
}

void HistoryWindow::csvClicked()
{
    quimbel::saveAsWithWarning(this,
                               {QStringLiteral("Verlauf als CSV speichern"), QStringLiteral("Verlauf.csv"),
                                QStringLiteral("CSV-Dateien (*.csv)"), windowTitle()},
                               [this](const QString& path) { return saveCsv(path); });
}
