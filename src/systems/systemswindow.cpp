// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "systemswindow.h"
#include "ui_systemswindow.h"

#include "closeicon.h"
#include "errordialog.h"
#include "labelcaption.h"
#include "modalshow.h"
#include "systemtasks.h"


using namespace quimbel::systems;

namespace {

// Spaces matter because judgeSystemAnswer compares the texts exactly: "2x - 6" is wrong where
// "2x-6" is expected.
const QString inputHint = QStringLiteral("Termeingaben bitte ohne Leerzeichen und ohne Malzeichen");
const QString newEquationsButton = QStringLiteral("&Neue Gleichungen");
// Stands alone until newTask writes a full equation. It is one character shorter than the prefix
// "y(x) = ", so expectedSetup cuts an empty text out of it.
const QString functionHeading = QStringLiteral("y(x) =");

QFont arialOfPixelSize(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    // If Arial is not installed, the hint steers Qt to another sans serif font.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

// Labels paint their text with the WindowText role, line edits with Text. Setting both lets one
// helper serve either kind of control.
void setBlackFont(QWidget* control, const QFont& font)
{
    control->setFont(font);
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    control->setPalette(palette);
}

} // namespace

SystemsWindow::SystemsWindow(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::SystemsWindow>())
{
    // Creates the widgets, so it has to run before any line that styles, measures or connects
    // them.
    ui->setupUi(this);
    quimbel::keepLabelsBeneathControls(this);
    // The design gives character heights in pixels, which a .ui font cannot hold.
    const QFont equationFont = arialOfPixelSize(27);
    for (QWidget* label : {ui->firstEquation, ui->secondEquation})
        setBlackFont(label, equationFont);
    // The two intersection fields are not in the list below and keep the font they have from the
    // design. Fonts must be set before the adjustSize loop, which measures each label in its
    // current font.
    const QFont editFont = arialOfPixelSize(21);
    for (QWidget* edit : {ui->setupFirst, ui->setupSecond, ui->setupNote, ui->transformedXSide, ui->transformedConstantSide,
                          ui->transformedNote, ui->xLetter, ui->xValue, ui->yTerm, ui->yValue, ui->substitutionLeft, ui->substitutionRight})
        setBlackFont(edit, editFont);
    // Labels fit their text from the start, in whatever font the platform substitutes.
    for (QLabel* label : findChildren<QLabel*>())
        label->adjustSize();
    quimbel::giveCloseIconWhenShown(ui->closeButton);

    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->clearButton, &QPushButton::clicked, this, quimbel::guarded([this] { clearEntries(); }));
    connect(ui->checkButton, &QPushButton::clicked, this, quimbel::guarded([this] { check(); }));
    connect(ui->newTaskButton, &QPushButton::clicked, this, quimbel::guarded([this] { newTask(); }));
    connect(ui->helpButton, &QPushButton::clicked, this, quimbel::guarded([this] { showHelp(); }));
}

// Defined here because the header only forward-declares Ui::SystemsWindow, and unique_ptr needs
// the complete type to delete it.
SystemsWindow::~SystemsWindow() = default;

// The mode is set first, so the window already has its captions, rows and empty fields when it
// appears.
void SystemsWindow::showModally(SystemMode mode)
{
    setMode(mode);
    quimbel::showModalCentred(this);
}

// Resets everything the pupil sees but leaves task_ alone: the numbers of an earlier task stay
// there until newTask draws again.
void SystemsWindow::setMode(SystemMode mode)
{
    mode_ = mode;
    const bool substitution = mode == SystemMode::Substitution;
    setWindowTitle(windowCaption(mode));
    ui->newTaskButton->setText(newEquationsButton);
    quimbel::setCaption(ui->firstEquation, functionHeading);
    quimbel::setCaption(ui->secondEquation, substitution ? QString() : functionHeading);
    // The hidden button also marks that no task has been set yet; showHelp relies on this.
    ui->checkButton->setVisible(false);
    ui->substitutionLeft->setVisible(substitution);
    ui->substitutionRight->setVisible(substitution);
    ui->substitutionEquals->setVisible(substitution);
    clearEntries();
    // The substitution method sets up its equation in the row above; the equalization row
    // becomes free working space there.
    ui->setupFirst->setAccessibleName(substitution ? QStringLiteral("Freie Rechenzeile, linke Seite")
                                               : QStringLiteral("Ansatz, erster Term"));
    ui->setupSecond->setAccessibleName(substitution ? QStringLiteral("Freie Rechenzeile, rechte Seite")
                                                : QStringLiteral("Ansatz, zweiter Term"));
}

