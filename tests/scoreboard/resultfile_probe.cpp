// A second trainer process for the result-file tests: it loads or saves the way the
// scoreboard does, so a test can run it as another user, in another mount namespace,
// next to another probe, or kill it in the middle of a save.
//
//   resultfile_probe load PATH          prints the status number
//   resultfile_probe save PATH A|B      saves one record, prints the status number
//   resultfile_probe loop PATH N        saves A, B, A, ... N times (0: until killed)
#include "proberecords.h"
#include "resultfile.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace quimbel::scoreboard;

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "load") == 0) {
        std::printf("%d\n", static_cast<int>(loadResultFile(path).status));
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
