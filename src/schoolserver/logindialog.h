// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class LoginDialog;
}

namespace quimbel::schoolserver {
class Uploader;
}

// "Anmeldung am Schulserver": asked once per run when the server wants a password. The login
// name is the pupil's own and cannot be changed here; the password lives in this dialog and in
// the uploader's memory only.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(const QString& login, QWidget* parent = nullptr);
    ~LoginDialog() override;

    QString password() const;

private:
    std::unique_ptr<Ui::LoginDialog> ui;
};

namespace quimbel::schoolserver {

// Opens the dialog over `parent` when the uploader asks for a password and hands what the pupil
// typed to the uploader. Cancelling sends nothing: the entries stay queued.
void askForPasswordWhenNeeded(Uploader& uploader, const QString& login, QWidget* parent = nullptr);

} // namespace quimbel::schoolserver
