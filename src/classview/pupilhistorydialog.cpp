// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pupilhistorydialog.h"

#include "classstatus.h"
#include "historychart.h"
#include "historychartview.h"
#include "historytableview.h"
#include "historytexts.h"
#include "ui_pupilhistorydialog.h"

#include <QPushButton>
#include <QStyle>

using namespace quimbel::history;

// Starts with the reading message focused and waiting_ true, then takes one of two outcomes:
// showEntries fills the chart, the summary and the table, or showProblem puts a text in the
// message label. Either one ends the waiting. The message label serves for reading, for no entries
// and for a failure, so its text is replaced each time.
PupilHistoryDialog::PupilHistoryDialog(const QString& pupilLogin, const QString& displayName, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::PupilHistoryDialog>()), pupilLogin_(pupilLogin),
      displayName_(displayName)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Verlauf von %1").arg(displayName));
    ui->entryTable->setModel(&model_);
    fitHistoryTableColumns(*ui->entryTable);

    QPushButton* close = ui->buttonBox->addButton(QStringLiteral("&Schließen"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    close->setAccessibleName(QStringLiteral("Schließen"));
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ui->emptyLabel->setText(quimbel::classview::pupilReadingText());
    ui->emptyLabel->setFocus();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
PupilHistoryDialog::~PupilHistoryDialog() = default;

HistoryChartView* PupilHistoryDialog::chartView() const
{
    return ui->chartView;
}

QTableView* PupilHistoryDialog::entryTable() const
{
    return ui->entryTable;
}

QLabel* PupilHistoryDialog::summaryLabel() const
{
    return ui->summaryLabel;
}

void PupilHistoryDialog::showEntries(const quimbel::classview::PupilEntries& pupil)
{
    const bool none = pupil.entries.empty();
    // Set even when there are entries; the label is then hidden below, so the reading message does
    // not linger in it.
    ui->emptyLabel->setText(quimbel::classview::noEntriesOfPupilText(displayName_));
    ui->summaryLabel->setText(none ? QString() : weakestKindSentence(pupil.entries));
    // An empty grading is listed in the table but gives the chart no point.
    ui->chartView->setPercentages(chartPercentages(pupil.entries));
    model_.setEntries(pupil.entries);
    // Visibility is set both ways, so a later call can switch from entries to none and back.
    // Hiding the focused label makes Qt move the focus elsewhere, which is why the focus is set
    // after this.
    ui->emptyLabel->setVisible(none);
    ui->chartView->setVisible(!none);
    ui->summaryLabel->setVisible(!none);
    ui->entryTable->setVisible(!none);
    // The newest entry is the one shown, and the one the keyboard starts from.
    if (!none) {
        // Uses the row count after setEntries has filled the model: with 5 rows, row 4 becomes
        // current. An empty model has no last row, hence the check.
        ui->entryTable->setCurrentIndex(model_.index(model_.rowCount() - 1, 0));
        ui->entryTable->scrollToBottom();
    }
    (none ? static_cast<QWidget*>(ui->emptyLabel) : ui->entryTable)->setFocus();
    waiting_ = false;
}

// Touches only the message label; the chart, summary and table keep the state they had.
void PupilHistoryDialog::showProblem(const QString& text)
{
    ui->emptyLabel->setText(text);
    ui->emptyLabel->show();
    ui->emptyLabel->setFocus();
    waiting_ = false;
}
