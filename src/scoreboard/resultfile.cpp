#include "resultfile.h"

#include <QFile>
#include <QFileInfo>

namespace quimbel::scoreboard {

QString resultFileName()
{
    return QStringLiteral("Ergebnis.dat");
}

LoadedResult loadResultFile(const QString& path)
{
    // Reading needs no write access, so a write-protected result can still be loaded.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const bool missing = !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
        return {missing ? ResultFileStatus::Missing : ResultFileStatus::Unreadable, {}};
    }
    const QByteArray bytes = file.read(resultRecordSize);
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed)
        return {ResultFileStatus::Unreadable, {}};

    const std::optional<ResultRecord> record = decodeResultRecord(bytes);
    if (!record)
        return {ResultFileStatus::Damaged, {}};
    return {ResultFileStatus::Done, *record};
}

ResultFileStatus saveResultFile(const QString& path, const ResultRecord& record)
{
    // ReadWrite without Truncate opens an existing file as it is and creates only a
    // missing one; writing from position 0 replaces just the record.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return ResultFileStatus::Unwritable;
    const QByteArray bytes = encodeResultRecord(record);
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError ? ResultFileStatus::Done
                                                            : ResultFileStatus::Unwritable;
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
    case ResultFileStatus::Unwritable:
        return QStringLiteral("Das Ergebnis konnte nicht gespeichert werden: Die Datei „%1“ lässt "
                              "sich nicht beschreiben. Vielleicht ist sie schreibgeschützt, es fehlt "
                              "die Berechtigung, oder „%1“ ist ein Ordner.\n\n"
                              "Die Note bleibt angezeigt, und alle Zählungen bleiben erhalten.")
            .arg(path);
    }
    return {};
}

} // namespace quimbel::scoreboard
