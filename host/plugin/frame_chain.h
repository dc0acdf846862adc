// Whether a thread's exception-frame chain, from its head, still reaches a
// guard's frame as the guard left it. Portable: the caller reads the words
// and judges the handlers.
#pragma once
#include <cstdint>

enum class ChainState {
    intact,       // reached, with the guard's words in place
    broken,       // a frame off the stack, misaligned, looping or with no handler, or the end before the frame
    overwritten,  // the guard's frame itself holds other words
};

struct ChainView {
    std::uint32_t stackLow;   // lowest address of the thread's stack
    std::uint32_t stackHigh;  // one past its highest
    std::uint32_t (*read)(std::uint32_t address, void* context);
    bool (*handlerOk)(std::uint32_t handler, void* context);
    void* context;
};

// frame: where the guard's record lies; next and handler: its two words.
ChainState CheckFrameChain(std::uint32_t head, std::uint32_t frame, std::uint32_t next, std::uint32_t handler,
                           const ChainView& view);
