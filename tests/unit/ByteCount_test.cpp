// Counting and finding a byte value sixty-four bytes a step: every length
// around a step and a block of steps (whose lane counts are summed), the byte
// at every place of a step, a text of nothing else (a lane's count at its
// limit), and the k-th byte of each count against a plain walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buffer/ByteCount.h"

namespace {

// A walk byte by byte: the k-th b's offset, or n.
size_t NthByByte(const std::vector<uint8_t>& bytes, uint8_t b, size_t k) {
    size_t found = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == b && ++found == k) return i;
    return bytes.size();
}

TEST(ByteCount, CountsAndFindsAtEveryLengthAndPlace) {
    const uint8_t Cr = 13;
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    for (const size_t n : {0, 1, 15, 63, 64, 65, 127, 4031, 4032, 4033, 8064, 8065, 12101}) {
        // A CR every 37th byte (so that it falls on each place of a step in
        // turn) among bytes that differ from it by one bit.
        std::vector<uint8_t> bytes(n);
        for (size_t i = 0; i < n; ++i)
            bytes[i] = i % 37 == 36 ? Cr : static_cast<uint8_t>(Cr ^ (1u << (i % 8)));
        cases.push_back({"every 37th of " + std::to_string(n), bytes});
        cases.push_back({"nothing else, " + std::to_string(n), std::vector<uint8_t>(n, Cr)});
        std::vector<uint8_t> last(n, 'x');
        if (n > 0) last[n - 1] = Cr;
        cases.push_back({"only the last of " + std::to_string(n), last});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto want = static_cast<size_t>(std::count(c.bytes.begin(), c.bytes.end(), Cr));
        EXPECT_EQ(CountByte(c.bytes.data(), c.bytes.size(), Cr), want);
        std::vector<size_t> ks;
        for (size_t k = 1; k <= want + 1; k += k < 80 ? 1 : 97) ks.push_back(k);
        ks.push_back(want);  // the last, and one past it
        ks.push_back(want + 1);
        for (const size_t k : ks) {
            if (k == 0) continue;
            SCOPED_TRACE("k = " + std::to_string(k));
            size_t found = 0;
            const size_t at = FindNthByte(c.bytes.data(), c.bytes.size(), Cr, k, found);
            EXPECT_EQ(at, NthByByte(c.bytes, Cr, k));
            EXPECT_EQ(found, k <= want ? k - 1 : want);
        }
    }
}

}  // namespace
