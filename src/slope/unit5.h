#pragma once

#include "slopetask.h"
#include "ui_unit5.h"

#include <QDialog>

class TForm5 : public QDialog, public Ui::TForm5 {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    void Button4Click(QObject* Sender);
    void reset();
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void FormCreate(QObject* Sender);
    // Accessible name of the answer field, which changes with the mode; the menu calls it
    // once it has set the mode.
    void nameFieldsForMode();

    // The task: both points stay zero until the first "&Neue Punkte".
    quimbel::TaskPoint P;
    quimbel::TaskPoint Q;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm5* Form5;
