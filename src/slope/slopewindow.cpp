// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "slopewindow.h"
#include "ui_slopewindow.h"

#include "closeicon.h"
#include "errordialog.h"
#include "generator.h"
#include "helppicture.h"
#include "labelcaption.h"
#include "modalshow.h"
#include "numtext.h"
#include "scoreboardwindow.h"
#include "slopejudging.h"
#include "slopemode.h"

#include <QEvent>
#include <QPixmap>

using quimbel::guarded;
using quimbel::setCaption;

using quimbel::slope::SlopeMode;

namespace {

const QString slopeInstruction = QStringLiteral("Rechne den Wert m aus! In den Berechnungsfeldern den Zaehler- und Nennerwert eintragen! (Bruch als 0.25 oder 1/4)");
// The blanks in front move the sentence clear of the answer field, which sits further right in this mode.
const QString interceptInstruction = QStringLiteral("              Berechne den Wert des y-Achsenabschnittes! Ansatz und Rechnung werden nicht geprueft.");

} // namespace

SlopeWindow::SlopeWindow(ScoreboardWindow* scoreboard, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::SlopeWindow>()), scoreboard_(scoreboard)
{
    ui->setupUi(this);
    quimbel::keepLabelsBeneathControls(this);
    // Labels fit their captions from the start, as they do whenever a caption changes.
    for (QLabel* label : findChildren<QLabel*>())
        if (label != ui->helpPicture)
            label->adjustSize();
    quimbel::giveCloseIconWhenShown(ui->closeButton);
    // The help picture is drawn when it first comes on the screen, not at the program's start.
    ui->helpPicture->installEventFilter(this);
    ui->clearButton->setFocus();

    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->clearButton, &QPushButton::clicked, this, guarded([this] { clearEntries(); }));
    connect(ui->checkButton, &QPushButton::clicked, this, guarded([this] { check(); }));
    connect(ui->newTaskButton, &QPushButton::clicked, this, guarded([this] { newTask(); }));
    connect(ui->helpButton, &QPushButton::clicked, this, guarded([this] { showHelp(); }));
    quimbel::runGuarded([] { quimbel::seedSharedGenerator(); });
}

SlopeWindow::~SlopeWindow() = default;

void SlopeWindow::showModally(SlopeMode mode)
{
    setMode(mode);
    quimbel::showModalCentred(this);
}

void SlopeWindow::setMode(SlopeMode mode)
{
    mode_ = mode;
    const bool intercept = mode == SlopeMode::Intercept;
    setWindowTitle(quimbel::slope::windowCaption(mode));
    ui->newTaskButton->setText(quimbel::newPointsButton);
    setCaption(ui->answerCaption, intercept ? QStringLiteral("y(x)=") : QStringLiteral("m="));
    ui->quotientPanel->setVisible(!intercept);
    ui->interceptPanel->setVisible(intercept);
    ui->checkButton->setVisible(false);
    // The intercept mode leaves the help picture as the pupil left it.
    if (!intercept)
        ui->helpPicture->setVisible(false);
    ui->answerEdit->move(intercept ? quimbel::slope::interceptAnswerLeft : quimbel::slope::slopeAnswerLeft,
                     quimbel::slope::answerTop);
    // The answer field takes the slope or the y-intercept, as the caption beside it says.
    ui->answerEdit->setAccessibleName(intercept ? QStringLiteral("y-Achsenabschnitt") : QStringLiteral("Steigung m"));
}

bool SlopeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->helpPicture && event->type() == QEvent::Show && ui->helpPicture->pixmap().isNull())
        ui->helpPicture->setPixmap(QPixmap::fromImage(quimbel::slopeHelpPicture(devicePixelRatioF())));
    return QDialog::eventFilter(watched, event);
}

void SlopeWindow::showHelp()
{
    ui->helpPicture->setVisible(true);
}

void SlopeWindow::clearWorkingFields()
{
    for (QLineEdit* edit : {ui->slopeNumerator, ui->slopeDenominator, ui->firstLineLeft, ui->firstLineRight, ui->firstLineStep,
                            ui->secondLineLeft, ui->secondLineRight})
        edit->clear();
}

void SlopeWindow::clearEntries()
{
    ui->answerEdit->clear();
    ui->slopeNumerator->clear();
    ui->slopeDenominator->clear();
}

void SlopeWindow::check()
{
    ui->checkButton->setVisible(false);
    switch (mode_) {
    case SlopeMode::Slope: {
        const quimbel::scoreboard::Judgment judgment = quimbel::judgeSlopeAnswer(
            task_.P, task_.Q, ui->answerEdit->text(), ui->slopeNumerator->text(), ui->slopeDenominator->text());
        quimbel::setVerdict(ui->messageLabel, judgment.verdict);
        scoreboard_->apply(judgment.scoreCalls);
        break;
    }
    case SlopeMode::Intercept:
        quimbel::setVerdict(ui->messageLabel, quimbel::interceptComparisonText(task_.P, task_.Q));
        break;
    case SlopeMode::None:
        break;
    }
}

void SlopeWindow::newTask()
{
    ui->checkButton->setVisible(true);
    clearWorkingFields();
    ui->answerEdit->clear();
    const auto newPoints = [this] {
        task_ = quimbel::drawPointPair(quimbel::randomBelow);
        setCaption(ui->pointPLabel, quimbel::pointCaption(QStringLiteral("P( "), task_.P));
        setCaption(ui->pointQLabel, quimbel::pointCaption(QStringLiteral("Q( "), task_.Q));
    };
    switch (mode_) {
    case SlopeMode::Slope:
        setCaption(ui->messageLabel, slopeInstruction);
        newPoints();
        break;
    case SlopeMode::Intercept: {
        setCaption(ui->messageLabel, interceptInstruction);
        newPoints();
        setCaption(ui->answerCaption,
                   QStringLiteral("y(x) = ") + quimbel::slopeText(task_.P, task_.Q) + QStringLiteral(" x +"));
        // The answer field keeps its place after the caption's "x +", also after a wide
        // slope such as -2/9 had to push it further right.
        ui->answerEdit->move(quimbel::fieldLeftAfterCaption(ui->answerCaption, ui->answerCaption->text(),
                                                        quimbel::slope::interceptAnswerLeft),
                         ui->answerEdit->y());
        break;
    }
    case SlopeMode::None:
        break;
    }
}
