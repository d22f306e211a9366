// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedtick.h"

namespace quimbel::test {

FixedTick::FixedTick(quint32 tick) : tick_(tick)
{
    previous_ = setTickSource([this] { return tick_; });
}

FixedTick::~FixedTick()
{
    setTickSource(previous_);
}

} // namespace quimbel::test
