// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "resultfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace quimbel::scoreboard;

namespace {

// Checks saving and loading of the result file against real files in a temporary folder: which
// status comes back, which bytes are on disk afterwards, and whether a descriptor stays open.
// Before each test, init() clears the one path they all share; a test then puts a file, folder or
// link there, or nothing, and calls the save or load function. The small helpers go around the
// code under test: they read and write raw bytes, so an error made alike in saving and loading
// cannot cancel itself out.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Returns void because the check macros leave a function with a plain return. A failure here marks
// the test as failed, but the calling test still runs on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// How many descriptors of this process point at `path`: a file left open shows here.
int openDescriptorsOf(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // The entries are links named after the descriptor numbers. QDir::System is needed to list
    // those that lead to devices, as the /dev/full test requires.
    for (const QFileInfo& entry : descriptors.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (entry.symLinkTarget() == target)
            ++count;
    }
    return count;
}

// The three counts differ from each other, so swapped rows or columns change the bytes, and the -1
// shows that a negative count survives the round trip.
ResultRecord sampleRecord()
{
    ResultRecord record;
    record.counts[0][0] = 2;
    record.counts[1][2] = 1;
    record.counts[0][2] = -1;
    record.total = 1;
    recordGradeText(record, QStringLiteral("befriedigend"));
    return record;
}

} // namespace

class ResultFileTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void saveCreatesMissingFile();
    void saveKeepsBytesAfterTheRecordAndTheFile();
    void saveCompletesAShortFile();
    void loadReturnsWhatWasSaved();
    void loadOfMissingFileCreatesNothing();
    void damagedFileIsReportedAndLeftAlone_data();
    void damagedFileIsReportedAndLeftAlone();
    void folderOfThatNameIsNeitherReadNorWritten();
    void linkToADeviceIsRefused();
    void danglingLinkIntoMissingFolderIsNotWritable();
    void problemTexts_data();
    void problemTexts();

private:
    // One test object serves all tests, so this folder lasts for the whole run and is deleted with
    // the object.
    QTemporaryDir directory_;
    QString path_;
};

void ResultFileTest::init()
{
    QVERIFY(directory_.isValid());
    path_ = directory_.filePath(resultFileName());
    // Removes a file or a link, never the link's target, but fails on a folder; the next line
    // handles that case. In this order no link is left for the recursive removal to follow.
    QFile::remove(path_);
    QDir(path_).removeRecursively();
}

void ResultFileTest::saveCreatesMissingFile()
{
    QCOMPARE(saveResultFile(path_, sampleRecord()), ResultFileStatus::Done);
    QCOMPARE(readAll(path_), encodeResultRecord(sampleRecord()));
    QCOMPARE(openDescriptorsOf(path_), 0);
}

void ResultFileTest::saveKeepsBytesAfterTheRecordAndTheFile()
{
    const QByteArray tail("bytes after the record stay where they are");
    // 58 bytes is the length of a record, so the tail begins right behind it.
    writeAll(path_, QByteArray(58, 'x') + tail);
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path_).constData(), &before), 0);

    // Repeated saves would show a record that is appended or a file that grows.
    for (int save = 0; save < 3; ++save)
        QCOMPARE(saveResultFile(path_, sampleRecord()), ResultFileStatus::Done);

    QCOMPARE(readAll(path_), encodeResultRecord(sampleRecord()) + tail);
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(path_).constData(), &after), 0);
    // Writing a new file and renaming it over the old one would pass the byte comparison, but it
    // would change the inode number.
    QCOMPARE(after.st_ino, before.st_ino); // the same file, not a new one
    QCOMPARE(openDescriptorsOf(path_), 0);
}

void ResultFileTest::saveCompletesAShortFile()
{
    // Loading reports a file this short as damaged, but saving overwrites the 5 bytes and extends
    // the file to a full record.
    writeAll(path_, QByteArray("short"));
    QCOMPARE(saveResultFile(path_, sampleRecord()), ResultFileStatus::Done);
    QCOMPARE(readAll(path_), encodeResultRecord(sampleRecord()));
}

void ResultFileTest::loadReturnsWhatWasSaved()
{
    QCOMPARE(saveResultFile(path_, sampleRecord()), ResultFileStatus::Done);
    const QByteArray saved = readAll(path_);
    // The second load shows that the first one changed nothing and left nothing behind that gets
    // in its way.
    for (int load = 0; load < 2; ++load) {
        const LoadedResult loaded = loadResultFile(path_);
        QCOMPARE(loaded.status, ResultFileStatus::Done);
        QVERIFY(loaded.record == sampleRecord());
    }
    QCOMPARE(readAll(path_), saved);
    QCOMPARE(openDescriptorsOf(path_), 0);
}