int SystemsWindow::yTermStart() const
{
    return charactersBeforeYTerm(ui->secondEquation->text());
}

// Builds the expected texts and the entered ones in the same structure, then has them compared.
// Does nothing without a method.
void SystemsWindow::check()
{
    if (mode_ == SystemMode::None)
        return;
    const bool substitution = mode_ == SystemMode::Substitution;
    // The set-up is cut from the captions on screen, the other steps come from task_. Both must
    // describe the same task, and setTask alone does not rewrite the captions.
    const SystemAnswer expected = expectedAnswer(mode_, task_, ui->firstEquation->text(), ui->secondEquation->text());
    // The values fill SystemAnswer by position, so their order must follow its fields. The set-up
    // comes from the row that belongs to the method; the note fields and yTerm are not judged.
    const SystemAnswer entries{substitution ? ui->substitutionLeft->text() : ui->setupFirst->text(),
                               substitution ? ui->substitutionRight->text() : ui->setupSecond->text(),
                               ui->transformedXSide->text(),
                               ui->transformedConstantSide->text(),
                               ui->xLetter->text(),
                               ui->xValue->text(),
                               ui->yValue->text(),
                               ui->intersectionX->text(),
                               ui->intersectionY->text()};
    quimbel::setVerdict(ui->messageLabel, judgeSystemAnswer(mode_, expected, entries));
}

// Clears the old entries and help first, so nothing from the previous task stands beside the new
// equations.
void SystemsWindow::newTask()
{
    clearEntries();
    ui->checkButton->setVisible(true);
    quimbel::setCaption(ui->messageLabel, inputHint);
    // The current task goes in because fields the mode does not draw keep their values. Without a
    // method numbers are still drawn, but the captions stay as they are.
    task_ = drawSystemTask(task_, mode_);
    if (mode_ == SystemMode::None)
        return;
    const EquationCaptions captions = equationCaptions(task_, mode_);
    quimbel::setCaption(ui->firstEquation, captions.first);
    quimbel::setCaption(ui->secondEquation, captions.second);
}

// isVisibleTo asks whether the button would show if the window did, so the test does not depend on
// the window being on screen.
void SystemsWindow::showHelp()
{
    // Before the first task of an opening "&Prüfen" is hidden and there is nothing to help with.
    if (!ui->checkButton->isVisibleTo(this))
        return;
    // Without a method the help shows the equalization set-up.
    const SystemMode helpMode = mode_ == SystemMode::Substitution ? SystemMode::Substitution : SystemMode::Equalization;
    // Built from the same captions as in check, so the help shows exactly the set-up that check
    // accepts.
    const SetupTexts setup = expectedSetup(helpMode, ui->firstEquation->text(), ui->secondEquation->text());
    quimbel::setCaption(ui->setupLeftHelp, setup.left);
    quimbel::setCaption(ui->setupRightHelp, setup.right);
}

// Used both when the mode changes and for each new task. It also empties the help texts, which
// would otherwise give the set-up of the old equations.
void SystemsWindow::clearEntries()
{
    for (QLineEdit* edit : {ui->intersectionX, ui->setupFirst, ui->setupSecond, ui->setupNote, ui->transformedXSide,
                            ui->transformedConstantSide, ui->transformedNote, ui->xLetter, ui->xValue, ui->yTerm, ui->yValue, ui->intersectionY,
                            ui->substitutionLeft, ui->substitutionRight})
        edit->clear();
    quimbel::setCaption(ui->messageLabel, inputHint);
    quimbel::setCaption(ui->setupLeftHelp, QString());
    quimbel::setCaption(ui->setupRightHelp, QString());
}
