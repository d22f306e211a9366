#pragma once

#include "ui_ausw.h"

#include <QDialog>

class Tergebnis : public QDialog, public Ui::Tergebnis {
    Q_OBJECT
public:
    explicit Tergebnis(QWidget* parent = nullptr);
};

extern Tergebnis* ergebnis;
