// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "classviewwindow.h"

#include "errordialog.h"
#include "gradedistributionview.h"
#include "logindialog.h"
#include "numtext.h"
#include "printpreview.h"
#include "pupilhistorydialog.h"
#include "saveas.h"
#include "trenddelegate.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace quimbel::classview;

namespace {

QPushButton* makeButton(const QString& text, const QString& accessibleName, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setAutoDefault(false);
    return button;
}

// The report is made anew for each painting, as the preview paints again when its page changes.
quimbel::PagePainter reportPainter(const ClassViewWindow* window)
{
    return [window](QPainter& painter, const QRectF& page, const std::function<void()>& newPage) {
        paintClassReport(painter, page, window->classReport(), newPage);
    };
}

} // namespace

ClassViewWindow::ClassViewWindow(const quimbel::schoolserver::SettingsReading& settings, const QString& login,
                                 QWidget* parent)
    : QMainWindow(parent), source_(settings, login), classChooser_(new QComboBox),
      refreshButton_(makeButton(QStringLiteral("&Aktualisieren"), QStringLiteral("Aktualisieren"),
                                QStringLiteral("refreshButton"), nullptr)),
      freshnessLabel_(new QLabel), messageLabel_(new QLabel), pupilTable_(new QTableView),
      distributionView_(new GradeDistributionView), weakestLabel_(new QLabel),
      detailButton_(makeButton(QStringLiteral("&Verlauf ansehen …"), QStringLiteral("Verlauf des Schülers ansehen"),
                               QStringLiteral("detailButton"), nullptr)),
      printButton_(makeButton(QStringLiteral("&Drucken …"), QStringLiteral("Klassenbericht drucken"),
                              QStringLiteral("printButton"), nullptr)),
      csvButton_(makeButton(QStringLiteral("Als &CSV speichern …"), QStringLiteral("Klassentabelle als CSV speichern"),
                            QStringLiteral("csvButton"), nullptr)),
      closeButton_(makeButton(QStringLiteral("&Schließen"), QStringLiteral("Schließen"), QStringLiteral("closeButton"),
                              nullptr))
{
    setWindowTitle(QStringLiteral("Quimbel 8 – Klassenübersicht"));
    setObjectName(QStringLiteral("ClassViewWindow"));
    resize(1000, 760);

    auto* classLabel = new QLabel(QStringLiteral("&Klasse:"));
    classLabel->setBuddy(classChooser_);
    classChooser_->setObjectName(QStringLiteral("classChooser"));
    classChooser_->setAccessibleName(QStringLiteral("Klasse"));
    classChooser_->setMinimumContentsLength(8);
    refreshButton_->setToolTip(QStringLiteral("Die Klasse neu vom Schulserver lesen (F5)"));
    refreshButton_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // Names, logins and the server's words are text, never markup a pupil could plant.
    for (QLabel* label : {freshnessLabel_, messageLabel_, weakestLabel_})
        label->setTextFormat(Qt::PlainText);
    freshnessLabel_->setObjectName(QStringLiteral("freshnessLabel"));
    freshnessLabel_->setAccessibleName(QStringLiteral("Stand der Daten"));
    messageLabel_->setObjectName(QStringLiteral("messageLabel"));
    messageLabel_->setAccessibleName(QStringLiteral("Meldung"));
    messageLabel_->setWordWrap(true);
    messageLabel_->setFrameShape(QFrame::StyledPanel);
    messageLabel_->setMargin(6);
    messageLabel_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    messageLabel_->hide();

    model_.setObjectName(QStringLiteral("classModel"));
    proxy_.setSourceModel(&model_);
    proxy_.setSortRole(ClassTableModel::SortRole);
    proxy_.setSortLocaleAware(true);
    pupilTable_->setObjectName(QStringLiteral("pupilTable"));
    pupilTable_->setAccessibleName(QStringLiteral("Schülerinnen und Schüler der Klasse"));
    pupilTable_->setModel(&proxy_);
    pupilTable_->setItemDelegateForColumn(TrendColumn, new TrendDelegate(pupilTable_));
    pupilTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pupilTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    pupilTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    pupilTable_->setTabKeyNavigation(false);
    pupilTable_->setSortingEnabled(true);
    pupilTable_->sortByColumn(NameColumn, Qt::AscendingOrder);
    pupilTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    pupilTable_->horizontalHeader()->setStretchLastSection(true);
    pupilTable_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    pupilTable_->verticalHeader()->setDefaultSectionSize(std::max(24, fontMetrics().height() + 10));

    distributionView_->setObjectName(QStringLiteral("distributionView"));
    weakestLabel_->setObjectName(QStringLiteral("weakestLabel"));
    weakestLabel_->setAccessibleDescription(QStringLiteral("Übung, bei der die Klasse die meisten Fehler macht"));
    weakestLabel_->setWordWrap(true);
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    top->addWidget(classLabel);
    top->addWidget(classChooser_);
    top->addWidget(refreshButton_);
    top->addSpacing(12);
    top->addWidget(freshnessLabel_, 1);
    layout->addLayout(top);
    layout->addWidget(messageLabel_);
    layout->addWidget(pupilTable_, 1);
    auto* bottom = new QHBoxLayout;
    auto* distributionBox = new QVBoxLayout;
    auto* distributionTitle = new QLabel(gradeDistributionTitle());
    distributionBox->addWidget(distributionTitle);
    distributionBox->addWidget(distributionView_);
    bottom->addLayout(distributionBox, 1);
    bottom->addWidget(weakestLabel_, 1, Qt::AlignTop);
    layout->addLayout(bottom);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(detailButton_);
    buttons->addStretch(1);
    buttons->addWidget(printButton_);
    buttons->addWidget(csvButton_);
    buttons->addWidget(closeButton_);
    layout->addLayout(buttons);
    setCentralWidget(central);

    // The keyboard's order follows the window from top to bottom.
    setTabOrder(classChooser_, refreshButton_);
    setTabOrder(refreshButton_, pupilTable_);
    setTabOrder(pupilTable_, detailButton_);
    setTabOrder(detailButton_, printButton_);
    setTabOrder(printButton_, csvButton_);
    setTabOrder(csvButton_, closeButton_);

    auto* refreshAction = new QAction(QStringLiteral("Aktualisieren"), this);
    refreshAction->setObjectName(QStringLiteral("refreshAction"));
    refreshAction->setShortcut(QKeySequence::Refresh);
    addAction(refreshAction);
    connect(refreshAction, &QAction::triggered, this, quimbel::guarded([this] { refresh(); }));
    connect(refreshButton_, &QPushButton::clicked, this, quimbel::guarded([this] { refresh(); }));
    connect(classChooser_, &QComboBox::activated, this, quimbel::guarded([this] { readChosenClass(); }));
    connect(pupilTable_, &QTableView::activated, this, quimbel::guarded([this] { openCurrentPupil(); }));
    connect(detailButton_, &QPushButton::clicked, this, quimbel::guarded([this] { openCurrentPupil(); }));
    connect(printButton_, &QPushButton::clicked, this, quimbel::guarded([this] { printClicked(); }));
    connect(csvButton_, &QPushButton::clicked, this, quimbel::guarded([this] { csvClicked(); }));
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(&source_, &ClassSource::classRead, this, [this](const ClassReading& reading) { showReading(reading); });
    connect(&source_, &ClassSource::pupilRead, this, [this](const PupilReading& reading) { showPupil(reading); });

    for (QPushButton* button : {detailButton_, printButton_, csvButton_})
        button->setEnabled(false);
    updateFreshness();
}

