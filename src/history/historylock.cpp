// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historylock.h"

#include "historyfolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace quimbel::history {

// Holds a flock on a lock file, shared or exclusive, which acquire gets by trying without blocking
// until a deadline. The open descriptor carries the lock, so closing it in release or the
// destructor lets go. After a successful acquire, held_ can be true with descriptor_ at -1: no
// lock could be had and the caller goes on without one.
WriterLock::~WriterLock()
{
    release();
}

bool WriterLock::acquire(const QString& path, Mode mode, std::chrono::milliseconds wait)
{
    // A second acquire gives up the earlier lock first, so going from Shared to Exclusive leaves a
    // gap in which others may get in.
    release();
    const QByteArray name = QFile::encodeName(path);
    descriptor_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor_ < 0)
        descriptor_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor_ < 0) {
        held_ = true;
        return true;
    }
    keepPrivate(path);
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(descriptor_, operation) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            // The file system keeps no locks: nothing to hold.
            ::close(descriptor_);
            descriptor_ = -1;
            break;
        }
        // Checked after the attempt, so a wait of 0 still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(descriptor_);
            descriptor_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    held_ = true;
    return true;
}

void WriterLock::release()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    held_ = false;
}

} // namespace quimbel::history
