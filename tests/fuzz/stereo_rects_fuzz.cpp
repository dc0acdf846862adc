// Stereo rectangle arithmetic and the rectangle stack driven by any sequence
// of calls with any ints: no overflow or stray access, results as a 64-bit
// model wrapped to 32 bits gives them, and the stack behaves as a bounded
// last-in first-out list.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "host/services/stereo_rects.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The platform's int arithmetic: two's complement, wrapping.
int Wrapped(long long value) { return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value))); }

bool Same(const PlainRect& a, const PlainRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Same(const StereoPair& a, const StereoPair& b) { return a.parallax == b.parallax && Same(a.rect, b.rect); }

// About half the draws are small, the rest sit at or near the limits of int, where sums overflow.
// The list is built before the pick, so its last element uses up input even when another value is
// chosen. Once the input has run out, the result is INT_MIN.
int AnyInt(FuzzedDataProvider& input)
{
    if (input.ConsumeBool())
        return input.ConsumeIntegralInRange(-1000, 1000);
    return input.PickValueInArray(
        {INT_MIN, INT_MIN + 1, INT_MIN / 2, -1, 0, 1, INT_MAX / 2, INT_MAX - 1, INT_MAX, input.ConsumeIntegral<int>()});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Both start as zeros, so pushes and pops that come before any CreateStack meet a stack
    // without entries and must be refused.
    StereoPair pair = {};
    RectStack stack = {};
    std::vector<StereoPair> model;
    int modelCapacity = 0;
    bool modelHasStack = false;

    // Each turn uses at least one byte to choose its call, which ends the loop. The pair lives
    // across turns, so moves and flattenings build on earlier results, and pushes store whatever
    // they left.
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 6)) {
        case 0: {
            const int shift = AnyInt(input), left = AnyInt(input), top = AnyInt(input), right = AnyInt(input),
                      bottom = AnyInt(input);
            pair = MakeStereoPair(shift, left, top, right, bottom);
            // The rectangle is moved left by the shift and the parallax is twice the shift: shift
            // 3 with left 10 and right 20 gives parallax 6, left 7 and right 17. The factors 2LL
            // and 1LL keep the model in 64 bits until Wrapped; a shift of INT_MIN gives parallax
            // 0.
            const StereoPair want = {Wrapped(2LL * shift),
                                     {Wrapped(1LL * left - shift), top, Wrapped(1LL * right - shift), bottom}};
            FUZZ_CHECK(Same(pair, want));
            break;
        }
        case 1: {
            const int shift = AnyInt(input), dx = AnyInt(input), dy = AnyInt(input);
            const StereoPair before = pair;
            MoveStereoPair(pair, shift, dx, dy);
            // Continuing from parallax 6 and left 7, shift 1 and dx 5 give parallax 8 and left 11.
            // The vertical edges take dy alone.
            const long long move = 1LL * dx - shift;
            const StereoPair want = {Wrapped(before.parallax + 2LL * shift),
                                     {Wrapped(before.rect.left + move), Wrapped(1LL * before.rect.top + dy),
                                      Wrapped(before.rect.right + move), Wrapped(1LL * before.rect.bottom + dy)}};
            FUZZ_CHECK(Same(pair, want));
            break;
        }
        case 2: {
            const StereoPair before = pair;
            const int half = FlattenStereoPair(pair);
            // The division truncates toward zero, so parallax -7 gives -3. Parallax 6 with left 7
            // goes back to left 10, but a shift of INT_MAX has wrapped to parallax -2, and
            // flattening then does not restore the original edges.
            FUZZ_CHECK(half == before.parallax / 2);
            const StereoPair want = {0,
                                     {Wrapped(1LL * before.rect.left + half), before.rect.top,
                                      Wrapped(1LL * before.rect.right + half), before.rect.bottom}};
            FUZZ_CHECK(Same(pair, want));
            break;
        }
        case 3: {
            const PlainRect right = RightEyeRect(pair);
            // The stored rectangle serves as the left eye's, and the right eye's lies one parallax
            // further: left 7 with parallax 6 gives 13.
            const PlainRect want = {Wrapped(1LL * pair.rect.left + pair.parallax), pair.rect.top,
                                    Wrapped(1LL * pair.rect.right + pair.parallax), pair.rect.bottom};
            FUZZ_CHECK(Same(right, want));
            break;
        }
        case 4: {
            // Capacities the platform could hold; beyond them only memory runs out.
            const int capacity = input.ConsumeIntegralInRange(-3, 300);
            // This can replace a stack that still holds pairs, so the model is emptied either way.
            // Capacity 0 succeeds with non-null entries but no room, while a negative capacity
            // must leave null entries and capacity 0.
            const bool made = CreateStack(stack, capacity);
            FUZZ_CHECK(made == (capacity >= 0));
            modelHasStack = made;
            modelCapacity = made ? capacity : 0;
            model.clear();
            FUZZ_CHECK(stack.top == 0 && stack.capacity == modelCapacity && (stack.entries != nullptr) == made);
            break;
        }
        case 5: {
            const bool withPair = input.ConsumeBool();
            const bool pushed = PushPair(stack, withPair ? &pair : nullptr);
            // Computed from the model, which has not grown yet, so it tells whether there was room
            // before the push. With capacity 2, the third push is refused.
            const bool room = modelHasStack && static_cast<int>(model.size()) < modelCapacity;
            FUZZ_CHECK(pushed == room);
            // The push has already raised top, so the new entry is at top - 1. For a null pair the
            // model copies that entry, and a later pop must return it unchanged.
            if (pushed) {
                // A null pair leaves what the entry held before: zeros or an earlier pair.
                model.push_back(withPair ? pair : stack.entries[stack.top - 1]);
            }
            FUZZ_CHECK(stack.top == static_cast<int>(model.size()));
            break;
        }
        case 6: {
            // The sevens are a marker: a refused pop must leave the caller's pair as it was.
            StereoPair out = {7, {7, 7, 7, 7}};
            const StereoPair untouched = out;
            const bool popped = PopPair(stack, out);
            FUZZ_CHECK(popped == !model.empty());
            if (popped) {
                FUZZ_CHECK(Same(out, model.back()));
                model.pop_back();
            } else {
                FUZZ_CHECK(Same(out, untouched));
            }
            FUZZ_CHECK(stack.top == static_cast<int>(model.size()));
            break;
        }
        }
    }
    // Runs even if no stack was ever made or the last capacity was refused, so it must accept null
    // entries.
    FreeStack(stack);
    FUZZ_CHECK(stack.entries == nullptr && stack.capacity == 0 && stack.top == 0);
    return 0;
}
