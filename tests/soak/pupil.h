// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRandomGenerator>
#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// A pupil at random: what it types and where it clicks in an open window, all drawn from
// one seeded generator so that a session can be replayed from its seed.
namespace quimbel::test {

class Pupil {
public:
    explicit Pupil(quint32 seed) : random_(seed) {}

    int below(int n) { return static_cast<int>(random_.bounded(static_cast<quint32>(n))); }
    bool chance(int percent) { return below(100) < percent; }

    // Digits, signs, fractions, blanks, "*", letters, umlauts, emoji, 300 characters, nothing.
    QString text();

    // One action in `window`; returns what it did, for the failure message. `pressed`
    // receives the button it clicked, if any.
    QString actIn(QDialog* window, QPushButton*& pressed);

private:
    QString typeInto(QLineEdit* edit);
    QString clickButton(QDialog* window, QPushButton*& pressed);
    QString clickCell(QTableWidget* table);
    QString clickAnywhere(QDialog* window, QPushButton*& pressed);
    QString pressKey(QDialog* window, QPushButton*& pressed);

    QRandomGenerator random_;
};

} // namespace quimbel::test
