// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classviewwindow.h"

#include "announcement.h"
#include "classstatus.h"
#include "errordialog.h"
#include "gradedistributionview.h"
#include "logindialog.h"
#include "printpreview.h"
#include "pupilhistorydialog.h"
#include "saveas.h"
#include "trenddelegate.h"
#include "ui_classviewwindow.h"

#include <QAction>
#include <QHeaderView>
#include <QStyle>

using namespace quimbel::classview;

namespace {

// The report is made anew for each painting, as the preview paints again when its page changes.
quimbel::PagePainter reportPainter(const ClassViewWindow* window)
{
    // Holds only a pointer to the window, so the window must outlive the painter.
    return [window](QPainter& painter, const QRectF& page, const std::function<void()>& newPage) {
        paintClassReport(painter, page, window->classReport(), newPage);
    };
}

} // namespace

// Builds the chain from table over sort proxy to model, then connects the controls. It starts no
// read: the freshness line says that nothing has been read until refresh() or a chosen class asks
// the source.
ClassViewWindow::ClassViewWindow(const quimbel::schoolserver::SettingsReading& settings, const QString& login,
                                 QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::ClassViewWindow>()), source_(settings, login)
{
    ui->setupUi(this);
    ui->refreshButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ui->closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ui->distributionTitleLabel->setText(gradeDistributionTitle());

    model_.setObjectName(QStringLiteral("classModel"));
    // From here on a row of the table is a row of the proxy. Whatever looks up a pupil in model_
    // must go through mapToSource first, or it gets another pupil as soon as the sorting differs
    // from the order read.
    proxy_.setSourceModel(&model_);
    // Two choices for each of the seven columns, fourteen in all. Their data, column and order as
    // a pair of ints, is what showSortOrder searches for, so both places must build it alike.
    for (int column = 0; column < ClassColumnCount; ++column) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
            ui->sortChooser->addItem(sortChoiceText(column, order), QList<QVariant>{column, static_cast<int>(order)});
    }
    QTableView* table = ui->pupilTable;
    table->setModel(&proxy_);
    // The view does not take ownership of a delegate; the table as its parent deletes it.
    table->setItemDelegateForColumn(TrendColumn, new TrendDelegate(table));
    table->setSortingEnabled(true);
    // Sorted before sortIndicatorChanged is connected, so the opening order is not announced as if
    // the teacher had chosen it.
    table->sortByColumn(NameColumn, Qt::AscendingOrder);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Follows the font but never falls below 24: a font 17 high gives rows of 27, one 12 high
    // gives 24.
    table->verticalHeader()->setDefaultSectionSize(std::max(24, fontMetrics().height() + 10));
    showSortOrder(false);

    auto* refreshAction = new QAction(QStringLiteral("Aktualisieren"), this);
    refreshAction->setObjectName(QStringLiteral("refreshAction"));
    refreshAction->setShortcut(QKeySequence::Refresh);
    // A shortcut works only once its action belongs to a widget; no menu or toolbar is needed for
    // it.
    addAction(refreshAction);
    connect(refreshAction, &QAction::triggered, this, quimbel::guarded([this] { refresh(); }));
    connect(ui->refreshButton, &QPushButton::clicked, this, quimbel::guarded([this] { refresh(); }));
    // activated comes only from the user's choice. currentIndexChanged would also fire while
    // showClass refills the chooser and would ask for another read after every reply.
    connect(ui->classChooser, &QComboBox::activated, this, quimbel::guarded([this] { readChosenClass(); }));
    connect(ui->sortChooser, &QComboBox::activated, this, quimbel::guarded([this] {
        const QList<QVariant> choice = ui->sortChooser->currentData().toList();
        // Sorts through the view, not the proxy, so that the heading's indicator moves too and its
        // signal brings showSortOrder up to date.
        ui->pupilTable->sortByColumn(choice.value(0).toInt(), static_cast<Qt::SortOrder>(choice.value(1).toInt()));
    }));
    // A click on a heading sorts too; the chooser and the table's description follow either way.
    connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] { showSortOrder(true); });
    connect(ui->pupilTable, &QTableView::activated, this, quimbel::guarded([this] { openCurrentPupil(); }));
    connect(ui->detailButton, &QPushButton::clicked, this, quimbel::guarded([this] { openCurrentPupil(); }));
    connect(ui->printButton, &QPushButton::clicked, this, quimbel::guarded([this] { printClicked(); }));
    connect(ui->csvButton, &QPushButton::clicked, this, quimbel::guarded([this] { csvClicked(); }));
    connect(ui->closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(&source_, &ClassSource::classArrived, this, [this](const ClassReply& reading) { showReply(reading); });
    connect(&source_, &ClassSource::pupilArrived, this, [this](const PupilReply& reading) { showPupil(reading); });

    updateFreshness();
}

