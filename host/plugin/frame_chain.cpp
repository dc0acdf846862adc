#include "host/plugin/frame_chain.h"

namespace {

constexpr std::uint32_t kChainEnd = 0xFFFFFFFFu;

bool OnStack(std::uint32_t at, const ChainView& view)
{
    return at >= view.stackLow && at <= view.stackHigh - 8 && (at & 3u) == 0;
}

}  // namespace

ChainState CheckFrameChain(std::uint32_t head, std::uint32_t frame, std::uint32_t next, std::uint32_t handler,
                           const ChainView& view)
{
    // Each record lies above the one before it, as the dispatcher expects: a
    // loop ends as broken, and the walk ends within the stack's size.
    std::uint32_t below = 0;
    for (std::uint32_t at = head; at != frame; at = view.read(at, view.context)) {
        if (at == kChainEnd || !OnStack(at, view) || at <= below || at > frame
            || !view.handlerOk(view.read(at + 4, view.context), view.context))
            return ChainState::broken;
        below = at;
    }
    if (view.read(frame, view.context) != next || view.read(frame + 4, view.context) != handler)
        return ChainState::overwritten;
    return ChainState::intact;
}
