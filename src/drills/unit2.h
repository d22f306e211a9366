#pragma once

#include "ui_unit2.h"

#include <QDialog>

// Worksheet for solving a linear equation step by step; it checks nothing.
class TForm2 : public QDialog, public Ui::TForm2 {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // "&Prüfen": the worksheet has nothing to judge.
    void Button1Click(QObject* Sender);
    // "&Neu": a new equation over an empty worksheet.
    void Button2Click(QObject* Sender);
    void FormCreate(QObject* Sender);
};

extern TForm2* Form2;