// Defined here, where ui_classviewwindow.h makes the Ui class complete, as deleting it requires.
ClassViewWindow::~ClassViewWindow() = default;

void ClassViewWindow::refresh()
{
    // The teacher asks again: after a refused or missing password that means a new password.
    if (lastProblem_ == ReadProblem::LoginNeeded || lastProblem_ == ReadProblem::LoginFailed) {
        // The dialog does not block, so the read cannot follow here; it starts when the dialog is
        // accepted. Reading now would only repeat the failed login.
        askForPassword();
        return;
    }
    readChosenClass();
}

void ClassViewWindow::readChosenClass()
{
    source_.requestClass(ui->classChooser->currentText());
    // Set after the request, as the text depends on whether the source is busy.
    updateFreshness();
}

// Brings the table's description and the chooser in line with the proxy, whichever control did the
// sorting. `changed` is false only while the window is built, when there is no change to announce.
void ClassViewWindow::showSortOrder(bool changed)
{
    const QString said = sortedByText(proxy_.sortColumn(), proxy_.sortOrder());
    ui->pupilTable->setAccessibleDescription(said);
    // Setting the index from code does not emit activated, so this cannot start another sort. An
    // order without a matching choice gives -1 and leaves the chooser without a selection.
    ui->sortChooser->setCurrentIndex(
        ui->sortChooser->findData(QList<QVariant>{proxy_.sortColumn(), static_cast<int>(proxy_.sortOrder())}));
    if (changed)
        quimbel::announce(ui->pupilTable, said);
}

void ClassViewWindow::askForPassword()
{
    // One dialog at a time, however often a password is asked for.
    if (loginDialog_)
        return;
    // The flag tells the dialog that the last password was refused, as opposed to none having been
    // given yet.
    auto* dialog = new LoginDialog(quimbel::schoolserver::LoginAudience::Teacher, source_.login(),
                                   lastProblem_ == ReadProblem::LoginFailed, this);
    dialog->setObjectName(QStringLiteral("loginDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    loginDialog_ = dialog;
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        source_.setPassword(dialog->password());
        // The old problem is settled with the new password. Left standing, it would make refresh()
        // ask for a password again while this read is still running.
        lastProblem_ = ReadProblem::None;
        readChosenClass();
    });
    // Not exec(): the window keeps showing the last data while the teacher types.
    dialog->open();
}

void ClassViewWindow::showReply(const ClassReply& reading)
{
    // Stored before showProblem, which may open the login dialog, and that reads lastProblem_ to
    // tell a refused password from a missing one.
    lastProblem_ = reading.problem;
    if (reading.problem == ReadProblem::None)
        showClass(reading);
    else
        showProblem(reading);
    // Only now, since showClass sets the moment the label shows and showProblem may have cleared
    // it.
    updateFreshness();
    // Every read is one the teacher asked for (opening the window, F5, a class chosen): its
    // problem takes the focus, so a screen reader says it, unless the login dialog asks first.
    if (reading.problem != ReadProblem::None && !loginDialog_)
        ui->messageLabel->setFocus(Qt::OtherFocusReason);
    // A read that worked leaves the focus where it is; the new moment is said all the same.
    if (reading.problem == ReadProblem::None)
        quimbel::announce(ui->freshnessLabel, ui->freshnessLabel->text());
    // Sent last, so whoever waits for it finds texts, table and focus settled.
    emit replyShown();
}

