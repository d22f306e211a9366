// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serversettings.h"
#include "uploadstatus.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace quimbel::schoolserver {
class Uploader;
} // namespace quimbel::schoolserver

namespace quimbel {

// The trainer's side of the school server: sends the pupil's history on, beginning once the main
// window has been painted so the start of the program never waits for it, and keeps the one line
// the "Verlauf" window shows. Settings that name no server make it do nothing at all.
class SchoolServerLink : public QObject {
    Q_OBJECT
public:
    // Made before the main window is first painted: that paint starts the sending.
    SchoolServerLink(const schoolserver::SettingsReading& reading, QString historyFolder, QWidget& mainWindow);
    ~SchoolServerLink() override;

    // Empty when no school server is configured.
    QString statusLine() const { return line_; }
    // Whether entries are being sent, or will be after the first paint.
    bool sends() const { return settings_.has_value(); }

public slots:
    // A grading's entry is in the history and its outbox: send it now instead of at the next retry.
    void entryRecorded();

signals:
    void statusLineChanged(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void setLine(const QString& line);

    QString line_;
    QString historyFolder_;
    QString login_;
    std::optional<schoolserver::ServerSettings> settings_;
    QPointer<QWidget> mainWindow_;
    std::unique_ptr<schoolserver::Uploader> uploader_;
};

} // namespace quimbel
