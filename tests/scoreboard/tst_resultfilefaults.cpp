// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "proberecords.h"
#include "resultfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace quimbel::scoreboard;

// Every kind of "Ergebnis.dat" a school machine may hold, loaded and saved by a probe
// process (as an unprivileged user where permissions matter): each gives its status,
// and the folder afterwards differs from before only by the record that was saved.
namespace {

enum class Setup { Missing, Empty, Short, Whole, Tail, Folder, LinkToFile, DanglingLink, Fifo, Device,
                   NoRead, NoWrite, ReadOnlyFolder, ReadOnlyFolderWithFile, WriteOnlyFolder,
                   WriteOnlyFolderWithFile };
enum class Operation { Load, Save };

using Snapshot = QMap<QString, QByteArray>;

const QByteArray oldRecord = encodeResultRecord(quimbel::test::probeRecord('A'));
const QByteArray newRecord = encodeResultRecord(quimbel::test::probeRecord('B'));

// Kind and content of everything under `folder`, links not followed.
Snapshot snapshot(const QString& folder)
{
    Snapshot entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString name = QDir(folder).relativeFilePath(path);
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        if (S_ISLNK(status.st_mode))
            entries[name] = "link:" + QFile::encodeName(info.symLinkTarget());
        else if (S_ISDIR(status.st_mode))
            entries[name] = "folder:" + QByteArray::number(status.st_mode & 07777, 8);
        else if (S_ISFIFO(status.st_mode))
            entries[name] = "fifo";
        else {
            QFile file(path);
            entries[name] = "file:" + QByteArray::number(status.st_mode & 07777, 8) + ":"
                            + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
        }
    }
    return entries;
}

void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

constexpr QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                         | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
constexpr QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions writeOnly = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
constexpr QFile::Permissions enterOnly = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

bool needsUnprivilegedUser(Setup setup)
{
    return setup == Setup::NoRead || setup == Setup::NoWrite || setup == Setup::ReadOnlyFolder
           || setup == Setup::ReadOnlyFolderWithFile || setup == Setup::WriteOnlyFolder
           || setup == Setup::WriteOnlyFolderWithFile;
}

} // namespace

class ResultFileFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachKindOfFile_data();
    void eachKindOfFile();
    void fullDisk_data();
    void fullDisk();
    void failedWrite_data();
    void failedWrite();
    void twoTrainersSavingFirst();
    void failedSaveKeepsTheFileSavedMeanwhile_data();
    void failedSaveKeepsTheFileSavedMeanwhile();

private:
    // Runs the probe, as `nobody` when asked and when running as root; its printed status,
    // and in `rest` what it printed after the status line.
    std::optional<ResultFileStatus> runProbe(const QStringList& arguments, bool unprivileged,
                                             QByteArray* rest = nullptr);
    // The path a save writes through: the link's target for a link to a file.
    QString prepare(Setup setup);

    QTemporaryDir directory_;
    QString folder_;
    QString path_;
};

void ResultFileFaultsTest::init()
{
    QVERIFY(directory_.isValid());
    // Other users must reach the case folder for the unprivileged runs.
    QVERIFY(QFile::setPermissions(directory_.path(), readWrite | QFile::ExeOwner | QFile::ExeGroup
                                                         | QFile::ExeOther));
    folder_ = directory_.filePath(QStringLiteral("case"));
    QVERIFY(QDir().mkpath(folder_));
    path_ = folder_ + QStringLiteral("/") + resultFileName();
}

void ResultFileFaultsTest::cleanup()
{
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(folder_).removeRecursively();
}

std::optional<ResultFileStatus> ResultFileFaultsTest::runProbe(const QStringList& arguments, bool unprivileged,
                                                                QByteArray* rest)
{
    const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/resultfile_probe");
    QString program = probe;
    QStringList all = arguments;
    if (unprivileged && ::geteuid() == 0) {
        program = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        all = QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                          QStringLiteral("--clear-groups"), probe} + arguments;
    }
    QProcess process;
    process.start(program, all);
    // A pipe that blocks the open or the read would hang here; the probe must return.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    bool ok = false;
    const QByteArray output = process.readAllStandardOutput();
    const qsizetype lineEnd = output.indexOf('\n');
    const int status = output.left(lineEnd).trimmed().toInt(&ok);
    if (rest)
        *rest = lineEnd < 0 ? QByteArray() : output.mid(lineEnd + 1).trimmed();
    if (!ok) {
        qWarning() << "probe said" << process.readAllStandardError();
        return std::nullopt;
    }
    return static_cast<ResultFileStatus>(status);
}