void ClassViewWindow::showClass(const ClassReply& reading)
{
    // Filled anew from each reply that worked, as the teacher's classes may have changed since;
    // the class that was read becomes the chosen one.
    ui->classChooser->clear();
    ui->classChooser->addItems(reading.classes);
    ui->classChooser->setCurrentText(reading.className);

    // The pupil's login is noted before setPupils resets the model, which makes the current index
    // invalid. A row number would not do, as the same pupil may stand elsewhere in the new data.
    const QModelIndex current = ui->pupilTable->currentIndex();
    const QString currentLogin = current.isValid()
        ? model_.pupils()[static_cast<std::size_t>(proxy_.mapToSource(current).row())].login
        : QString();
    shown_ = summarizeClass(reading.className, reading.pupils, reading.readAt);
    // The model gets a copy; shown_ keeps its own for the report and the freshness line. Both are
    // replaced together here and emptied together in showProblem.
    model_.setPupils(shown_->pupils);
    // Measured from the cells, so the model must be filled first.
    ui->pupilTable->resizeColumnsToContents();
    ui->distributionView->setCounts(shown_->gradeCounts, shown_->withoutRecentEntries);
    ui->weakestLabel->setText(shown_->weakestKindSentence);
    ui->messageLabel->hide();
    const bool any = !shown_->pupils.empty();
    ui->detailButton->setEnabled(any);
    // Printing and export stay possible for a class without pupils, while the details need a pupil
    // to open.
    ui->printButton->setEnabled(true);
    ui->csvButton->setEnabled(true);
    // Only a table that has the focus gets a current row, the same pupil's if still there; one Tab
    // reaches later gets its first row from the table itself. Otherwise a screen reader hears of a
    // row the teacher is not at.
    if (any && ui->pupilTable->hasFocus())
        ui->pupilTable->setCurrentIndex(proxy_.index(std::max(0, rowOfLogin(currentLogin)), 0));
}

// Gives the row as the table shows it, under the present sorting, or -1 if the pupil is no longer
// in the class. showClass turns the -1 into the first row.
int ClassViewWindow::rowOfLogin(const QString& login) const
{
    for (int row = 0; row < proxy_.rowCount(); ++row) {
        if (model_.pupils()[static_cast<std::size_t>(proxy_.mapToSource(proxy_.index(row, 0)).row())].login == login)
            return row;
    }
    return -1;
}

// After most problems the last class stays on the screen and the message says of what moment it
// is. Only when the teacher has no classes or is no teacher is everything cleared.
void ClassViewWindow::showProblem(const ClassReply& reading)
{
    QString text = readProblemText(reading, source_.login());
    if (shown_)
        text += QLatin1Char(' ') + stillShownText(shown_->readAt);
    ui->messageLabel->setText(text);
    ui->messageLabel->show();
    // A teacher whose classes were all taken away sees none of them any more.
    if (reading.problem == ReadProblem::NoClasses || reading.problem == ReadProblem::NotTeacher) {
        // With shown_ empty, the freshness line goes back to nothing read and classReport() gives
        // an empty summary.
        shown_.reset();
        model_.setPupils({});
        ui->classChooser->clear();
        ui->distributionView->setCounts({}, 0);
        ui->weakestLabel->clear();
        for (QPushButton* button : {ui->detailButton, ui->printButton, ui->csvButton})
            button->setEnabled(false);
        // Replaces the text set above, whose added sentence about the figures still shown is no
        // longer true now that they are gone.
        ui->messageLabel->setText(readProblemText(reading, source_.login()));
    }
    const bool login = reading.problem == ReadProblem::LoginNeeded || reading.problem == ReadProblem::LoginFailed;
    // Asked by itself once per run; after that, "Aktualisieren" asks.
    if (login && !askedForPassword_) {
        // Stops the dialog from returning with every failed read once the teacher has cancelled
        // it. After a second refusal the message takes the focus instead, and refresh() opens the
        // dialog.
        askedForPassword_ = true;
        askForPassword();
    }
}

void ClassViewWindow::updateFreshness()
{
    ui->freshnessLabel->setText(freshnessText(shown_ ? std::optional(shown_->readAt) : std::nullopt, source_.busy()));
}

