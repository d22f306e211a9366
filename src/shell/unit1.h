#pragma once

#include "ui_unit1.h"

#include <QMainWindow>

class QDialog;

// The main window "Quimbel 8": its menu is the only way to the exercises. Each command
// puts one exercise window into the mode it names and shows it modally.
class TForm1 : public QMainWindow, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    void MenuItem3Click(QObject* Sender);
    void MenuItem4Click(QObject* Sender);
    void MenuItem5Click(QObject* Sender);
    void MenuItem8Click(QObject* Sender);
    void MenuItem10Click(QObject* Sender);
    void MenuItem11Click(QObject* Sender);
    void MenuItem12Click(QObject* Sender);
    void MenuItem13Click(QObject* Sender);
    void MenuItem16Click(QObject* Sender);
    void MenuItem18Click(QObject* Sender);
    void MenuItem20Click(QObject* Sender);
    void historyItemClick(QObject* Sender);
};

extern TForm1* Form1;
