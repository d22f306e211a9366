// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// A second trainer process for the result-file tests: it loads or saves the way the
// scoreboard does, so a test can run it as another user, in another mount namespace,
// next to another probe, or kill it in the middle of a save.
//
//   resultfile_probe load PATH          prints the status number, then the record in hex
//   resultfile_probe save PATH A|B      saves one record, prints the status number
//   resultfile_probe loop PATH N        saves A, B, A, ... N times (0: until killed)
//   resultfile_probe nospace PATH A|B   saves with no byte allowed into any file (as on a
//                                       full quota), prints the status number
//   resultfile_probe failing PATH N US  saves A N times (0: until killed) with no byte allowed,
//                                       US microseconds apart, prints how often it failed
//   resultfile_probe firsts PATH N      N times: removes the file, saves B, loads it back;
//                                       prints the first round that failed, or "ok"
//   resultfile_probe held PATH unnamed|named
//                                       saves A with no byte allowed, a missing file made
//                                       without a name first or under its name at once; after
//                                       the failed write prints "holding" and waits for a line
//                                       on its input, then prints the status number
#include "proberecords.h"
#include "resultfile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using namespace quimbel::scoreboard;

namespace {

// Every write into a file fails from now on (EFBIG), while files can still be made.
void allowNoBytes()
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "load") == 0) {
        const LoadedResult loaded = loadResultFile(path);
        std::printf("%d\n%s\n", static_cast<int>(loaded.status),
                    loaded.status == ResultFileStatus::Done ? encodeResultRecord(loaded.record).toHex().constData() : "");
        return 0;
    }
    if (std::strcmp(argv[1], "nospace") == 0 && argc == 4) {
        allowNoBytes();
        std::printf("%d\n", static_cast<int>(saveResultFile(path, quimbel::test::probeRecord(argv[3][0]))));
        return 0;
    }
    if (std::strcmp(argv[1], "failing") == 0 && argc == 5) {
        allowNoBytes();
        const long rounds = std::strtol(argv[3], nullptr, 10);
        const auto pause = static_cast<useconds_t>(std::strtol(argv[4], nullptr, 10));
        long failed = 0;
        for (long round = 0; rounds == 0 || round < rounds; ++round) {
            failed += saveResultFile(path, quimbel::test::probeRecord('A')) != ResultFileStatus::Done ? 1 : 0;
            ::usleep(pause);
        }
        std::printf("%ld\n", failed);
        return 0;
    }
    if (std::strcmp(argv[1], "held") == 0 && argc == 4) {
        allowNoBytes();
        SaveSeams seams;
        seams.unnamedNewFile = std::strcmp(argv[3], "unnamed") == 0;
        seams.afterFailedWrite = [] {
            std::printf("holding\n");
            std::fflush(stdout);
            char line[8];
            if (!std::fgets(line, sizeof line, stdin))
                std::exit(3);
        };
        std::printf("%d\n", static_cast<int>(saveResultFile(path, quimbel::test::probeRecord('A'), seams)));
        return 0;
    }
    if (std::strcmp(argv[1], "firsts") == 0 && argc == 4) {
        const long rounds = std::strtol(argv[3], nullptr, 10);
        const QByteArray name = QFile::encodeName(path);
        const ResultRecord mine = quimbel::test::probeRecord('B');
        for (long round = 0; round < rounds; ++round) {
            ::unlink(name.constData());
            const ResultFileStatus saved = saveResultFile(path, mine);
            const LoadedResult loaded = loadResultFile(path);
            if (saved != ResultFileStatus::Done || loaded.status != ResultFileStatus::Done || !(loaded.record == mine)) {
                std::printf("round %ld: saved %d, loaded %d\n", round, static_cast<int>(saved),
                            static_cast<int>(loaded.status));
                return 0;
            }
        }
        std::printf("ok\n");
        return 0;
    }
    if (std::strcmp(argv[1], "save") == 0 && argc == 4) {
        std::printf("%d\n", static_cast<int>(saveResultFile(path, quimbel::test::probeRecord(argv[3][0]))));
        return 0;
    }
    if (std::strcmp(argv[1], "loop") == 0 && argc == 4) {
        const long rounds = std::strtol(argv[3], nullptr, 10);
        std::printf("ready\n");
        std::fflush(stdout);
        for (long round = 0; rounds == 0 || round < rounds; ++round) {
            if (saveResultFile(path, quimbel::test::probeRecord(round % 2 == 0 ? 'A' : 'B')) != ResultFileStatus::Done)
                return 1;
        }
        return 0;
    }
    return 2;
}
