// Cost of the text engine on a full buffer: the two edit primitives against a
// plain block move of the same size, and the linear scans at their worst.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "buffer/Buffer.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "platform/MemoryPlatform.h"
#include "shell/State.h"

namespace {

constexpr uint32_t AlmostFull = SmallTextLength - 1;  // 65,533 bytes with the final 26

// The in-memory platform and the start-up state, once per benchmark.
MemoryPlatform& Machine() {
    static MemoryPlatform platform;
    InstallPlatform(&platform);
    ResetState();
    return platform;
}

// The current text becomes `body` followed by the final 26.
void LoadText(const std::string& body) {
    VaviWindow& w = Cur();
    std::memcpy(w.text + 1, body.data(), body.size());
    w.length = static_cast<uint32_t>(body.size() + 1);
    w.text[w.length] = EndOfTextByte;
    w.text[w.length + 1] = 0;
}

std::string Filler(size_t bytes) {
    static const char line[] = "The quick brown fox, jumps over the lazy dog.\r\n";
    std::string s;
    while (s.size() < bytes) s += line;
    s.resize(bytes);
    return s;
}

// Baseline: one overlapping move of a whole buffer by one byte, as an edit at
// offset 1 of a full text does.
void BM_MemmoveBaseline(benchmark::State& state) {
    static uint8_t buffer[TextBufferBytes + 1];
    std::memset(buffer, 'x', sizeof buffer);
    for (auto _ : state) {
        std::memmove(buffer + 2, buffer + 1, MaxTextLength());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * MaxTextLength());
}
BENCHMARK(BM_MemmoveBaseline);

// OpenGap of one byte at offset 1 of a 65,533-byte text. The length is put
// back by hand after each call (constant time) so every call moves the same tail.
void BM_OpenGapAtStart(benchmark::State& state) {
    Machine();
    LoadText(Filler(AlmostFull - 1));
    VaviWindow& w = Cur();
    for (auto _ : state) {
        bool ok = OpenGap(1, 1);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
        --w.length;
        w.text[w.length] = EndOfTextByte;
        w.text[w.length + 1] = 0;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * AlmostFull);
}
BENCHMARK(BM_OpenGapAtStart);

// DeleteBytes of one byte at offset 1 of a 65,533-byte text, the length
// restored by hand after each call.
void BM_DeleteBytesAtStart(benchmark::State& state) {
    Machine();
    LoadText(Filler(AlmostFull - 1));
    VaviWindow& w = Cur();
    for (auto _ : state) {
        DeleteBytes(1, 1);
        benchmark::ClobberMemory();
        ++w.length;
        w.text[w.length] = EndOfTextByte;
        w.text[w.length + 1] = 0;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (AlmostFull - 1));
}
BENCHMARK(BM_DeleteBytesAtStart);

// Times SearchForward of `needle` from the start of the loaded text of
// `bodySize` bytes, which holds it once, at its very end.
void TimeSearchToTheEnd(benchmark::State& state, const std::string& needle, size_t bodySize) {
    const auto expected = static_cast<uint32_t>(bodySize - needle.size() + 1);
    for (auto _ : state) {
        TextPos pos{1, 1, 1};
        SearchForward(needle, pos, Cur().length - 1u);
        if (!Search.FoundFlag || pos.offset != expected) state.SkipWithError("needle not found");
        benchmark::DoNotOptimize(pos);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bodySize));
}

// A 255-byte string over a full buffer of near misses: every byte starts a
// candidate that fails only at its last byte or at the end of a run, and the
// one true occurrence ends the text.
void BM_SearchForward255NearMisses(benchmark::State& state) {
    Machine();
    const std::string needle = std::string(254, 'a') + "b";
    const std::string nearMiss = std::string(254, 'a') + "c";
    std::string body;
    while (body.size() + nearMiss.size() + needle.size() <= AlmostFull - 1u) body += nearMiss;
    body += needle;
    LoadText(body);
    Search.IgnoreCaseFlag = state.range(0) != 0;
    TimeSearchToTheEnd(state, needle, body.size());
}
BENCHMARK(BM_SearchForward255NearMisses)->Arg(0)->Arg(1)->ArgName("ignoreCase");

// A plain string over a full buffer of prose lines (CR LF ends, the words
// of the shared benchmarks' texts), found only at the very end: the scan of
// a find of a line's first word, exact case and ignoring case. Every "L" and
// "l" of the text is a candidate under option I.
void BM_SearchForwardPlain(benchmark::State& state) {
    Machine();
    static const char* const words[] = {"amber", "lorem", "ipsum", "delta", "river", "stone",
                                        "light", "cloud", "maple", "ember", "solid", "quiet"};
    std::string body;
    for (unsigned i = 0; body.size() < AlmostFull - 100u; ++i) {
        std::string line = "L" + std::to_string(10000 + i);
        for (unsigned k = 0; line.size() < 40 + i % 30; ++k)
            line += std::string(" ") + words[(i * 7 + k * 5) % 12];
        body += line + "\r\n";
    }
    const std::string needle = "Lend";
    body += needle;
    LoadText(body);
    Search.IgnoreCaseFlag = state.range(0) != 0;
    TimeSearchToTheEnd(state, needle, body.size());
}
BENCHMARK(BM_SearchForwardPlain)->Arg(0)->Arg(1)->ArgName("ignoreCase");

// A bracket at offset 1 whose match is the last byte of a full buffer, with
// nested groups and line ends in between.
void BM_MatchForwardFullBuffer(benchmark::State& state) {
    Machine();
    static const char group[] = "a(b[c]d)e, (f (g) h)\r\n";
    std::string inner;
    while (inner.size() + sizeof group - 1 <= AlmostFull - 3u) inner += group;
    inner.resize(AlmostFull - 3u, ' ');
    LoadText("(" + inner + ")");
    for (auto _ : state) {
        TextPos pos{1, 1, 1};
        MatchForward('(', ')', pos);
        if (!Search.FoundFlag || pos.offset != AlmostFull - 1) state.SkipWithError("no match");
        benchmark::DoNotOptimize(pos);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * AlmostFull);
}
BENCHMARK(BM_MatchForwardFullBuffer);

}  // namespace

BENCHMARK_MAIN();
