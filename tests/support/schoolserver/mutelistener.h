// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace quimbel::schoolserver::test {

// A server that takes calls in its socket folder and never says a word.
class MuteListener {
public:
    explicit MuteListener(const QString& folder);
    ~MuteListener();
    MuteListener(const MuteListener&) = delete;
    MuteListener& operator=(const MuteListener&) = delete;

    bool isListening() const { return listening_; }

    bool hasCaller() const;

    // True once the caller has given up and closed its end.
    bool callerHungUp();

private:
    int socket_;
    int caller_ = -1;
    bool listening_ = false;
};

} // namespace quimbel::schoolserver::test
