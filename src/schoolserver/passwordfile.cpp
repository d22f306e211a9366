// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "passwordfile.h"

#include "csvwriter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quimbel::schoolserver {
namespace {

// Writes logins and passwords as a CSV document into a newly created file and makes sure it has
// reached the disk. The text is built in memory first, then written, synced and closed, and last
// the folder is synced. The first step that fails ends the sequence, the file is removed again,
// and the error number becomes a German sentence for the user. An empty result means success.
QString failure(const QString& path, int error)
{
    QString reason;
    switch (error) {
    case EEXIST:
    case ELOOP:
        reason = QStringLiteral("Es gibt sie schon (oder eine Verknüpfung dieses Namens); bitte einen neuen Namen wählen");
        break;
    case ENOENT:
    case ENOTDIR:
        reason = QStringLiteral("Den Ordner gibt es nicht");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        reason = QStringLiteral("Der Ordner ist nicht beschreibbar");
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        reason = QStringLiteral("Der Platz reicht nicht");
        break;
    default:
        reason = QString::fromLocal8Bit(std::strerror(error));
        break;
    }
    return QStringLiteral("Die Passwortdatei %1 lässt sich nicht schreiben: %2.").arg(path, reason);
}

// write() may take only part of the bytes: if it accepts 600 of 1000, the next round sends 400
// from offset 600.
bool writeAll(int handle, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(handle, bytes.constData() + done, std::size_t(bytes.size() - done));
        // A signal interrupted the call before anything was written, so the same bytes are offered
        // again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// The file's name is on disk only once its folder is synced too.
bool syncFolder(const QString& path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool synced = ::fsync(folder) == 0;
    ::close(folder);
    return synced;
}

} // namespace

QString writePasswordFile(const QString& path, const QList<QPair<QString, QString>>& loginsAndPasswords)
{
    QString text = csvLine({QStringLiteral("Anmeldename"), QStringLiteral("Passwort")});
    for (const auto& [login, password] : loginsAndPasswords)
        text += csvLine({login, password});
    const QByteArray bytes = csvDocument(text);

    // O_EXCL with O_NOFOLLOW: an existing file or a planted link is refused, never written through.
    const QByteArray name = QFile::encodeName(path);
    // The mode is set at creation, so there is no moment at which other users could open the file.
    const int handle = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0)
        return failure(path, errno);
    bool done = writeAll(handle, bytes) && ::fsync(handle) == 0;
    // Saved at once, since close() and unlink() may overwrite errno. It is meaningful only when
    // done is false.
    int error = errno;
    // A failing close() counts only if all went well before; otherwise the earlier cause is the
    // one reported.
    if (::close(handle) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && !syncFolder(path)) {
        done = false;
        error = errno;
    }
    // Reached only after this call created the file itself, so a file that was there before is not
    // deleted.
    if (!done) {
        ::unlink(name.constData());
        return failure(path, error);
    }
    return {};
}

void removePasswordFile(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}

} // namespace quimbel::schoolserver
