// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// A second trainer process for the history tests: it adds an entry the way the recorder
// does, so a test can run it where the disk is full, where it may write no byte, without
// Qt's SQLite driver, or cut it off right after the entry was reported.
//
//   history_probe add FOLDER           adds one entry, prints the status number
//   history_probe nospace FOLDER       the same, with no byte allowed into any file
//   history_probe nodriver FOLDER      the same, with no Qt plugins to be found
//   history_probe cutoff FOLDER        adds one entry, prints the status, and is killed at
//                                      once, as by a power cut (nothing closed, nothing flushed)
//   history_probe load FOLDER          reads the history, prints "status entries read-only disk-full"
//   history_probe renew STEP FOLDER
//                                      reads the history, which replaces a damaged one; at the
//                                      replacement's STEP (a number of Renewal) it prints
//                                      "step STEP" and stops until a line comes on its input
//                                      (or it is killed there); then prints "status entries"
//   history_probe series FOLDER FIRST COUNT
//                                      adds COUNT entries one at a time, their totals counted
//                                      up from FIRST, and prints "total status" for each
#include "historystore.h"
#include "historytestdata.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

using namespace quimbel::history;

int main(int argc, char** argv)
{
    // Qt SQL from Qt 6.6 on opens no connection without an application object.
    QCoreApplication application(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "series") == 0) {
        HistoryStore store(QString::fromLocal8Bit(argv[2]));
        const int first = std::atoi(argv[3]);
        const int count = std::atoi(argv[4]);
        for (int total = first; total < first + count; ++total) {
            HistoryEntry entry = test::threeDays().front();
            entry.result.total = total;
            std::printf("%d %d\n", total, static_cast<int>(store.add(entry).status));
            std::fflush(stdout);
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "renew") == 0) {
        const int stopAt = std::atoi(argv[2]);
        HistoryStore store(QString::fromLocal8Bit(argv[3]));
        store.setRenewalObserver([stopAt](Renewal step) {
            if (static_cast<int>(step) != stopAt)
                return;
            std::printf("step %d\n", stopAt);
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return;
        });
        const LoadedHistory loaded = store.load();
        std::printf("%d %d\n", static_cast<int>(loaded.outcome.status), static_cast<int>(loaded.entries.size()));
        return 0;
    }
    if (argc != 3)
        return 2;
    if (std::strcmp(argv[1], "load") == 0) {
        const LoadedHistory loaded = HistoryStore(QString::fromLocal8Bit(argv[2])).load();
        std::printf("%d %d %d %d\n", static_cast<int>(loaded.outcome.status), static_cast<int>(loaded.entries.size()),
                    int(loaded.readOnly), int(loaded.diskFull));
        return 0;
    }
    const char* mode = argv[1];
    if (std::strcmp(mode, "nospace") == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
    } else if (std::strcmp(mode, "nodriver") == 0) {
        QCoreApplication::setLibraryPaths({});
    } else if (std::strcmp(mode, "add") != 0 && std::strcmp(mode, "cutoff") != 0) {
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    HistoryEntry entry = test::threeDays().back();
    entry.result.total = 4242;
    HistoryStore store(folder);
    std::printf("%d\n", static_cast<int>(store.add(entry).status));
    std::fflush(stdout);
    if (std::strcmp(mode, "cutoff") == 0)
        std::raise(SIGKILL);
    return 0;
}
