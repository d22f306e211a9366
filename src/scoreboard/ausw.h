#pragma once

#include "ui_ausw.h"

#include <QDialog>

class Tergebnis : public QDialog, public Ui::Tergebnis {
    Q_OBJECT
public:
    explicit Tergebnis(QWidget* parent = nullptr);

    void cinc(qint32 I, qint32 J);
    void cdec(qint32 I, qint32 J);
};

extern Tergebnis* ergebnis;
