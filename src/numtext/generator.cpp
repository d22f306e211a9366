// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "generator.h"

#include <chrono>
#include <random>
#include <utility>

namespace quimbel {
namespace {

// Holds one Mersenne Twister for the whole process and draws bounded integers from it. Seeding
// only stores the seed and raises a flag; the next draw rebuilds the engine and lowers the flag.
// Without any seeding, the first draw therefore starts from seed 0.
struct SharedGenerator {
    std::mt19937 engine;
    quint32 seed = 0;
    bool rebuildPending = true;
    TickSource tickSource;
};

SharedGenerator& shared()
{
    static SharedGenerator generator;
    return generator;
}

} // namespace

quint32 systemTickCount()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
    return static_cast<quint32>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

TickSource setTickSource(TickSource source)
{
    return std::exchange(shared().tickSource, std::move(source));
}

void seedSharedGeneratorWith(quint32 seed)
{
    shared().seed = seed;
    shared().rebuildPending = true;
}

void seedSharedGenerator()
{
    const TickSource& source = shared().tickSource;
    seedSharedGeneratorWith(source ? source() : systemTickCount());
}

qint32 randomBelow(qint32 n)
{
    SharedGenerator& generator = shared();
    if (generator.rebuildPending) {
        generator.engine.seed(generator.seed);
        generator.rebuildPending = false;
    }
    // Widened to 64 bits so that the product fits: u = 3000000000 and n = 10 give 30000000000,
    // whose upper half is 6.
    const qint64 output = static_cast<quint32>(generator.engine());
    // The upper half of the 64-bit product: floor(u * n / 2^32).
    return static_cast<qint32>((output * static_cast<qint64>(n)) >> 32);
}

} // namespace quimbel
