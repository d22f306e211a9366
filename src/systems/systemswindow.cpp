// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "systemswindow.h"

#include "closeicon.h"
#include "errordialog.h"
#include "labelcaption.h"
#include "modalshow.h"
#include "systemtasks.h"


using namespace quimbel::systems;

namespace {

const QString inputHint = QStringLiteral("Termeingaben bitte ohne Leerzeichen und ohne Malzeichen");
const QString newEquationsButton = QStringLiteral("&Neue Gleichungen");
const QString functionHeading = QStringLiteral("y(x) =");

QFont arialOfPixelSize(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

void setBlackFont(QWidget* control, const QFont& font)
{
    control->setFont(font);
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    control->setPalette(palette);
}

} // namespace

SystemsWindow::SystemsWindow(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    quimbel::keepLabelsBeneathControls(this);
    // The design gives character heights in pixels, which a .ui font cannot hold.
    const QFont equationFont = arialOfPixelSize(27);
    for (QWidget* label : {firstEquation, secondEquation})
        setBlackFont(label, equationFont);
    const QFont editFont = arialOfPixelSize(21);
    for (QWidget* edit : {setupFirst, setupSecond, setupNote, transformedXSide, transformedConstantSide,
                          transformedNote, xLetter, xValue, yTerm, yValue, substitutionLeft, substitutionRight})
        setBlackFont(edit, editFont);
    // Labels fit their text from the start, in whatever font the platform substitutes.
    for (QLabel* label : findChildren<QLabel*>())
        label->adjustSize();
    quimbel::giveCloseIconWhenShown(closeButton);

    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(clearButton, &QPushButton::clicked, this, quimbel::guarded([this] { clearEntries(); }));
    connect(checkButton, &QPushButton::clicked, this, quimbel::guarded([this] { check(); }));
    connect(newTaskButton, &QPushButton::clicked, this, quimbel::guarded([this] { newTask(); }));
    connect(helpButton, &QPushButton::clicked, this, quimbel::guarded([this] { showHelp(); }));
}

void SystemsWindow::showModally(SystemMode mode)
{
    setMode(mode);
    quimbel::showModalCentred(this);
}

void SystemsWindow::setMode(SystemMode mode)
{
    mode_ = mode;
    const bool substitution = mode == SystemMode::Substitution;
    setWindowTitle(windowCaption(mode));
    newTaskButton->setText(newEquationsButton);
    quimbel::setCaption(firstEquation, functionHeading);
    quimbel::setCaption(secondEquation, substitution ? QString() : functionHeading);
    checkButton->setVisible(false);
    substitutionLeft->setVisible(substitution);
    substitutionRight->setVisible(substitution);
    substitutionEquals->setVisible(substitution);
    clearEntries();
    // The substitution method sets up its equation in the row above; the equalization row
    // becomes free working space there.
    setupFirst->setAccessibleName(substitution ? QStringLiteral("Freie Rechenzeile, linke Seite")
                                               : QStringLiteral("Ansatz, erster Term"));
    setupSecond->setAccessibleName(substitution ? QStringLiteral("Freie Rechenzeile, rechte Seite")
                                                : QStringLiteral("Ansatz, zweiter Term"));
}

int SystemsWindow::yTermStart() const
{
    return charactersBeforeYTerm(secondEquation->text());
}

void SystemsWindow::check()
{
    if (mode_ == SystemMode::None)
        return;
    const bool substitution = mode_ == SystemMode::Substitution;
    const SystemAnswer expected = expectedAnswer(mode_, task_, firstEquation->text(), secondEquation->text());
    const SystemAnswer entries{substitution ? substitutionLeft->text() : setupFirst->text(),
                               substitution ? substitutionRight->text() : setupSecond->text(),
                               transformedXSide->text(),
                               transformedConstantSide->text(),
                               xLetter->text(),
                               xValue->text(),
                               yValue->text(),
                               intersectionX->text(),
                               intersectionY->text()};
    quimbel::setVerdict(messageLabel, judgeSystemAnswer(mode_, expected, entries));
}

void SystemsWindow::newTask()
{
    clearEntries();
    checkButton->setVisible(true);
    quimbel::setCaption(messageLabel, inputHint);
    task_ = drawSystemTask(task_, mode_);
    if (mode_ == SystemMode::None)
        return;
    const EquationCaptions captions = equationCaptions(task_, mode_);
    quimbel::setCaption(firstEquation, captions.first);
    quimbel::setCaption(secondEquation, captions.second);
}

void SystemsWindow::showHelp()
{
    // Before the first task of an opening "&Prüfen" is hidden and there is nothing to help with.
    if (!checkButton->isVisibleTo(this))
        return;
    // Without a method the help shows the equalization set-up.
    const SystemMode helpMode = mode_ == SystemMode::Substitution ? SystemMode::Substitution : SystemMode::Equalization;
    const SetupTexts setup = expectedSetup(helpMode, firstEquation->text(), secondEquation->text());
    quimbel::setCaption(setupLeftHelp, setup.left);
    quimbel::setCaption(setupRightHelp, setup.right);
}

void SystemsWindow::clearEntries()
{
    for (QLineEdit* edit : {intersectionX, setupFirst, setupSecond, setupNote, transformedXSide,
                            transformedConstantSide, transformedNote, xLetter, xValue, yTerm, yValue, intersectionY,
                            substitutionLeft, substitutionRight})
        edit->clear();
    quimbel::setCaption(messageLabel, inputHint);
    quimbel::setCaption(setupLeftHelp, QString());
    quimbel::setCaption(setupRightHelp, QString());
}