ClassViewWindow::~ClassViewWindow() = default;

void ClassViewWindow::refresh()
{
    // The teacher asks again: after a refused or missing password that means a new password.
    if (lastProblem_ == ReadProblem::LoginNeeded || lastProblem_ == ReadProblem::LoginFailed) {
        askForPassword();
        return;
    }
    readChosenClass();
}

void ClassViewWindow::readChosenClass()
{
    source_.read(classChooser_->currentText());
    updateFreshness();
}

void ClassViewWindow::askForPassword()
{
    if (loginDialog_)
        return;
    auto* dialog = new LoginDialog(source_.login(), this);
    dialog->setObjectName(QStringLiteral("loginDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    loginDialog_ = dialog;
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        source_.setPassword(dialog->password());
        lastProblem_ = ReadProblem::None;
        readChosenClass();
    });
    // Not exec(): the window keeps showing the last data while the teacher types.
    dialog->open();
}

void ClassViewWindow::showReading(const ClassReading& reading)
{
    lastProblem_ = reading.problem;
    if (reading.problem == ReadProblem::None)
        showClass(reading);
    else
        showProblem(reading);
    updateFreshness();
    emit readingShown();
}

void ClassViewWindow::showClass(const ClassReading& reading)
{
    classChooser_->clear();
    classChooser_->addItems(reading.classes);
    classChooser_->setCurrentText(reading.className);

    shown_ = summarizeClass(reading.className, reading.pupils, reading.readAt);
    model_.setPupils(shown_->pupils);
    pupilTable_->resizeColumnsToContents();
    distributionView_->setCounts(shown_->gradeCounts, shown_->withoutRecentEntries);
    weakestLabel_->setText(shown_->weakestKindSentence);
    messageLabel_->hide();
    const bool any = !shown_->pupils.empty();
    detailButton_->setEnabled(any);
    printButton_->setEnabled(true);
    csvButton_->setEnabled(true);
    if (any && !pupilTable_->currentIndex().isValid())
        pupilTable_->setCurrentIndex(proxy_.index(0, 0));
}

