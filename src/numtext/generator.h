// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <functional>

// The one pseudo-random generator of the program (MT19937), shared by every window.
namespace quimbel {

// Milliseconds since the system started, as a 32-bit value. Replaceable so that tests
// can make a seeding give a known sequence.
using TickSource = std::function<quint32()>;

quint32 systemTickCount();
// Installs a tick source and returns the previous one; an empty function restores the
// system clock.
TickSource setTickSource(TickSource source);

// Takes the current tick count as seed; the state is rebuilt from it at the next draw,
// so two seedings within one tick repeat the same sequence.
void seedSharedGenerator();
// Seeds with a given value, the same way (rebuilt at the next draw).
void seedSharedGeneratorWith(quint32 seed);

// floor(u * n / 2^32) for the next 32-bit output u: uniform on 0 .. n-1 for n >= 1.
qint32 randomBelow(qint32 n);

} // namespace quimbel
