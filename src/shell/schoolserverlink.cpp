// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "schoolserverlink.h"

#include "connectionoptions.h"
#include "historyoutbox.h"
#include "logindialog.h"
#include "uploader.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace quimbel {

using namespace schoolserver;

SchoolServerLink::SchoolServerLink(const SettingsReading& reading, QString historyFolder, QWidget& mainWindow)
    : historyFolder_(std::move(historyFolder)), mainWindow_(&mainWindow)
{
    switch (reading.status) {
    case SettingsStatus::NotConfigured:
        return;
    case SettingsStatus::Unusable:
        // Told where the pupil looks for it; nothing is sent until the administrator mends it.
        line_ = reading.problem;
        return;
    case SettingsStatus::Usable:
        break;
    }
    login_ = systemLoginName();
    if (login_.isEmpty()) {
        line_ = QStringLiteral("Schulserver: Der Anmeldename dieses Rechners ist unbekannt.");
        return;
    }
    settings_ = reading.settings;
    line_ = uploadStartingLine();
    mainWindow.installEventFilter(this);
}

SchoolServerLink::~SchoolServerLink() = default;

bool SchoolServerLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mainWindow_ && event->type() == QEvent::Paint) {
        mainWindow_->removeEventFilter(this);
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, &SchoolServerLink::start);
    }
    return false;
}

void SchoolServerLink::start()
{
    if (uploader_ || !settings_)
        return;
    // The outbox is made, used and closed in the uploader's thread.
    uploader_ = std::make_unique<Uploader>(*settings_, login_, [folder = historyFolder_]() -> std::unique_ptr<history::Outbox> {
        return std::make_unique<history::HistoryOutbox>(folder);
    });
    connect(uploader_.get(), &Uploader::statusChanged, this,
            [this](const UploadStatus& status) { setLine(uploadStatusLine(status)); });
    askForPasswordWhenNeeded(*uploader_, login_, mainWindow_);
    uploader_->start();
}

void SchoolServerLink::entryRecorded()
{
    if (uploader_)
        uploader_->uploadNow();
}

void SchoolServerLink::setLine(const QString& line)
{
    if (line == line_)
        return;
    line_ = line;
    emit statusLineChanged(line_);
}

} // namespace quimbel
