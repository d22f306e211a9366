// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mutelistener.h"

#include <QFile>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace quimbel::schoolserver::test {

// Binds a PostgreSQL-style socket in the given folder and lets callers connect without ever
// sending them a byte; a poll shows that one is waiting, and the hang-up check accepts it and
// reads until its stream ends.
MuteListener::MuteListener(const QString& folder) : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.s.PGSQL.5432"));
    // Strictly shorter, so the zeroed address keeps a terminating null after the path.
    listening_ = socket_ >= 0 && std::size_t(path.size()) < sizeof(address.sun_path);
    if (listening_) {
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        listening_ = ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
            && ::listen(socket_, 8) == 0;
    }
}

MuteListener::~MuteListener()
{
    if (caller_ >= 0)
        ::close(caller_);
    if (socket_ >= 0)
        ::close(socket_);
}

bool MuteListener::hasCaller() const
{
    pollfd ready{socket_, POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1;
}

bool MuteListener::callerHungUp()
{
    // With nobody waiting this accept blocks, so ask hasCaller() first.
    if (caller_ < 0)
        caller_ = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    char buffer[256];
    ssize_t read = 0;
    // The end of the stream shows only once the sent bytes are read off; an open, idle caller
    // gives -1, hence false.
    while ((read = ::recv(caller_, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) {
    }
    return read == 0;
}

} // namespace quimbel::schoolserver::test
