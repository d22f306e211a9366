// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaType>
#include <QString>

#include <map>

namespace quimbel::schoolserver {

enum class UploadProblem {
    None,
    NotReachable, // no connection, or it broke off
    LoginNeeded,  // the server asks for a password and none was given
    LoginFailed,  // the server refused the login name or the password
    HistoryUnreadable, // the outbox in the pupil's own history could not be read
    HistoryReadOnly,   // the history can be read but not written, so no entry can leave its outbox
    DailyLimit,   // the server took the most entries it takes from a pupil in a day
};

struct UploadStatus {
    int waiting = 0;
    int parked = 0;
    UploadProblem problem = UploadProblem::None;
    // Entries of a damaged history that could not be read, never to be sent; -1: some, uncounted.
    int unreadable = 0;
    // The parked ones by the SQLSTATE the server refused them with.
    std::map<QString, int> parkedBecause{};

    bool operator==(const UploadStatus&) const = default;
};

// The one line the "Verlauf" window shows.
QString uploadStatusLine(const UploadStatus& status);
// Why the server refused entries, in a pupil's words, from the SQLSTATE it refused them with.
QString refusalText(const QString& sqlState);
// The line until the uploader has told how its first try went.
QString uploadStartingLine();
// The line while the administrator's settings name a server but cannot be used; what is wrong
// goes to the system log, for the administrator.
QString settingsProblemLine();
// The line when the system knows no login name for the pupil, so nothing can be sent.
QString unknownLoginLine();

} // namespace quimbel::schoolserver

Q_DECLARE_METATYPE(quimbel::schoolserver::UploadStatus)
