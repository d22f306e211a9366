// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pupilhistorydialog.h"

#include "historychart.h"
#include "historychartview.h"
#include "historytableview.h"
#include "historytexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace quimbel::history;

// Builds all widgets at once but starts with only a waiting message on view, so the dialog can
// open before the entries are there. showEntries then fills the chart, the summary and the table
// and shows either these three or the message. showProblem puts another text into the same message
// label. Both end the waiting state that waitingForEntries reports.
PupilHistoryDialog::PupilHistoryDialog(const QString& pupilLogin, const QString& displayName, QWidget* parent)
    : QDialog(parent), pupilLogin_(pupilLogin), displayName_(displayName), messageLabel_(new QLabel(this)),
      chartView_(new HistoryChartView(this)), summaryLabel_(new QLabel(this)),
      entryTable_(new QTableView(this))
{
    setWindowTitle(QStringLiteral("Verlauf von %1").arg(displayName));
    resize(780, 600);

    // The display name and the server's words are text, never markup a pupil could plant.
    messageLabel_->setTextFormat(Qt::PlainText);
    summaryLabel_->setTextFormat(Qt::PlainText);
    chartView_->setObjectName(QStringLiteral("chartView"));
    chartView_->setMinimumHeight(260);
    chartView_->setAccessibleName(QStringLiteral("Verlauf der Prozentwerte mit den Notenstufen"));
    summaryLabel_->setObjectName(QStringLiteral("summaryLabel"));
    summaryLabel_->setAccessibleDescription(QStringLiteral("Übung mit den meisten Fehlern"));
    summaryLabel_->setWordWrap(true);
    entryTable_->setObjectName(QStringLiteral("entryTable"));
    entryTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entryTable_->setAccessibleName(QStringLiteral("Einträge des Verlaufs"));
    // The view does not take ownership: the model is a member of the dialog.
    entryTable_->setModel(&model_);
    fitHistoryTableColumns(*entryTable_);

    messageLabel_->setObjectName(QStringLiteral("emptyLabel"));
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    // The reject role makes a click emit the box's rejected signal, which is connected to the
    // dialog's reject below.
    QPushButton* close = buttons->addButton(QStringLiteral("&Schließen"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    close->setAccessibleName(QStringLiteral("Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messageLabel_);
    layout->addWidget(chartView_);
    layout->addWidget(summaryLabel_);
    layout->addWidget(entryTable_);
    layout->addWidget(buttons);

    messageLabel_->setText(QStringLiteral("Der Verlauf wird vom Schulserver gelesen …"));
    chartView_->hide();
    summaryLabel_->hide();
    entryTable_->hide();
    entryTable_->setFocus();
}

void PupilHistoryDialog::showEntries(const quimbel::classview::PupilEntries& pupil)
{
    const bool none = pupil.entries.empty();
    // Set in either case; with entries present the label is hidden again further down, so the text
    // is seen only for an empty list.
    messageLabel_->setText(QStringLiteral("%1 hat noch nie geübt.").arg(displayName_));
    // The sentence is asked for only when there is at least one entry; an empty list clears the
    // label instead.
    summaryLabel_->setText(none ? QString() : weakestKindSentence(pupil.entries));
    // An empty grading is listed in the table but gives the chart no point.
    chartView_->setPercentages(chartPercentages(pupil.entries));
    model_.setEntries(pupil.entries);
    messageLabel_->setVisible(none);
    chartView_->setVisible(!none);
    summaryLabel_->setVisible(!none);
    entryTable_->setVisible(!none);
    // Brings the end of the list into view, which needs the rows already in the model.
    if (!none)
        entryTable_->scrollToBottom();
    entryTable_->setFocus();
    waiting_ = false;
}

void PupilHistoryDialog::showProblem(const QString& text)
{
    // Leaves the chart, summary and table as they are: while still waiting they are hidden, so the
    // message stands alone.
    messageLabel_->setText(text);
    messageLabel_->show();
    waiting_ = false;
}
