// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "passwordfile.h"

#include "csvwriter.h"
#include "durablefile.h"
#include "visibletext.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quimbel::schoolserver {
namespace {

// The reasons carry no full stop of their own, because the sentence built at the end adds it.
// `error` is an errno value the caller saved.
QString failure(const QString& fileWord, const QString& path, int error)
{
    QString reason;
    switch (error) {
    case EEXIST:
    case ELOOP:
        reason = QStringLiteral("Es gibt sie schon (oder eine Verknüpfung dieses Namens). Wählen Sie einen neuen Namen");
        break;
    case ENOENT:
    case ENOTDIR:
        reason = QStringLiteral("Den Ordner gibt es nicht. Legen Sie ihn an oder wählen Sie einen anderen");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        reason = QStringLiteral("In den Ordner kann der Befehl nicht schreiben. Wählen Sie einen Ordner, in den der "
                                "Benutzer des Befehls schreiben darf (für postgres etwa /var/lib/postgresql)");
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        reason = QStringLiteral("Der Platz reicht nicht. Geben Sie Platz frei oder wählen Sie einen anderen Ordner");
        break;
    default:
        reason = QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(". Wählen Sie einen anderen Ordner");
        break;
    }
    return QStringLiteral("%1 %2 lässt sich nicht schreiben: %3.").arg(fileWord, visibleText(path), reason);
}

} // namespace

// Returns an empty text on success, otherwise the German reason. The header line is written even
// when the list is empty.
QString writePasswordFile(const QString& path, const QList<QPair<QString, QString>>& loginsAndPasswords)
{
    QString text = csvLine({QStringLiteral("Anmeldename"), QStringLiteral("Passwort")});
    for (const auto& [login, password] : loginsAndPasswords)
        text += csvLine({login, password});
    return writePrivateFile(path, csvDocument(text), QStringLiteral("Die Passwortdatei"));
}

QString writePrivateFile(const QString& path, const QByteArray& bytes, const QString& fileWord)
{
    // O_EXCL with O_NOFOLLOW: an existing file or a planted link is refused, never written through.
    const QByteArray name = QFile::encodeName(path);
    // The mode is given at creation, so there is no moment in which other users could open the
    // file.
    const int handle = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Returns without unlink: nothing was created, and a file already at this path is not ours to
    // delete.
    if (handle < 0)
        return failure(fileWord, path, errno);
    // fsync runs only after a complete write, so errno belongs to the first step that failed.
    bool done = writeWhole(handle, bytes) && ::fsync(handle) == 0;
    // Saved before close() can overwrite it; the value matters only when `done` is false.
    int error = errno;
    // The handle is closed in either case, but a close error counts only if no earlier one is to
    // be reported.
    if (::close(handle) != 0 && done) {
        done = false;
        error = errno;
    }
    // Syncing the folder makes the new name itself survive a crash, not just the contents.
    if (done && !syncFolderOf(path)) {
        done = false;
        error = errno;
    }
    if (!done) {
        ::unlink(name.constData());
        return failure(fileWord, path, error);
    }
    return {};
}

// Call it only after writePasswordFile() succeeded for this path, since it deletes whatever file
// is there.
void removePasswordFile(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}

} // namespace quimbel::schoolserver
