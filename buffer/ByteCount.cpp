// One byte value counted or found sixteen lanes at a time, four vectors a step
// (the compiler's vector type: SSE2 on x86-64, NEON on ARM; a comparison gives
// -1 in each lane where it holds, so subtracting it counts).
#include "buffer/ByteCount.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using Lanes = int8_t __attribute__((vector_size(16)));
using Counts = uint8_t __attribute__((vector_size(16)));  // counts per lane, which wrap as unsigned
constexpr size_t Step = 4 * sizeof(Lanes);
// A lane counts at most four a step: 63 steps keep it below 256.
constexpr size_t StepsPerSum = 63;

// The bytes b in the whole steps of bytes[0..steps * Step).
size_t CountSteps(const uint8_t* bytes, size_t steps, uint8_t value) {
    const Lanes want = Lanes{} + static_cast<int8_t>(value);
    size_t total = 0;
    for (size_t s = 0; s < steps;) {
        Counts count{};
        for (const size_t stop = std::min(steps, s + StepsPerSum); s < stop; ++s) {
            // Four loads of one vector each (a copy of all four at once is a
            // string move at -Os).
            const uint8_t* at = bytes + s * Step;
            Lanes a, b, c, d;
            std::memcpy(&a, at, sizeof a);
            std::memcpy(&b, at + 16, sizeof b);
            std::memcpy(&c, at + 32, sizeof c);
            std::memcpy(&d, at + 48, sizeof d);
            count -= std::bit_cast<Counts>((a == want) + (b == want) + (c == want) + (d == want));
        }
        uint8_t lanes[sizeof(Lanes)];
        std::memcpy(lanes, &count, sizeof lanes);
        for (const uint8_t k : lanes) total += k;
    }
    return total;
}

}  // namespace

size_t CountByte(const uint8_t* bytes, size_t n, uint8_t b) {
    const size_t steps = n / Step;
    size_t total = CountSteps(bytes, steps, b);
    for (size_t i = steps * Step; i < n; ++i) total += bytes[i] == b;
    return total;
}

size_t FindNthByte(const uint8_t* bytes, size_t n, uint8_t b, size_t k, size_t& found) {
    // Whole blocks are counted while the k-th lies beyond them; the block that
    // holds it is searched byte by byte.
    constexpr size_t Block = StepsPerSum * Step;
    size_t at = 0;
    found = 0;
    while (k > found && n - at >= Block) {
        const size_t here = CountSteps(bytes + at, StepsPerSum, b);
        if (found + here >= k) break;
        found += here;
        at += Block;
    }
    for (; at < n; ++at) {
        if (bytes[at] != b) continue;
        if (++found == k) {
            found = k - 1;
            return at;
        }
    }
    return n;
}
