// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "worksheetwindow.h"
#include "ui_worksheetwindow.h"

#include "drilltexts.h"
#include "errordialog.h"
#include "generator.h"
#include "labelcaption.h"
#include "modalshow.h"

#include <QFont>

// Runs a worksheet for a linear equation. The constructor builds the form, gives labels and fields
// one pixel-sized font, wires the two buttons through guarded wrappers and seeds the shared
// generator. It draws no equation itself: newTask does that, writing both sides into the labels
// and emptying the pupil's fields, so old steps never stand under a new equation.
WorksheetWindow::WorksheetWindow(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::WorksheetWindow>())
{
    ui->setupUi(this);
    quimbel::keepLabelsBeneathControls(this);

    // A design file can give a font only in points; the worksheet is laid out for
    // characters 14 pixels high.
    QFont worksheetFont(QStringLiteral("Sans"));
    worksheetFont.setPixelSize(14);
    for (QLabel* label : {ui->equationLeft, ui->messageLabel, ui->equationEquals, ui->equationRight, ui->secondLineEquals, ui->thirdLineEquals,
                          ui->equationSlash, ui->secondLineSlash, ui->thirdLineSlash, ui->resultEquals}) {
        label->setFont(worksheetFont);
        // Only labels that already hold text are refitted to the new font; an empty one keeps the
        // size the design gave it.
        if (!label->text().isEmpty())
            label->adjustSize();
    }
    for (QLineEdit* edit : {ui->equationStep, ui->secondLineLeft, ui->secondLineRight, ui->secondLineStep, ui->thirdLineLeft,
                            ui->thirdLineRight, ui->thirdLineStep, ui->resultLeft, ui->resultRight})
        edit->setFont(worksheetFont);
    ui->equationStep->setFocus();

    connect(ui->checkButton, &QPushButton::clicked, this, quimbel::guarded([this] { check(); }));
    connect(ui->newTaskButton, &QPushButton::clicked, this, quimbel::guarded([this] { newTask(); }));

    quimbel::runGuarded([] { quimbel::seedSharedGenerator(); });
}

// Defined here because the header only forward-declares Ui::WorksheetWindow, and unique_ptr needs
// the complete type to delete it.
WorksheetWindow::~WorksheetWindow() = default;

void WorksheetWindow::showModally()
{
    quimbel::showModalCentred(this);
}

void WorksheetWindow::check() {}

void WorksheetWindow::newTask()
{
    quimbel::setCaption(ui->messageLabel, QString());
    const quimbel::EquationTask task = quimbel::drawEquationTask();
    // Both sides must come from the same task: a and b form the left, c and d the right.
    quimbel::setCaption(ui->equationLeft, quimbel::equationSideText(task.a, task.b));
    quimbel::setCaption(ui->equationRight, quimbel::equationSideText(task.c, task.d));
    for (QLineEdit* edit : {ui->equationStep, ui->secondLineLeft, ui->secondLineRight, ui->secondLineStep, ui->thirdLineLeft, ui->thirdLineRight,
                            ui->thirdLineStep, ui->resultLeft, ui->resultRight})
        edit->clear();
}