QString ResultFileFaultsTest::prepare(Setup setup)
{
    const QString target = folder_ + QStringLiteral("/saved.dat");
    switch (setup) {
    case Setup::Missing:
        break;
    case Setup::Empty:
        writeFile(path_, {}, readWrite);
        break;
    case Setup::Short:
        writeFile(path_, oldRecord.first(57), readWrite);
        break;
    case Setup::Whole:
        writeFile(path_, oldRecord, readWrite);
        break;
    case Setup::Tail: {
        QByteArray tail(1024 * 1024 - oldRecord.size(), '\0');
        for (qsizetype i = 0; i < tail.size(); ++i)
            tail[i] = static_cast<char>(i * 7 + 3);
        writeFile(path_, oldRecord + tail, readWrite);
        break;
    }
    case Setup::Folder:
        QDir().mkpath(path_);
        break;
    case Setup::LinkToFile:
        writeFile(target, oldRecord + "tail", readWrite);
        QFile::link(QStringLiteral("saved.dat"), path_);
        return target;
    case Setup::DanglingLink:
        QFile::link(QStringLiteral("gone.dat"), path_);
        break;
    case Setup::Fifo:
        ::mkfifo(QFile::encodeName(path_).constData(), 0666);
        break;
    case Setup::Device:
        QFile::link(QStringLiteral("/dev/null"), path_);
        break;
    case Setup::NoRead:
        writeFile(path_, oldRecord, writeOnly);
        break;
    case Setup::NoWrite:
        writeFile(path_, oldRecord, readOnly);
        break;
    case Setup::ReadOnlyFolderWithFile:
        writeFile(path_, oldRecord, readWrite);
        [[fallthrough]];
    case Setup::ReadOnlyFolder:
        QFile::setPermissions(folder_, readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        break;
    case Setup::WriteOnlyFolderWithFile:
        writeFile(path_, oldRecord, readWrite);
        [[fallthrough]];
    case Setup::WriteOnlyFolder:
        // A file can be made here, but the folder cannot be opened to sync its new name.
        QFile::setPermissions(folder_, writeOnly | enterOnly);
        break;
    }
    return path_;
}

void ResultFileFaultsTest::eachKindOfFile_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<ResultFileStatus>("expected");
    const auto both = [](const char* name, Setup setup, ResultFileStatus load, ResultFileStatus save) {
        QTest::addRow("%s, load", name) << setup << Operation::Load << load;
        QTest::addRow("%s, save", name) << setup << Operation::Save << save;
    };
    using S = ResultFileStatus;
    both("missing", Setup::Missing, S::Missing, S::Done);
    both("empty", Setup::Empty, S::Damaged, S::Done);
    both("57 bytes", Setup::Short, S::Damaged, S::Done);
    both("58 bytes", Setup::Whole, S::Done, S::Done);
    both("1 MiB with a tail", Setup::Tail, S::Done, S::Done);
    both("a folder", Setup::Folder, S::Unreadable, S::Unwritable);
    both("link to a file", Setup::LinkToFile, S::Done, S::Done);
    both("dangling link", Setup::DanglingLink, S::Unreadable, S::Unwritable);
    both("FIFO", Setup::Fifo, S::NotAFile, S::Unwritable);
    both("link to a device", Setup::Device, S::NotAFile, S::Unwritable);
    both("no read permission", Setup::NoRead, S::Unreadable, S::Unwritable);
    both("no write permission", Setup::NoWrite, S::Done, S::Unwritable);
    both("read-only folder", Setup::ReadOnlyFolder, S::Missing, S::Unwritable);
    both("read-only folder with the file", Setup::ReadOnlyFolderWithFile, S::Done, S::Done);
    // A new file whose name cannot be synced is not a save the pupil can rely on.
    both("unlistable folder", Setup::WriteOnlyFolder, S::Missing, S::Unwritable);
    both("unlistable folder with the file", Setup::WriteOnlyFolderWithFile, S::Done, S::Done);
}

