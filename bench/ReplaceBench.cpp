// A replace-all without query (Alt+R after Shift+F4 with option N) of a
// common word over a 64,000-byte text, through the dispatcher as the key
// runs it (the undo history takes the change), with a plain string and with
// regular expressions. The text is put back between runs, outside the timing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "buffer/Buffer.h"
#include "buffer/Search.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "platform/KeyCodes.h"
#include "platform/MemoryPlatform.h"
#include "setup/Options.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

namespace {

constexpr size_t TextBytes = 64000;

// Lines of 50-66 characters from a list of 40 words, CR LF line ends.
std::string WordText() {
    static const char* const words[] = {
        "amber",  "basin",   "cedar",  "delta",  "ember",  "fable",  "gable",  "harbor",
        "island", "jasper",  "kettle", "meadow", "nectar", "orbit",  "pebble", "quarry",
        "ribbon", "saddle",  "timber", "umber",  "velvet", "willow", "yonder", "zephyr",
        "anchor", "bramble", "candle", "dapple", "fennel", "garnet", "hollow", "indigo",
        "kernel", "linen",   "marble", "nutmeg", "oyster", "pepper", "quiver", "russet"};
    std::string s;
    unsigned seed = 1;
    while (s.size() < TextBytes) {
        std::string line;
        const size_t target = 50 + seed % 17;
        while (line.size() < target) {
            seed = seed * 1103515245u + 12345u;
            line += (line.empty() ? "" : " ") + std::string(words[(seed >> 16) % 40]);
        }
        s += line + "\r\n";
    }
    s.resize(TextBytes - 2);
    return s + "\r\n";
}

void PutText(const std::string& body) {
    VaviWindow& w = Cur();
    Flat(w);  // the replace-all left the store's gap after its last replacement
    std::memcpy(w.text + 1, body.data(), body.size());
    w.length = static_cast<uint32_t>(body.size() + 1);
    w.text[w.length] = EndOfTextByte;
    w.cursor = TextPos{.offset = 1, .line = 1, .column = 1};
    w.mark = 0;
}

// Argument: 0 the plain string, 1 the same word as a regular expression,
// 2 the word between \b anchors.
void BM_ReplaceAllCommonWord(benchmark::State& state) {
    static MemoryPlatform platform;
    InstallPlatform(&platform);
    ResetState();
    const std::string body = WordText();
    const int kind = static_cast<int>(state.range(0));
    if (kind > 0) {
        constexpr OptionChoice RegexOn = Opt("regex", "on");
        Options.value[RegexOn.option] = RegexOn.value;
    }
    Search.FindString = kind == 2 ? "\\bmeadow\\b" : "meadow";
    Search.ReplaceString = "field";
    Search.SearchOptions = "N";
    Search.NoQueryFlag = true;
    Search.LastSearchMode = 2;
    size_t replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetHistory(Windows.currentWindow);
        PutText(body);
        state.ResumeTiming();
        KeyCode key = KeyAltR;
        Dispatch(key);
        replaced += body.size() - (Cur().length - 1u);
    }
    state.counters["bytes_fewer"] =
        benchmark::Counter(static_cast<double>(replaced), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReplaceAllCommonWord)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
