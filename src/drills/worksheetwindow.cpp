// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "worksheetwindow.h"

#include "drilltexts.h"
#include "errordialog.h"
#include "generator.h"
#include "labelcaption.h"
#include "modalshow.h"

#include <QFont>

WorksheetWindow::WorksheetWindow(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    quimbel::keepLabelsBeneathControls(this);

    // A design file can give a font only in points; the worksheet is laid out for
    // characters 14 pixels high.
    QFont worksheetFont(QStringLiteral("Sans"));
    worksheetFont.setPixelSize(14);
    for (QLabel* label : {equationLeft, messageLabel, equationEquals, equationRight, secondLineEquals, thirdLineEquals,
                          equationSlash, secondLineSlash, thirdLineSlash, resultEquals}) {
        label->setFont(worksheetFont);
        if (!label->text().isEmpty())
            label->adjustSize();
    }
    for (QLineEdit* edit : {equationStep, secondLineLeft, secondLineRight, secondLineStep, thirdLineLeft,
                            thirdLineRight, thirdLineStep, resultLeft, resultRight})
        edit->setFont(worksheetFont);
    equationStep->setFocus();

    connect(checkButton, &QPushButton::clicked, this, quimbel::guarded([this] { check(); }));
    connect(newTaskButton, &QPushButton::clicked, this, quimbel::guarded([this] { newTask(); }));

    quimbel::runGuarded([] { quimbel::seedSharedGenerator(); });
}

void WorksheetWindow::showModally()
{
    quimbel::showModalCentred(this);
}

void WorksheetWindow::check() {}

void WorksheetWindow::newTask()
{
    quimbel::setCaption(messageLabel, QString());
    const quimbel::EquationTask task = quimbel::drawEquationTask();
    quimbel::setCaption(equationLeft, quimbel::equationSideText(task.a, task.b));
    quimbel::setCaption(equationRight, quimbel::equationSideText(task.c, task.d));
    for (QLineEdit* edit : {equationStep, secondLineLeft, secondLineRight, secondLineStep, thirdLineLeft, thirdLineRight,
                            thirdLineStep, resultLeft, resultRight})
        edit->clear();
}