void ResultFileFaultsTest::eachKindOfFile()
{
    QFETCH(Setup, setup);
    QFETCH(Operation, operation);
    QFETCH(ResultFileStatus, expected);
    const bool unprivileged = needsUnprivilegedUser(setup);
    if (unprivileged && ::geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("running as root without setpriv: permissions would not hold for the probe");

    const QString written = prepare(setup);
    const Snapshot before = snapshot(folder_);
    const QStringList arguments = operation == Operation::Load
                                      ? QStringList{QStringLiteral("load"), path_}
                                      : QStringList{QStringLiteral("save"), path_, QStringLiteral("B")};
    QByteArray loadedRecord;
    const std::optional<ResultFileStatus> status = runProbe(arguments, unprivileged, &loadedRecord);
    QVERIFY2(status.has_value(), "the probe hung or failed");
    QCOMPARE(*status, expected);
    // Every file that loads holds the old record, also one the pupil may not write.
    if (operation == Operation::Load && expected == ResultFileStatus::Done)
        QCOMPARE(loadedRecord, oldRecord.toHex());
    if (expected != ResultFileStatus::Done)
        QVERIFY(!resultFileProblemText(expected, resultFileName()).isEmpty());

    // Only the saved record may differ: the first 58 bytes of the written file.
    Snapshot after = before;
    if (operation == Operation::Save && expected == ResultFileStatus::Done) {
        const QString name = QDir(folder_).relativeFilePath(written);
        const QByteArray old = before.value(name);
        const QByteArray header = old.isEmpty() ? QByteArray("file:644:") : old.left(old.indexOf(':', 5) + 1);
        const QByteArray content = old.mid(header.size());
        after[name] = header + newRecord + content.mid(newRecord.size());
    }
    Snapshot actual = snapshot(folder_);
    if (setup == Setup::Missing && operation == Operation::Save) {
        // A new file takes the mode the umask leaves; only its bytes matter here.
        const QByteArray created = actual.value(resultFileName());
        actual[resultFileName()] = "file:644:" + created.mid(created.indexOf(':', 5) + 1);
    }
    QCOMPARE(actual.keys(), after.keys());
    for (const QString& name : after.keys())
        QVERIFY2(actual.value(name) == after.value(name), qPrintable(name + QStringLiteral(" changed")));
}

void ResultFileFaultsTest::fullDisk_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<ResultFileStatus>("expected");
    QTest::addColumn<QByteArray>("left");
    // Overwriting 58 bytes in place needs no new block; a new file does.
    QTest::addRow("existing file") << true << ResultFileStatus::Done << newRecord;
    QTest::addRow("no file yet") << false << ResultFileStatus::Unwritable << QByteArray("missing");
}

void ResultFileFaultsTest::fullDisk()
{
    QFETCH(bool, existing);
    QFETCH(ResultFileStatus, expected);
    QFETCH(QByteArray, left);
    // A small tmpfs, filled up, in a mount namespace of its own (a user namespace lets
    // this work without root); the probe saves into it and the script shows what is left.
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("no unshare: a full disk cannot be made without touching the machine's mounts");
    const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/resultfile_probe");
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 77\n"
        "echo mounted >&2\n"
        "f=\"$1/Ergebnis.dat\"\n"
        "if [ \"$3\" = 1 ]; then printf 'old record of 58 bytes, to be overwritten in place......' > \"$f\"; fi\n"
        "dd if=/dev/zero of=\"$1/fill\" bs=4096 2>/dev/null\n"
        "\"$2\" save \"$f\" B\n"
        "if [ -e \"$f\" ]; then od -An -v -tx1 \"$f\" | tr -d ' \\n'; else printf missing; fi\n");
    QProcess process;
    process.start(unshare, {QStringLiteral("-r"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                            script, QStringLiteral("sh"), folder_, probe, existing ? QStringLiteral("1") : QStringLiteral("0")});
    QVERIFY(process.waitForFinished(30000));
    // Only a namespace or a mount this machine refuses is a reason to skip; once the tmpfs is
    // mounted, any other end of the script is a failure of the save.
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (!errors.contains(QStringLiteral("mounted")) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("no tmpfs can be mounted here (%1); full disk not tried").arg(errors)));
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, qPrintable(errors));
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(static_cast<ResultFileStatus>(lines[0].toInt()), expected);
    QCOMPARE(lines[1], left == "missing" ? left : left.toHex());
}

