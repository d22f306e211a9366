// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// Writing a file so that it is on the disk when the call returns: the result file's way, which
// the administrator's password file shares.
namespace quimbel {

// Writes all of `bytes` from the start of the open file `fd`; false (errno set) when any part fails.
bool writeWhole(int fd, const QByteArray& bytes);

// A newly made file is durable only once its name in the folder is. A file system that cannot
// sync a folder at all (EINVAL) keeps names without it. False (errno set) when the sync fails.
bool syncFolderOf(const QString& path);

} // namespace quimbel
