// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "proberecords.h"
#include "resultfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace quimbel::scoreboard;

// A save cut off anywhere, and saves of two trainers in one folder, leave a whole record:
// the old one or the new one, never parts of both, and the bytes after it untouched.
class ResultFileDurabilityTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void killedSaveLeavesAWholeRecord();
    void twoTrainersNeverMixTheirRecords();

private:
    QString probe() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/resultfile_probe"); }
    // The file is A or B followed by the tail.
    void verifyWholeRecord(const QString& context);

    QTemporaryDir directory_;
    QString path_;
    const QByteArray tail_ = QByteArray("bytes after the record are never touched").repeated(8);
    const QByteArray recordA_ = encodeResultRecord(quimbel::test::probeRecord('A'));
    const QByteArray recordB_ = encodeResultRecord(quimbel::test::probeRecord('B'));
};

void ResultFileDurabilityTest::init()
{
    QVERIFY(directory_.isValid());
    path_ = directory_.filePath(resultFileName());
    QFile file(path_);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(recordA_ + tail_) == recordA_.size() + tail_.size());
}

void ResultFileDurabilityTest::verifyWholeRecord(const QString& context)
{
    QFile file(path_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY2(bytes == recordA_ + tail_ || bytes == recordB_ + tail_,
             qPrintable(context + QStringLiteral(": ") + QString::fromLatin1(bytes.first(resultRecordSize).toHex())));
    const LoadedResult loaded = loadResultFile(path_);
    QCOMPARE(loaded.status, ResultFileStatus::Done);
}

void ResultFileDurabilityTest::killedSaveLeavesAWholeRecord()
{
    // The probe saves A and B in turn as fast as it can; it is killed after a random
    // delay, so the kills fall on every step of a save: open, lock, write, sync, close.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    constexpr int kills = 200;
    int changed = 0;
    QByteArray last = recordA_;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess process;
        process.start(probe(), {QStringLiteral("loop"), path_, QStringLiteral("0")});
        QVERIFY(process.waitForStarted());
        QVERIFY(process.waitForReadyRead(20000)); // "ready": the first save is about to begin
        QThread::usleep(random.bounded(20000u));
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished());
        verifyWholeRecord(QStringLiteral("kill %1 of seed %2").arg(kill).arg(seed));
        QFile file(path_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray now = file.read(resultRecordSize);
        changed += now != last ? 1 : 0;
        last = now;
    }
    qInfo("%d kills, the record changed between %d of them (seed %u)", kills, changed, seed);
    QVERIFY2(changed > 0, "the probe never got to save anything before it was killed");
}

void ResultFileDurabilityTest::twoTrainersNeverMixTheirRecords()
{
    // Two probes save in the same file at once while this process loads it again and again.
    QProcess first;
    QProcess second;
    first.start(probe(), {QStringLiteral("loop"), path_, QStringLiteral("400")});
    second.start(probe(), {QStringLiteral("loop"), path_, QStringLiteral("400")});
    QVERIFY(first.waitForStarted() && second.waitForStarted());
    int loads = 0;
    while (first.state() != QProcess::NotRunning || second.state() != QProcess::NotRunning) {
        verifyWholeRecord(QStringLiteral("load %1").arg(loads++));
        first.waitForFinished(1);
        second.waitForFinished(1);
    }
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    verifyWholeRecord(QStringLiteral("at the end"));
    qInfo("%d loads while two probes saved 400 times each", loads);
}

QTEST_GUILESS_MAIN(ResultFileDurabilityTest)
#include "tst_resultfiledurability.moc"
