// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "slopewindow.h"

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

SlopeWindow::SlopeWindow(ScoreboardWindow* scoreboard, QWidget* parent) : QDialog(parent), scoreboard_(scoreboard)
{
    setupUi(this);
    quimbel::keepLabelsBeneathControls(this);
    // Labels fit their captions from the start, as they do whenever a caption changes.
    for (QLabel* label : findChildren<QLabel*>())
        if (label != helpPicture)
            label->adjustSize();
    quimbel::giveCloseIconWhenShown(closeButton);
    // The help picture is drawn when it first comes on the screen, not at the program's start.
    helpPicture->installEventFilter(this);
    clearButton->setFocus();

    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(clearButton, &QPushButton::clicked, this, guarded([this] { clearEntries(); }));
    connect(checkButton, &QPushButton::clicked, this, guarded([this] { check(); }));
    connect(newTaskButton, &QPushButton::clicked, this, guarded([this] { newTask(); }));
    connect(helpButton, &QPushButton::clicked, this, guarded([this] { showHelp(); }));
    quimbel::runGuarded([] { quimbel::seedSharedGenerator(); });
}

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
    newTaskButton->setText(quimbel::newPointsButton);
    setCaption(answerCaption, intercept ? QStringLiteral("y(x)=") : QStringLiteral("m="));
    quotientPanel->setVisible(!intercept);
    interceptPanel->setVisible(intercept);
    checkButton->setVisible(false);
    // The intercept mode leaves the help picture as the pupil left it.
    if (!intercept)
        helpPicture->setVisible(false);
    answerEdit->move(intercept ? quimbel::slope::interceptAnswerLeft : quimbel::slope::slopeAnswerLeft,
                     quimbel::slope::answerTop);
    // The answer field takes the slope or the y-intercept, as the caption beside it says.
    answerEdit->setAccessibleName(intercept ? QStringLiteral("y-Achsenabschnitt") : QStringLiteral("Steigung m"));
}

bool SlopeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == helpPicture && event->type() == QEvent::Show && helpPicture->pixmap().isNull())
        helpPicture->setPixmap(QPixmap::fromImage(quimbel::slopeHelpPicture(devicePixelRatioF())));
    return QDialog::eventFilter(watched, event);
}

void SlopeWindow::showHelp()
{
    helpPicture->setVisible(true);
}

void SlopeWindow::clearWorkingFields()
{
    for (QLineEdit* edit : {slopeNumerator, slopeDenominator, firstLineLeft, firstLineRight, firstLineStep,
                            secondLineLeft, secondLineRight})
        edit->clear();
}

void SlopeWindow::clearEntries()
{
    answerEdit->clear();
    slopeNumerator->clear();
    slopeDenominator->clear();
}

void SlopeWindow::check()
{
    checkButton->setVisible(false);
    switch (mode_) {
    case SlopeMode::Slope: {
        const quimbel::scoreboard::Judgment judgment = quimbel::judgeSlopeAnswer(
            task_.P, task_.Q, answerEdit->text(), slopeNumerator->text(), slopeDenominator->text());
        quimbel::setVerdict(messageLabel, judgment.verdict);
        scoreboard_->apply(judgment.scoreCalls);
        break;
    }
    case SlopeMode::Intercept:
        quimbel::setVerdict(messageLabel, quimbel::interceptComparisonText(task_.P, task_.Q));
        break;
    case SlopeMode::None:
        break;
    }
}

void SlopeWindow::newTask()
{
    checkButton->setVisible(true);
    clearWorkingFields();
    answerEdit->clear();
    const auto newPoints = [this] {
        task_ = quimbel::drawPointPair(quimbel::randomBelow);
        setCaption(pointPLabel, quimbel::pointCaption(QStringLiteral("P( "), task_.P));
        setCaption(pointQLabel, quimbel::pointCaption(QStringLiteral("Q( "), task_.Q));
    };
    switch (mode_) {
    case SlopeMode::Slope:
        setCaption(messageLabel, slopeInstruction);
        newPoints();
        break;
    case SlopeMode::Intercept: {
        setCaption(messageLabel, interceptInstruction);
        newPoints();
        setCaption(answerCaption,
                   QStringLiteral("y(x) = ") + quimbel::slopeText(task_.P, task_.Q) + QStringLiteral(" x +"));
        // The answer field keeps its place after the caption's "x +", also after a wide
        // slope such as -2/9 had to push it further right.
        answerEdit->move(quimbel::fieldLeftAfterCaption(answerCaption, answerCaption->text(),
                                                        quimbel::slope::interceptAnswerLeft),
                         answerEdit->y());
        break;
    }
    case SlopeMode::None:
        break;
    }
}
