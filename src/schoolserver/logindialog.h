// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "logintexts.h"

#include <QDialog>

#include <memory>

namespace Ui {
class LoginDialog;
}

namespace quimbel::schoolserver {
class Uploader;
}

// "Anmeldung am Schulserver": asked when the server wants a password, by the trainer of a pupil
// and by the class view of a teacher; the caller names its audience, which the dialog addresses
// as "du" or "Sie". The login name is the person's own and cannot be changed here; the password
// lives in this dialog and in its caller's memory only. After a refusal the dialog says so.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(quimbel::schoolserver::LoginAudience audience, const QString& login, bool refused = false,
                QWidget* parent = nullptr);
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
