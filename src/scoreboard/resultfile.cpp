// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "resultfile.h"

#include "durablefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Saving overwrites the 58 bytes in place with one pwrite at offset 0, then fsync. Why
// not a new file renamed over the old one (QSaveFile): the tail after the record, hard
// links, owner and permissions stay; a full disk still takes a save over an existing
// file, which needs no new block; and no temporary or lock file appears beside it. One
// write of 58 bytes inside the first page is copied into the page cache in one go, so a
// killed process leaves the old or the new record; flock() keeps two trainers from
// mixing theirs, and loads take the shared lock so they never see half a save. A power
// cut during the sync is as safe as a single-sector write on the disk below.
namespace quimbel::scoreboard {
namespace {

// Closes the descriptor on every path out of a load or save.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// False only when the lock failed for a reason other than a file system without locks
// (some network shares); there a save goes on unlocked, as it did before.
bool lockRetrying(int fd, int operation)
{
    int result = 0;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result == 0 || errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL;
}

// Anything but a plain file (a pipe would block a read for ever, a device would take
// the record somewhere else) is refused: a load says so in its own words, a save with
// the message of every failed save, which keeps the grade shown.
std::optional<ResultFileStatus> refusedKind(int fd, ResultFileStatus forFolder, ResultFileStatus forOther)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode))
        return forFolder;
    if (!S_ISREG(status.st_mode))
        return forOther;
    return std::nullopt;
}

// True while `fd` is still the file that `name` leads to: another trainer whose save
// failed may have taken away the file this one opened and waited on.
bool stillNamed(int fd, const QByteArray& name)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && ::stat(name.constData(), &named) == 0
           && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

enum class NewFile {
    Linked,      // the record and its name are on the disk
    NameTaken,   // another file appeared under the name meanwhile
    Failed,      // the record could not be written; nothing was named
    Unsupported, // the file system makes no unnamed files: make it under its name
};

// A missing result file is written and synced as a file without a name, which is linked in
// place only when complete and only while the name is free. So no trainer ever sees an empty
// or half-written record file, and a failed save has nothing to take away again.
NewFile saveIntoNewFile(const QByteArray& name, const QByteArray& bytes, const SaveSeams& seams)
{
    // A folder that cannot be opened to sync the new name is left to the named way, which
    // refuses such a save as before.
    const QByteArray folderName = QFile::encodeName(QFileInfo(QFile::decodeName(name)).absolutePath());
    const Descriptor folder(::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return NewFile::Unsupported;
    const Descriptor file(::openat(folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (file.get() < 0)
        return NewFile::Unsupported;
    if (!writeWhole(file.get(), bytes) || ::fsync(file.get()) != 0) {
        if (seams.afterFailedWrite)
            seams.afterFailedWrite();
        return NewFile::Failed;
    }
    // linkat() of a descriptor by AT_EMPTY_PATH needs a privilege; its /proc name does not.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.get());
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) != 0) {
        if (errno == EEXIST)
            return NewFile::NameTaken;
        if (errno == ENOENT || errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV)
            return NewFile::Unsupported;
        return NewFile::Failed;
    }
    // A name that did not reach the disk is no save to rely on; the whole record stays under it.
    return ::fsync(folder.get()) == 0 || errno == EINVAL ? NewFile::Linked : NewFile::Failed;
}

} // namespace

QString resultFileName()
{
    return QStringLiteral("Ergebnis.dat");
}

LoadedResult loadResultFile(const QString& path)
{
    // Reading needs no write access, so a write-protected result can still be loaded.
    // O_NONBLOCK lets a pipe of that name open at once, to be refused below.
    const QByteArray name = QFile::encodeName(path);
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        const bool missing = errno == ENOENT && !QFileInfo(path).isSymLink();
        return {missing ? ResultFileStatus::Missing : ResultFileStatus::Unreadable, {}};
    }
    if (const auto refused = refusedKind(file.get(), ResultFileStatus::Unreadable, ResultFileStatus::NotAFile))
        return {*refused, {}};
    if (!lockRetrying(file.get(), LOCK_SH))
        return {ResultFileStatus::Unreadable, {}};

    QByteArray bytes(resultRecordSize, '\0');
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(file.get(), bytes.data() + done, static_cast<size_t>(bytes.size() - done),
                                    static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {ResultFileStatus::Unreadable, {}};
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);

    const std::optional<ResultRecord> record = decodeResultRecord(bytes);
    if (!record)
        return {ResultFileStatus::Damaged, {}};
    return {ResultFileStatus::Done, *record};
}

