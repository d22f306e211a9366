#pragma once

#include "ui_unit6.h"

#include <QDialog>

class TForm6 : public QDialog, public Ui::TForm6 {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    void editclear();
};

extern TForm6* Form6;
