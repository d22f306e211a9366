// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <chrono>

// Keeps every writer out of a history while it is put aside. Writers hold a lock file beside the
// history shared, from opening their connection until closing it, and SQLite orders their saves
// as before; whoever puts the history aside holds it exclusively, so no writer commits into the
// file once it is renamed, and none has it open whose close would take the new file's log.
// flock(2) and not QLockFile: QLockFile knows only one holder at a time and guesses when a lock
// is stale, where the kernel lets go of a flock the moment its holder ends, however it ends.
namespace quimbel::history {

class WriterLock {
public:
    enum class Mode { Shared, Exclusive };

    WriterLock() = default;
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Waits at most `wait` for the others; false when they hold it longer. Where no lock file can
    // be made or locked (a folder that cannot be written, a file system without locks), it holds
    // nothing and says true: the save then goes on as SQLite alone allows.
    bool acquire(const QString& path, Mode mode, std::chrono::milliseconds wait);
    void release();
    bool held() const { return held_; }

private:
    int descriptor_ = -1;
    bool held_ = false;
};

} // namespace quimbel::history
