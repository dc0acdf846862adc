/*
 * Exercises the check of a chain of exception frames on a simulated stack, where each frame is two
 * 32-bit words: the address of the next frame, and its handler four bytes above. The walk starts
 * at the head and must arrive at the guard's own frame. The result separates a chain that fails to
 * get there, broken, from a guard's frame whose own words have changed, overwritten.
 */
#include "host/plugin/frame_chain.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A stack of 0x1000 bytes from 0x10000, the guard's frame at 0x10800.
constexpr std::uint32_t kLow = 0x10000, kHigh = 0x11000, kFrame = 0x10800;
// The two words the guard's frame must still hold.
constexpr std::uint32_t kNext = 0x10900, kHandler = 0x401000;

struct FakeStack {
    std::map<std::uint32_t, std::uint32_t> words;
};

// An address that was not set reads as 0; the map arrives through the untyped context pointer.
std::uint32_t Read(std::uint32_t address, void* context)
{
    auto& words = static_cast<FakeStack*>(context)->words;
    auto found = words.find(address);
    return found != words.end() ? found->second : 0;
}

// Handlers lie in code from 0x400000 on.
bool HandlerOk(std::uint32_t handler, void*) { return handler >= 0x400000 && handler < 0x500000; }

ChainState Check(FakeStack& stack, std::uint32_t head)
{
    return CheckFrameChain(head, kFrame, kNext, kHandler, {kLow, kHigh, Read, HandlerOk, &stack});
}

struct ChainCase {
    const char* what;
    std::uint32_t head;
    std::map<std::uint32_t, std::uint32_t> extra;  // words besides the guard's own
    ChainState expected;
};

TEST(FrameChain, ReachesTheGuardsFrameOnlyThroughRecordsOnTheStackInOrder)
{
    // Frames must lie inside the stack, on a multiple of four, and each next one at a higher
    // address. That order is what ends the loop row: 0x10400 leads to 0x10500, which leads back
    // down. The row at 0x10A00 fails because it starts above the guard's frame at 0x10800.
    const ChainCase cases[] = {
        {"the guard's frame at the head", kFrame, {}, ChainState::intact},
        {"a plug-in's frame below it", 0x10400, {{0x10400, kFrame}, {0x10404, 0x402000}}, ChainState::intact},
        {"the end of the chain", 0xFFFFFFFFu, {}, ChainState::broken},
        {"null", 0, {}, ChainState::broken},
        {"off the stack", 0x20000, {{0x20000, kFrame}, {0x20004, 0x402000}}, ChainState::broken},
        {"misaligned", 0x10402, {{0x10402, kFrame}, {0x10406, 0x402000}}, ChainState::broken},
        {"a junk handler", 0x10400, {{0x10400, kFrame}, {0x10404, 0x41414141}}, ChainState::broken},
        {"a loop", 0x10400, {{0x10400, 0x10500}, {0x10404, 0x402000}, {0x10500, 0x10400}, {0x10504, 0x402000}},
         ChainState::broken},
        {"a frame above the guard's", 0x10A00, {{0x10A00, kFrame}, {0x10A04, 0x402000}}, ChainState::broken},
    };
    for (const ChainCase& test : cases) {
        FakeStack stack{test.extra};
        // The guard's words are right in each row, so a broken result comes from the path to the
        // frame alone.
        stack.words[kFrame] = kNext;
        stack.words[kFrame + 4] = kHandler;
        EXPECT_EQ(Check(stack, test.head), test.expected) << test.what;
    }
}

TEST(FrameChain, AGuardsFrameWithOtherWordsIsOverwritten)
{
    FakeStack stack;
    stack.words[kFrame] = 0x41414141;
    stack.words[kFrame + 4] = 0x41414141;
    EXPECT_EQ(Check(stack, kFrame), ChainState::overwritten);
    // With the next word restored only the handler differs, which shows that one wrong word is
    // enough.
    stack.words[kFrame] = kNext;
    EXPECT_EQ(Check(stack, kFrame), ChainState::overwritten) << "the handler's word alone";
}

}  // namespace