void ResultFileFaultsTest::failedWrite_data()
{
    QTest::addColumn<Setup>("setup");
    // Every write fails as soon as it begins (the probe may write no byte into any file):
    // a file the save made goes again, an older one keeps its bytes, also an empty one.
    QTest::addRow("no file yet") << Setup::Missing;
    QTest::addRow("empty file") << Setup::Empty;
    QTest::addRow("58 bytes") << Setup::Whole;
    QTest::addRow("1 MiB with a tail") << Setup::Tail;
}

void ResultFileFaultsTest::failedWrite()
{
    QFETCH(Setup, setup);
    prepare(setup);
    const Snapshot before = snapshot(folder_);
    const std::optional<ResultFileStatus> status
        = runProbe({QStringLiteral("nospace"), path_, QStringLiteral("B")}, false);
    QVERIFY2(status.has_value(), "the probe hung or failed");
    QCOMPARE(*status, ResultFileStatus::Unwritable);
    QCOMPARE(snapshot(folder_), before);
}

void ResultFileFaultsTest::twoTrainersSavingFirst()
{
    // One trainer's saves all fail (no byte may be written), the other's must all arrive.
    // The second one removes the file before each save, so that each save of both is
    // the first into a new file: both create it at once, one opens what the other just
    // made, or waits for a file the other takes away after its failed write. The failing
    // one saves every 200 µs, far faster than a pupil, but not so fast that it always
    // wins the race to make the file anew.
    const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/resultfile_probe");
    QProcess failing;
    QProcess firsts;
    failing.start(probe, {QStringLiteral("failing"), path_, QStringLiteral("0"), QStringLiteral("200")});
    firsts.start(probe, {QStringLiteral("firsts"), path_, QStringLiteral("3000")});
    QVERIFY(failing.waitForStarted() && firsts.waitForStarted());
    QVERIFY(firsts.waitForFinished(120000));
    failing.kill();
    failing.waitForFinished();
    QCOMPARE(firsts.readAllStandardOutput().trimmed(), QByteArray("ok"));
}

void ResultFileFaultsTest::failedSaveKeepsTheFileSavedMeanwhile_data()
{
    QTest::addColumn<QString>("newFile");
    QTest::addRow("made without a name") << QStringLiteral("unnamed");
    QTest::addRow("made under its name, as on a network home") << QStringLiteral("named");
}

void ResultFileFaultsTest::failedSaveKeepsTheFileSavedMeanwhile()
{
    // The race of two trainers saving first, every time: one save into a missing file fails
    // and is held right after its failed write; meanwhile the pupil removes the file and the
    // other trainer saves anew. The failing save, let go, must leave that new file alone.
    QFETCH(QString, newFile);
    const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/resultfile_probe");
    QProcess failing;
    failing.start(probe, {QStringLiteral("held"), path_, newFile});
    QVERIFY(failing.waitForStarted());
    QVERIFY(failing.waitForReadyRead(20000));
    QCOMPARE(failing.readLine().trimmed(), QByteArray("holding"));

    QFile::remove(path_);
    const ResultRecord other = quimbel::test::probeRecord('B');
    QCOMPARE(saveResultFile(path_, other), ResultFileStatus::Done);

    failing.write("\n");
    failing.closeWriteChannel();
    QVERIFY(failing.waitForFinished(20000));
    QCOMPARE(failing.readAllStandardOutput().trimmed().toInt(), static_cast<int>(ResultFileStatus::Unwritable));
    const LoadedResult loaded = loadResultFile(path_);
    QCOMPARE(loaded.status, ResultFileStatus::Done);
    QVERIFY(loaded.record == other);
    QCOMPARE(QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{resultFileName()});
}

QTEST_GUILESS_MAIN(ResultFileFaultsTest)
#include "tst_resultfilefaults.moc"
