// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logindialog.h"

#include "programfont.h"
#include "uploader.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

// Asks the pupil for the server password and passes it to the uploader. askForPasswordWhenNeeded()
// connects to passwordNeeded, and each signal opens a new dialog. Accepting it sends password() to
// providePassword(); rejecting it sends nothing. OK stays disabled while the password field is
// empty, so an empty password cannot be accepted.
LoginDialog::LoginDialog(const QString& login, QWidget* parent)
    : QDialog(parent), loginEdit_(new QLineEdit(login, this)), passwordEdit_(new QLineEdit(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("Anmeldung am Schulserver"));
    setFont(quimbel::programFont());

    auto* hint = new QLabel(QStringLiteral("Der Schulserver möchte dein Passwort."), this);
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setTextFormat(Qt::PlainText);
    // The server knows the pupil by the computer's login; another name would only be refused.
    loginEdit_->setReadOnly(true);
    loginEdit_->setObjectName(QStringLiteral("loginEdit"));
    loginEdit_->setAccessibleName(QStringLiteral("Anmeldename"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    passwordEdit_->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit_->setAccessibleName(QStringLiteral("Passwort"));

    QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons_->button(QDialogButtonBox::Cancel);
    ok->setAccessibleName(QStringLiteral("OK"));
    cancel->setAccessibleName(QStringLiteral("Abbrechen"));
    // The field starts empty and textChanged fires only on a change, so the button has to start
    // disabled here. The text is not trimmed: a single space enables it.
    ok->setEnabled(false);
    connect(passwordEdit_, &QLineEdit::textChanged, ok, [ok](const QString& text) { ok->setEnabled(!text.isEmpty()); });
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(hint);
    // The ampersand makes the label a keyboard shortcut that moves the focus to the field beside
    // it.
    layout->addRow(QStringLiteral("&Anmeldename:"), loginEdit_);
    layout->addRow(QStringLiteral("&Passwort:"), passwordEdit_);
    layout->addRow(buttons_);
    passwordEdit_->setFocus();
}

QString LoginDialog::password() const
{
    return passwordEdit_->text();
}

namespace quimbel::schoolserver {

void askForPasswordWhenNeeded(Uploader& uploader, const QString& login, QWidget* parent)
{
    // The window may be gone by the time the server asks; the dialog then stands alone.
    QObject::connect(&uploader, &Uploader::passwordNeeded, &uploader, [&uploader, login, parent = QPointer<QWidget>(parent)] {
        // This runs in the uploader's thread, its context object, so the uploader must live in the
        // GUI thread, where widgets may be made.
        auto* dialog = new LoginDialog(login, parent);
        // With a null parent nothing else would delete the dialog. The deletion waits for the
        // event loop, so the accepted handler can still read the password.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The uploader is the context here too: if it is destroyed while the dialog is open, the
        // connection goes with it and its reference is not used again.
        QObject::connect(dialog, &QDialog::accepted, &uploader,
                         [&uploader, dialog] { uploader.providePassword(dialog->password()); });
        // Not exec(): the trainer's windows keep running while the pupil types.
        dialog->open();
    });
}

} // namespace quimbel::schoolserver
