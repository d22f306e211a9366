// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "generator.h"

#include <QtGlobal>

namespace quimbel::test {

// Makes every seeding read the same tick count for the lifetime of the object, so the
// draws after a seeding are known.
class FixedTick {
public:
    explicit FixedTick(quint32 tick);
    ~FixedTick();
    FixedTick(const FixedTick&) = delete;
    FixedTick& operator=(const FixedTick&) = delete;
    void set(quint32 tick) { tick_ = tick; }

private:
    quint32 tick_;
    TickSource previous_;
};

// What the real draw functions in `draws` give right after the shared generator is seeded with
// `seed`. The generator is seeded with `seed` again afterwards, so the next draws of a window
// give the same.
template <typename Draws>
auto drawnAfterSeeding(quint32 seed, Draws draws)
{
    seedSharedGeneratorWith(seed);
    auto drawn = draws();
    seedSharedGeneratorWith(seed);
    return drawn;
}

} // namespace quimbel::test