void ResultFileTest::loadOfMissingFileCreatesNothing()
{
    QCOMPARE(loadResultFile(path_).status, ResultFileStatus::Missing);
    // Opening with a flag that creates files would leave an empty file here, and the next load
    // would report Damaged instead of Missing.
    QVERIFY(!QFileInfo::exists(path_));
}

void ResultFileTest::damagedFileIsReportedAndLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addRow("empty") << QByteArray();
    // One byte less than a record.
    QTest::addRow("57 bytes") << QByteArray(57, '\0');
    QByteArray tooLong(58, '\0');
    tooLong[42] = 16;
    QTest::addRow("text length 16") << tooLong;
    // Extra bytes behind a record are allowed, so they must not hide the bad length inside it.
    QTest::addRow("text length 16 and more bytes") << tooLong + QByteArray("more");
}

void ResultFileTest::damagedFileIsReportedAndLeftAlone()
{
    QFETCH(QByteArray, content);
    writeAll(path_, content);
    QCOMPARE(loadResultFile(path_).status, ResultFileStatus::Damaged);
    QCOMPARE(readAll(path_), content);
    QCOMPARE(QFileInfo(path_).size(), content.size());
    QCOMPARE(openDescriptorsOf(path_), 0);
}

void ResultFileTest::folderOfThatNameIsNeitherReadNorWritten()
{
    QVERIFY(QDir().mkpath(path_));
    // Linux lets a folder be opened for reading and fails only at the read, so a successful open
    // alone does not prove there is a file.
    QCOMPARE(loadResultFile(path_).status, ResultFileStatus::Unreadable);
    QCOMPARE(saveResultFile(path_, sampleRecord()), ResultFileStatus::Unwritable);
    QVERIFY(QFileInfo(path_).isDir());
}

void ResultFileTest::linkToADeviceIsRefused()
{
    // A device takes no record, not even one that would fail on it like this one; the save
    // says so before any write, and leaves no descriptor open. (A write that fails on a
    // plain file is tried by tst_resultfilefaults, in a probe that may write no byte.)
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full on this system");
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), path_));
    QCOMPARE(saveResultFile(path_, sampleRecord()), ResultFileStatus::Unwritable);
    // The descriptor would point at the device itself, not at the link, so the device's path is
    // the one to count.
    QCOMPARE(openDescriptorsOf(QStringLiteral("/dev/full")), 0);
}

void ResultFileTest::danglingLinkIntoMissingFolderIsNotWritable()
{
    // The folder "gone" is never made, so creating the file through the link has to fail.
    const QString target = directory_.filePath(QStringLiteral("gone/Ergebnis.dat"));
    QVERIFY(QFile::link(target, path_));
    QCOMPARE(saveResultFile(path_, sampleRecord()), ResultFileStatus::Unwritable);
    // The system reports "no such file" here just as for an empty path, yet the link exists, so
    // the expected status is Unreadable and not Missing.
    QCOMPARE(loadResultFile(path_).status, ResultFileStatus::Unreadable);
    QVERIFY(!QFileInfo::exists(target));
}

void ResultFileTest::problemTexts_data()
{
    QTest::addColumn<ResultFileStatus>("status");
    QTest::addColumn<QString>("part");
    QTest::addRow("missing") << ResultFileStatus::Missing << QStringLiteral("Es wurde noch kein Ergebnis gespeichert.");
    QTest::addRow("damaged") << ResultFileStatus::Damaged << QStringLiteral("„Ergebnis.dat“ ist beschädigt");
    QTest::addRow("unreadable") << ResultFileStatus::Unreadable << QStringLiteral("„Ergebnis.dat“ lässt sich nicht lesen");
    QTest::addRow("unwritable") << ResultFileStatus::Unwritable
                                << QStringLiteral("Das Ergebnis konnte nicht gespeichert werden");
}

void ResultFileTest::problemTexts()
{
    QFETCH(ResultFileStatus, status);
    QFETCH(QString, part);
    // Only a part of the text is compared, so the rest of the message may change freely; on
    // failure the whole text is printed.
    QVERIFY2(resultFileProblemText(status, resultFileName()).contains(part),
             qPrintable(resultFileProblemText(status, resultFileName())));
    QVERIFY(resultFileProblemText(ResultFileStatus::Done, resultFileName()).isEmpty());
}

QTEST_GUILESS_MAIN(ResultFileTest)
#include "tst_resultfile.moc"
