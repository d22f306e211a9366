// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logindialog.h"

#include "programfont.h"
#include "ui_logindialog.h"
#include "uploader.h"

#include <QPointer>
#include <QPushButton>

using quimbel::schoolserver::LoginAudience;

LoginDialog::LoginDialog(LoginAudience audience, const QString& login, bool refused, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::LoginDialog>())
{
    ui->setupUi(this);
    setFont(quimbel::programFont());
    ui->loginEdit->setText(login);
    const QString request = quimbel::schoolserver::passwordRequestText(audience, refused);
    const QString cancelling = quimbel::schoolserver::loginCancelText(audience);
    ui->hintLabel->setText(request);
    ui->cancelHintLabel->setText(cancelling);
    // The focus starts in the password field and may never meet the lines above: the field and
    // "Abbrechen" say them themselves.
    ui->passwordEdit->setAccessibleDescription(request);

    QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok);
    QPushButton* cancel = ui->buttonBox->button(QDialogButtonBox::Cancel);
    ok->setObjectName(QStringLiteral("okButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    ok->setAccessibleName(QStringLiteral("OK"));
    cancel->setAccessibleName(QStringLiteral("Abbrechen"));
    cancel->setAccessibleDescription(cancelling);
    ok->setEnabled(false);
    connect(ui->passwordEdit, &QLineEdit::textChanged, ok, [ok](const QString& text) { ok->setEnabled(!text.isEmpty()); });
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ui->passwordEdit->setFocus();
}

LoginDialog::~LoginDialog() = default;

QString LoginDialog::password() const
{
    return ui->passwordEdit->text();
}

namespace quimbel::schoolserver {

void askForPasswordWhenNeeded(Uploader& uploader, const QString& login, QWidget* parent)
{
    // The window may be gone by the time the server asks; the dialog then stands alone.
    QObject::connect(&uploader, &Uploader::passwordNeeded, &uploader, [&uploader, login, parent = QPointer<QWidget>(parent)] {
        // The uploader asks once per run, for the first password: never after a refusal.
        auto* dialog = new LoginDialog(LoginAudience::Pupil, login, false, parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QDialog::accepted, &uploader,
                         [&uploader, dialog] { uploader.providePassword(dialog->password()); });
        // Not exec(): the trainer's windows keep running while the pupil types.
        dialog->open();
    });
}

} // namespace quimbel::schoolserver
