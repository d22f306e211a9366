// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "passwordfile.h"

#include "classlist.h"
#include "csvwriter.h"
#include "durablefile.h"
#include "visibletext.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quimbel::schoolserver {
namespace {

QString failure(const QString& what, const QString& path, int error)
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
    return QStringLiteral("%1 %2 lässt sich nicht schreiben: %3.").arg(what, visibleText(path), reason);
}

} // namespace

QString writePasswordFile(const QString& path, const QList<QPair<QString, QString>>& loginsAndPasswords)
{
    QString text = csvLine({QStringLiteral("Anmeldename"), QStringLiteral("Passwort")});
    for (const auto& [login, password] : loginsAndPasswords)
        text += csvLine({login, password});
    return writeNewPrivateFile(path, csvDocument(text), QStringLiteral("Die Passwortdatei"));
}

QString writeNewPrivateFile(const QString& path, const QByteArray& bytes, const QString& what)
{
    // O_EXCL with O_NOFOLLOW: an existing file or a planted link is refused, never written through.
    const QByteArray name = QFile::encodeName(path);
    const int handle = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0)
        return failure(what, path, errno);
    bool done = writeWhole(handle, bytes) && ::fsync(handle) == 0;
    int error = errno;
    if (::close(handle) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && !syncFolderOf(path)) {
        done = false;
        error = errno;
    }
    if (!done) {
        ::unlink(name.constData());
        return failure(what, path, error);
    }
    return {};
}

PasswordFileContent readPasswordFile(const QByteArray& bytes)
{
    // Exactly what the writer makes: its byte-order mark, its header, CRLF, two plain fields. A
    // login or password the writer would have quoted or marked is no login or password it wrote.
    PasswordFileContent content;
    const QByteArray mark = QByteArrayLiteral("\xEF\xBB\xBF");
    const QString header = QStringLiteral("Anmeldename;Passwort");
    QString text;
    if (bytes.startsWith(mark)) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder.decode(bytes.mid(mark.size()));
        if (decoder.hasError())
            text.clear();
    }
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.isEmpty() || lines.first() != header || !lines.last().isEmpty()) {
        content.badLine = 1;
        return content;
    }
    lines.removeLast();
    const auto plainPassword = [](const QString& password) {
        return std::ranges::none_of(password, [](QChar character) {
            return character.isSpace() || character.category() == QChar::Other_Control;
        });
    };
    QSet<QString> seen;
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QStringList fields = lines.at(index).split(QLatin1Char(csvSeparator));
        const bool good = fields.size() == 2 && !fields.at(0).isEmpty() && !fields.at(1).isEmpty()
            && csvField(fields.at(0)) == fields.at(0) && csvField(fields.at(1)) == fields.at(1)
            && loginNameProblem(fields.at(0)).isEmpty() && plainPassword(fields.at(1))
            && !seen.contains(fields.at(0));
        if (!good) {
            content.loginsAndPasswords.clear();
            content.badLine = int(index + 1);
            return content;
        }
        seen.insert(fields.at(0));
        content.loginsAndPasswords.append({fields.at(0), fields.at(1)});
    }
    return content;
}

void removePasswordFile(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}

} // namespace quimbel::schoolserver
