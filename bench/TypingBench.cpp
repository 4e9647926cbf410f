// A typed key the whole way through the dispatcher: the command table, the
// typing command, the gap, the wanted-column rule and everything that runs
// after each command (the edits taken and handed to the window's history).
// The text is prose typed into an empty window, a line break every 60 or so
// characters; the window starts afresh every 20,000 keys, outside the timing.
#include <benchmark/benchmark.h>

#include <string>

#include "buffer/Buffer.h"
#include "buffer/Window.h"
#include "platform/KeyCodes.h"
#include "platform/MemoryPlatform.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

namespace {

constexpr int KeysPerText = 20000;

std::string TypedProse() {
    static const char words[] =
        "the quick brown fox jumps over a lazy dog and runs off into the wood ";
    std::string s;
    for (int line = 0; s.size() < KeysPerText; ++line) {
        std::string text;
        while (text.size() < 60)
            text += words[(text.size() + static_cast<size_t>(line)) % (sizeof words - 1)];
        s += text + "\r";
    }
    s.resize(KeysPerText);
    return s;
}

void StartAfresh() {
    static MemoryPlatform platform;
    InstallPlatform(&platform);
    ResetState();
    ClearWindow(1);
}

void BM_DispatchTypedKey(benchmark::State& state) {
    const std::string keys = TypedProse();
    StartAfresh();
    size_t next = 0;
    for (auto _ : state) {
        if (next == keys.size()) {
            state.PauseTiming();
            StartAfresh();
            next = 0;
            state.ResumeTiming();
        }
        // A CR in the prose stands for Enter, which the keyboard sends as its own key.
        KeyCode key = keys[next] == '\r' ? KeyEnter : static_cast<uint8_t>(keys[next]);
        ++next;
        Dispatch(key);
    }
    benchmark::DoNotOptimize(Cur().length);
}
BENCHMARK(BM_DispatchTypedKey);

}  // namespace