// Collects the pupils row by row through the proxy, so the report and the CSV have the order on
// the screen. shown_->pupils would give the order in which they were read.
std::vector<PupilSummary> ClassViewWindow::pupilsAsShown() const
{
    std::vector<PupilSummary> pupils;
    for (int row = 0; row < proxy_.rowCount(); ++row)
        pupils.push_back(model_.pupils()[static_cast<std::size_t>(proxy_.mapToSource(proxy_.index(row, 0)).row())]);
    return pupils;
}

// Takes a row as the table shows it. The dialog deletes itself when closed, so the caller must not
// keep the pointer beyond that; nullptr means there is no such row.
PupilHistoryDialog* ClassViewWindow::openPupil(int row)
{
    const QModelIndex source = proxy_.mapToSource(proxy_.index(row, 0));
    // An empty table ends here: openCurrentPupil then asks for row 0, which has no valid index.
    if (!source.isValid() || static_cast<std::size_t>(source.row()) >= model_.pupils().size())
        return nullptr;
    const PupilSummary& pupil = model_.pupils()[static_cast<std::size_t>(source.row())];
    // The window must be the parent, as showPupil finds the dialogs among its children.
    auto* dialog = new PupilHistoryDialog(pupil.login, pupil.displayName, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // Asked for after the dialog exists, so even an answer that came at once would find it.
    source_.requestPupil(pupil.login, pupil.displayName);
    return dialog;
}

void ClassViewWindow::showPupil(const PupilReply& reading)
{
    // Replies are matched by login, not by order of asking, so several histories can be open
    // together. If the dialog was closed meanwhile, no child matches and the reply is dropped.
    for (PupilHistoryDialog* dialog : findChildren<PupilHistoryDialog*>()) {
        if (dialog->pupilLogin() != reading.pupil.login)
            continue;
        if (reading.problem == ReadProblem::None)
            dialog->showEntries(reading.pupil);
        else
            dialog->showProblem(readProblemText(reading.problem, reading.detail, source_.login()));
    }
}

void ClassViewWindow::openCurrentPupil()
{
    // Without a row chosen yet, the first one, as the table shows it.
    const QModelIndex current = ui->pupilTable->currentIndex();
    // The current index belongs to the proxy, so its row is already the kind openPupil expects.
    openPupil(current.isValid() ? current.row() : 0);
}

// Puts the class together from what is shown at the moment of the call; before the first class, or
// after it was cleared, only the printing time is set.
ClassReport ClassViewWindow::classReport() const
{
    ClassReport report;
    if (shown_) {
        report.summary = *shown_;
        // Overwrites the copied pupils, which are in the order read, with the order on the screen.
        report.summary.pupils = pupilsAsShown();
    }
    report.printedAt = QDateTime::currentDateTime();
    return report;
}

bool ClassViewWindow::saveReportPdf(const QString& path) const
{
    // Uses the same painter as the print preview, so file and preview have the same content.
    return quimbel::savePdf(path, classReportTitle(), reportPainter(this));
}

bool ClassViewWindow::saveCsv(const QString& path) const
{
    return writeClassCsv(path, pupilsAsShown());
}

void ClassViewWindow::printClicked()
{
    // Only for the suggested file name: class 7b gives "Klassenbericht 7b.pdf". The report itself
    // is fetched by the painter.
    const QString className = shown_ ? shown_->className : QString();
    quimbel::showPrintPreview(this, classReportTitle(), reportPainter(this),
                              quimbel::PdfSaving{QStringLiteral("Klassenbericht als PDF speichern"),
                                                 QStringLiteral("Klassenbericht %1.pdf").arg(className), windowTitle()});
}

void ClassViewWindow::csvClicked()
{
    // The lambda's result tells saveAsWithWarning whether the file was written.
    quimbel::saveAsWithWarning(this,
                               {QStringLiteral("Klassentabelle als CSV speichern"),
                                QStringLiteral("Klasse %1.csv").arg(shown_ ? shown_->className : QString()),
                                QStringLiteral("CSV-Dateien (*.csv)"), windowTitle()},
                               [this](const QString& path) { return saveCsv(path); });
}
