// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "schoolserverlink.h"

#include "connectionoptions.h"
#include "historyoutbox.h"
#include "logindialog.h"
#include "uploader.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

#include <syslog.h>
#include <unistd.h>

namespace quimbel {

using namespace schoolserver;

namespace {

Q_LOGGING_CATEGORY(schoolServerLog, "quimbel8.schulserver")

// What only the administrator can mend, with its paths and modes, is for the administrator, who
// reads it in the system's journal ("journalctl -t quimbel8"). Qt as Debian builds it writes its
// own messages only to stderr, which a desktop session may drop, so syslog(3) carries it too.
void tellAdministrator(const QString& detail)
{
    qCWarning(schoolServerLog).noquote() << detail;
    const QByteArray message = detail.toUtf8();
    openlog("quimbel8", LOG_PID, LOG_USER);
    syslog(LOG_WARNING, "%s", message.constData());
    closelog();
}

} // namespace

SchoolServerLink::SchoolServerLink(const SettingsReading& reading, QString historyFolder, QWidget& mainWindow)
    : historyFolder_(std::move(historyFolder)), mainWindow_(&mainWindow)
{
    switch (reading.status) {
    case SettingsStatus::NotConfigured:
        return;
    case SettingsStatus::Unusable:
        // The pupil learns that nothing is sent; nothing is until the administrator mends it.
        tellAdministrator(reading.problem);
        line_ = settingsProblemLine();
        return;
    case SettingsStatus::Usable:
        break;
    }
    login_ = systemLoginName();
    if (login_.isEmpty()) {
        tellAdministrator(QStringLiteral("Schulserver: Zur Benutzerkennung %1 kennt das System keinen Anmeldenamen; "
                                         "es werden keine Einträge gesendet.")
                              .arg(::geteuid()));
        line_ = unknownLoginLine();
        return;
    }
    settings_ = reading.settings;
    line_ = uploadStartingLine();
    mainWindow.installEventFilter(this);
}

SchoolServerLink::~SchoolServerLink() = default;

// Waits for the first paint of the main window and then lets the event loop call start().
bool SchoolServerLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mainWindow_ && event->type() == QEvent::Paint) {
        // Removed at once, so that later paints do not schedule start() again.
        mainWindow_->removeEventFilter(this);
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, &SchoolServerLink::start);
    }
    // False lets the event go on to the window; true would swallow the paint.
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

// Before the first paint there is no uploader yet, and the call does nothing.
void SchoolServerLink::entryRecorded()
{
    if (uploader_)
        uploader_->uploadNow();
}

// Stores the line before emitting, so a listener that asks statusLine() gets the new text. An
// unchanged line emits nothing.
void SchoolServerLink::setLine(const QString& line)
{
    if (line == line_)
        return;
    line_ = line;
    emit statusLineChanged(line_);
}

} // namespace quimbel