ResultFileStatus saveResultFile(const QString& path, const ResultRecord& record)
{
    return saveResultFile(path, record, SaveSeams{});
}

ResultFileStatus saveResultFile(const QString& path, const ResultRecord& record, const SaveSeams& seams)
{
    // An existing file is opened as it is; only a missing one is created, and only here,
    // never through a dangling link. When the other trainer creates it between the two
    // opens, or takes away a file it made while this one waited for the lock, the save
    // starts over on the file that is there now (a bounded number of times, as a file
    // system whose names never keep still would otherwise hold it for ever).
    const QByteArray name = QFile::encodeName(path);
    const QByteArray bytes = encodeResultRecord(record);
    for (int attempt = 0; attempt < 64; ++attempt) {
        bool created = false;
        int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            const NewFile made = seams.unnamedNewFile ? saveIntoNewFile(name, bytes, seams) : NewFile::Unsupported;
            if (made == NewFile::Linked)
                return ResultFileStatus::Done;
            if (made == NewFile::Failed)
                return ResultFileStatus::Unwritable;
            if (made == NewFile::NameTaken) {
                if (QFileInfo(path).isSymLink())
                    return ResultFileStatus::Unwritable;
                continue;
            }
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
            created = fd >= 0;
            if (fd < 0 && errno == EEXIST && !QFileInfo(path).isSymLink())
                continue;
        }
        const Descriptor file(fd);
        if (file.get() < 0)
            return ResultFileStatus::Unwritable;
        if (const auto refused = refusedKind(file.get(), ResultFileStatus::Unwritable, ResultFileStatus::Unwritable))
            return *refused;
        if (!lockRetrying(file.get(), LOCK_EX))
            return ResultFileStatus::Unwritable;
        if (!stillNamed(file.get(), name))
            continue;

        // Only a file that this save made and that nobody has written into yet may be taken
        // away again: once the other trainer has saved into it, its record stays.
        struct stat status {};
        const bool ours = created && ::fstat(file.get(), &status) == 0 && status.st_size == 0;
        const bool saved = writeWhole(file.get(), bytes) && ::fsync(file.get()) == 0
                           && (!created || syncFolderOf(path));
        if (!saved) {
            if (seams.afterFailedWrite)
                seams.afterFailedWrite();
            // Taken away under the lock: a trainer waiting for it finds the name gone and
            // starts over instead of writing into a file nobody reads. The name is looked at
            // again just before: the pupil or the other trainer may have removed this file and
            // saved anew meanwhile, and that file must stay. What is left is the moment between
            // this look and the unlink, which only file systems without unnamed files reach.
            if (ours && stillNamed(file.get(), name))
                ::unlink(name.constData());
            return ResultFileStatus::Unwritable;
        }
        return ResultFileStatus::Done;
    }
    return ResultFileStatus::Unwritable;
}

QString resultFileProblemText(ResultFileStatus status, const QString& path)
{
    switch (status) {
    case ResultFileStatus::Done:
        return {};
    case ResultFileStatus::Missing:
        return QStringLiteral("Es wurde noch kein Ergebnis gespeichert.\n\n"
                              "Ein Ergebnis wird gespeichert, sobald eine Note berechnet wird.");
    case ResultFileStatus::Damaged:
        return QStringLiteral("Die Datei „%1“ ist beschädigt und enthält kein gültiges Ergebnis.\n\n"
                              "Es wurde nichts geladen; die Datei bleibt, wie sie ist.")
            .arg(path);
    case ResultFileStatus::Unreadable:
        return QStringLiteral("Die Datei „%1“ lässt sich nicht lesen. Vielleicht fehlt die "
                              "Berechtigung, oder „%1“ ist ein Ordner.\n\n"
                              "Es wurde nichts geladen.")
            .arg(path);
    case ResultFileStatus::NotAFile:
        return QStringLiteral("„%1“ ist keine gewöhnliche Datei, sondern zum Beispiel eine Pipe oder "
                              "ein Gerät. Ein Ergebnis steht nur in einer gewöhnlichen Datei.\n\n"
                              "Es wurde nichts geladen.")
            .arg(path);
    case ResultFileStatus::Unwritable:
        return QStringLiteral("Das Ergebnis konnte nicht gespeichert werden: Die Datei „%1“ lässt "
                              "sich nicht beschreiben. Vielleicht ist sie schreibgeschützt, es fehlt "
                              "die Berechtigung, oder „%1“ ist ein Ordner oder keine gewöhnliche Datei.\n\n"
                              "Die Note bleibt angezeigt, und alle Zählungen bleiben erhalten.")
            .arg(path);
    }
    return {};
}

} // namespace quimbel::scoreboard
