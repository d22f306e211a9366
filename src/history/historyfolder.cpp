// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "historyfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace quimbel::history {
namespace {

// The local file systems, by their magic number in <linux/magic.h>, whose shared memory
// mappings are the same for every writer: WAL works there.
constexpr quint32 localFileSystems[] = {
    0xEF53,     // ext2, ext3, ext4
    0x58465342, // xfs
    0x9123683E, // btrfs
    0x01021994, // tmpfs
    0x858458F6, // ramfs
    0xF2F52010, // f2fs
    0x2FC12FC1, // zfs
    0x3153464A, // jfs
    0x52654973, // reiserfs
    0x4244,     // hfs
    0x482B,     // hfs+
    0x794C7630, // overlayfs
    0xE0F5E1E2, // erofs
    0xCA451A4E, // bcachefs
};

} // namespace

FileId fileIdOf(const QString& path)
{
    struct stat named {};
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return {};
    return {true, static_cast<unsigned long long>(named.st_dev), static_cast<unsigned long long>(named.st_ino)};
}

std::optional<qint64> freeBytes(const QString& folder)
{
    struct statvfs space {};
    if (::statvfs(QFile::encodeName(folder).constData(), &space) != 0)
        return std::nullopt;
    return static_cast<qint64>(space.f_bavail) * static_cast<qint64>(space.f_frsize);
}

Journal journalForType(quint32 fileSystemType)
{
    for (const quint32 local : localFileSystems) {
        if (local == fileSystemType)
            return Journal::WriteAheadLog;
    }
    return Journal::Rollback;
}

Journal journalFor(const QString& folder)
{
    struct statfs system {};
    if (::statfs(QFile::encodeName(folder).constData(), &system) != 0)
        return Journal::Rollback;
    // The type is a 32-bit magic number, whatever the width of the field.
    return journalForType(static_cast<quint32>(system.f_type));
}

bool makePrivateFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) == 0)
        return true;
    if (errno == ENOENT) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == QFileInfo(folder).absoluteFilePath() || !QDir().mkpath(parent))
            return false;
        if (::mkdir(name.constData(), 0700) == 0)
            return true;
    }
    if (!QFileInfo(folder).isDir())
        return false;
    keepPrivate(folder);
    return true;
}

void keepPrivate(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat found {};
    if (::lstat(name.constData(), &found) != 0 || S_ISLNK(found.st_mode) || found.st_uid != ::geteuid())
        return;
    if ((found.st_mode & 077) != 0)
        ::chmod(name.constData(), found.st_mode & 07777 & ~mode_t(077));
}

void createPrivateFile(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor >= 0)
        ::close(descriptor);
}

} // namespace quimbel::history
