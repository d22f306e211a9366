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
