// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

// What the file system of the history's folder allows and tells, and the folder and files kept
// the pupil's own.
namespace quimbel::history {

// The bytes an unprivileged writer may still put into `folder`'s file system; nothing where it
// cannot be told. Asked of the folder itself, so it holds where no mount table can be read
// (a chroot, a container).
std::optional<qint64> freeBytes(const QString& folder);

// A file as the file system knows it, whatever its name is now.
struct FileId {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileId&) const = default;
};
FileId fileIdOf(const QString& path);

// SQLite's write-ahead log keeps its index in memory that every writer maps, which a network
// file system does not share between computers: there the rollback journal keeps the history.
enum class Journal { WriteAheadLog, Rollback };
// By the file system's type as statfs(2) tells it; a type not known to be local is taken as remote.
Journal journalForType(quint32 fileSystemType);
// The journal for the file system `folder` lies on; the rollback journal where it cannot be told.
Journal journalFor(const QString& folder);

// Makes the folder (its parents as mkdir -p would) readable for its owner only; a folder that
// exists is tightened to that if it is the user's own. False when it cannot be made.
bool makePrivateFolder(const QString& folder);
// Takes the rights of group and others from the user's own file or folder; others' are left alone.
void keepPrivate(const QString& path);
// Creates an empty file readable for its owner only, where none is yet.
void createPrivateFile(const QString& path);

} // namespace quimbel::history