void ClassViewWindow::showProblem(const ClassReading& reading)
{
    QString text = readProblemText(reading, source_.login());
    if (shown_) {
        text += QLatin1Char(' ')
            + QStringLiteral("Angezeigt wird weiter der Stand vom %1.").arg(quimbel::dateText(shown_->readAt));
    }
    messageLabel_->setText(text);
    messageLabel_->show();
    // A teacher whose classes were all taken away sees none of them any more.
    if (reading.problem == ReadProblem::NoClasses || reading.problem == ReadProblem::NotTeacher) {
        shown_.reset();
        model_.setPupils({});
        classChooser_->clear();
        distributionView_->setCounts({}, 0);
        weakestLabel_->clear();
        for (QPushButton* button : {detailButton_, printButton_, csvButton_})
            button->setEnabled(false);
        messageLabel_->setText(readProblemText(reading, source_.login()));
    }
    const bool login = reading.problem == ReadProblem::LoginNeeded || reading.problem == ReadProblem::LoginFailed;
    // Asked by itself once per run; after that, "Aktualisieren" asks.
    if (login && !askedForPassword_) {
        askedForPassword_ = true;
        askForPassword();
    }
}

void ClassViewWindow::updateFreshness()
{
    QString text = shown_ ? QStringLiteral("Stand: %1").arg(quimbel::dateText(shown_->readAt))
                          : QStringLiteral("Stand: noch nichts gelesen");
    if (source_.reading())
        text += QStringLiteral(" – wird aktualisiert …");
    freshnessLabel_->setText(text);
}

std::vector<PupilSummary> ClassViewWindow::pupilsAsShown() const
{
    std::vector<PupilSummary> pupils;
    for (int row = 0; row < proxy_.rowCount(); ++row)
        pupils.push_back(model_.pupils()[static_cast<std::size_t>(proxy_.mapToSource(proxy_.index(row, 0)).row())]);
    return pupils;
}

PupilHistoryDialog* ClassViewWindow::openPupil(int row)
{
    const QModelIndex source = proxy_.mapToSource(proxy_.index(row, 0));
    if (!source.isValid() || static_cast<std::size_t>(source.row()) >= model_.pupils().size())
        return nullptr;
    const PupilSummary& pupil = model_.pupils()[static_cast<std::size_t>(source.row())];
    auto* dialog = new PupilHistoryDialog(pupil.login, pupil.displayName, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    source_.readPupil(pupil.login, pupil.displayName);
    return dialog;
}

void ClassViewWindow::showPupil(const PupilReading& reading)
{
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
    const QModelIndex current = pupilTable_->currentIndex();
    if (current.isValid())
        openPupil(current.row());
}

ClassReport ClassViewWindow::classReport() const
{
    ClassReport report;
    if (shown_) {
        report.summary = *shown_;
        report.summary.pupils = pupilsAsShown();
    }
    report.printedAt = QDateTime::currentDateTime();
    return report;
}

bool ClassViewWindow::saveReportPdf(const QString& path) const
{
    return quimbel::savePdf(path, classReportTitle(), reportPainter(this));
}

bool ClassViewWindow::saveCsv(const QString& path) const
{
    return writeClassCsv(path, pupilsAsShown());
}

void ClassViewWindow::printClicked()
{
    const QString className = shown_ ? shown_->className : QString();
    quimbel::showPrintPreview(this, classReportTitle(), reportPainter(this),
                              quimbel::PdfSaving{QStringLiteral("Klassenbericht als PDF speichern"),
                                                 QStringLiteral("Klassenbericht %1.pdf").arg(className), windowTitle()});
}

void ClassViewWindow::csvClicked()
{
    quimbel::saveAsWithWarning(this,
                               {QStringLiteral("Klassentabelle als CSV speichern"),
                                QStringLiteral("Klasse %1.csv").arg(shown_ ? shown_->className : QString()),
                                QStringLiteral("CSV-Dateien (*.csv)"), windowTitle()},
                               [this](const QString& path) { return saveCsv(path); });
}
