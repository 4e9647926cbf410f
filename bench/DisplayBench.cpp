// The whole way from a text to terminal bytes: RefreshDisplay paints the cell
// grid from a full 65,534-byte text, and the presenter turns it into output
// against what the terminal already shows (kept in one ShownScreen, as the
// Linux platform keeps it). Reports the time per frame and the bytes written.
// The Utf8 cases do the same on a UTF-8 window of prose with a word in about
// eight beyond ASCII (accents, Cyrillic, CJK, quotes and dashes).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "platform/MemoryPlatform.h"
#include "platform/Presenter.h"
#include "screen/Display.h"
#include "screen/Video.h"
#include "setup/Options.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

// Lines of 40-72 characters ending in CR LF, like an ordinary text file;
// `bytes` long, without the final 26.
std::string Prose(size_t bytes) {
    static const char words[] =
        "the quick brown fox jumps over a lazy dog and runs off into the wood ";
    std::string s;
    unsigned seed = 12345;
    for (int line = 1; s.size() < bytes; ++line) {
        seed = seed * 1103515245u + 12345u;
        const size_t width = 40 + (seed >> 16) % 33;
        std::string text = "L" + std::to_string(line) + " ";
        while (text.size() < width)
            text += words[(text.size() + static_cast<size_t>(line)) % (sizeof words - 1)];
        s += text;
        s += "\r\n";
    }
    s.resize(bytes);
    return s;
}

// Prose with every eighth word or so one of UTF-8 beyond ASCII, cut at a
// character; `bytes` long at most.
std::string Utf8Prose(size_t bytes) {
    static const char* const words[] = {"caf\xC3\xA9",
                                        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                                        "\xE4\xB8\xAD\xE6\x96\x87",
                                        "\xE2\x80\x9Cq\xE2\x80\x9D",
                                        "\xE2\x80\x94",
                                        "gr\xC3\xB6\xC3\x9F"
                                        "e"};
    std::string s;
    unsigned seed = 12345;
    for (int line = 1; s.size() < bytes; ++line) {
        seed = seed * 1103515245u + 12345u;
        const size_t width = 40 + (seed >> 16) % 33;
        std::string text = "L" + std::to_string(line);
        for (int word = 0; text.size() < width; ++word) {
            seed = seed * 1103515245u + 12345u;
            text += ' ';
            text += (seed >> 16) % 8 == 0 ? words[(seed >> 20) % 6] : "quick";
        }
        s += text;
        s += "\r\n";
    }
    s.resize(s.rfind("\r\n", bytes - 2) + 2);
    return s;
}

// The start-up state with a text of `bodyBytes` bytes plus the final 26 in
// window A, a long file name, and the status line due as after every key; a
// UTF-8 window of Utf8Prose when utf8.
void Load(size_t bodyBytes, bool utf8 = false) {
    static MemoryPlatform platform;
    InstallPlatform(&platform);
    ResetState();
    VaviWindow& w = Cur();
    w.format.utf8 = utf8;
    const std::string body = utf8 ? Utf8Prose(bodyBytes) : Prose(bodyBytes);
    std::memcpy(w.text + 1, body.data(), body.size());
    w.length = static_cast<uint32_t>(body.size() + 1);
    w.text[w.length] = EndOfTextByte;
    w.text[w.length + 1] = 0;
    w.cursor = TextPos{1, 1, 1};
    w.screenTop = TextPos{1, 1, 1};
    w.firstColumn = 1;
    w.fileName = "/home/user/documents/letters/notes.txt";
    Screen.StatusLineDue = true;
    SetCursorShape(Settings.cursorType);
}

// One frame as the main loop makes it: refresh, then the presenter's bytes.
struct Frames {
    TerminalCaps caps;
    ShownScreen shown;
    std::string out;
    size_t bytes = 0;
    size_t frames = 0;

    size_t Frame() {
        RefreshDisplay();
        out.clear();
        PresentFrame(shown, Screen.cells.data(), Screen.cursorCol, Screen.cursorRow,
                     ReadCursorShape(), caps, out);
        benchmark::DoNotOptimize(out.data());
        bytes += out.size();
        ++frames;
        return out.size();
    }
    void Reset() { bytes = frames = 0; }
};

// Argument 1: the terminal erases in the pen's colour (bce), as the Linux
// platform assumes everywhere but in GNU screen; 0: every cell is written.
Frames MakeFrames(const benchmark::State& state) {
    Frames f;
    f.caps.eraseInPen = state.range(0) != 0;
    return f;
}

void Report(benchmark::State& state, const Frames& f) {
    state.counters["bytes_per_frame"] = benchmark::Counter(
        f.frames ? static_cast<double>(f.bytes) / static_cast<double>(f.frames) : 0.0);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(f.frames));
}

// Nothing changed since the last frame: the refresh repaints every row and
// the presenter finds nothing to send.
void BM_DisplayUnchanged(benchmark::State& state) {
    Load(MaxTextLength() - 1);
    Cur().cursor = TextPos{1, 1, 1};
    CharsRight(Cur().cursor, 5);
    Frames f = MakeFrames(state);
    f.Frame();
    f.Reset();
    for (auto _ : state) f.Frame();
    Report(state, f);
}
BENCHMARK(BM_DisplayUnchanged)->ArgName("erase")->Arg(0)->Arg(1);

// A character typed at the end of line 10 (an "x" in a gap opened with
// OpenGap, the cursor one column on), then rubbed out again with
// DeleteBytes, each followed by a frame. The text is one byte short of full
// so that the typed byte fills it to 65,534. `typed_bytes` counts the typing
// frames alone.
void BM_DisplayTypedAtLineEnd(benchmark::State& state) {
    Load(MaxTextLength() - 2);
    VaviWindow& w = Cur();
    for (int k = 1; k < 10; ++k) NextLineStart(w.cursor);
    LineEnd(w.cursor);
    const TextPos end = w.cursor;
    Frames f = MakeFrames(state);
    f.Frame();
    f.Reset();
    size_t typedBytes = 0, typedFrames = 0;
    for (auto _ : state) {
        if (!OpenGap(end.offset, 1)) {
            state.SkipWithError("the gap did not fit");
            break;
        }
        w.text[end.offset] = 'x';
        ++w.cursor.offset;
        ++w.cursor.column;
        typedBytes += f.Frame();
        ++typedFrames;
        DeleteBytes(end.offset, 1);
        w.cursor = end;
        f.Frame();
    }
    Report(state, f);
    state.counters["typed_bytes"] = benchmark::Counter(
        typedFrames ? static_cast<double>(typedBytes) / static_cast<double>(typedFrames) : 0.0);
}
BENCHMARK(BM_DisplayTypedAtLineEnd)->ArgName("erase")->Arg(0)->Arg(1);

// Page down through the current window's whole text, one frame per key. At
// the end of the text the cursor goes back to the start outside the timing,
// and that frame is not counted.
void PageThrough(benchmark::State& state, Frames& f) {
    VaviWindow& w = Cur();
    TextPos last = w.cursor;
    CmdTextEnd();
    const uint32_t lastLine = w.cursor.line;
    w.cursor = last;
    CmdPageDown(PageLength());  // the first page down only moves the cursor to the last row
    f.Frame();
    f.Reset();
    for (auto _ : state) {
        if (w.cursor.line + PageLength() > lastLine) {
            state.PauseTiming();
            const size_t bytes = f.bytes, frames = f.frames;
            CmdTextStart();
            CmdPageDown(PageLength());
            f.Frame();
            f.bytes = bytes, f.frames = frames;
            state.ResumeTiming();
        }
        CmdPageDown(PageLength());
        f.Frame();
    }
    Report(state, f);
}

void BM_DisplayPageDown(benchmark::State& state) {
    Load(MaxTextLength() - 1);
    Frames f = MakeFrames(state);
    PageThrough(state, f);
}
BENCHMARK(BM_DisplayPageDown)->ArgName("erase")->Arg(0)->Arg(1);

void BM_DisplayUnchangedUtf8(benchmark::State& state) {
    Load(MaxTextLength() - 1, true);
    Frames f = MakeFrames(state);
    f.Frame();
    f.Reset();
    for (auto _ : state) f.Frame();
    Report(state, f);
}
BENCHMARK(BM_DisplayUnchangedUtf8)->ArgName("erase")->Arg(1);

void BM_DisplayPageDownUtf8(benchmark::State& state) {
    Load(MaxTextLength() - 1, true);
    Frames f = MakeFrames(state);
    PageThrough(state, f);
}
BENCHMARK(BM_DisplayPageDownUtf8)->ArgName("erase")->Arg(1);

// Paging through a window of a Linux file indented with tabs (one or two
// before every line of Prose, shown as stops of 8): a byte window (L) for
// argument 0, a UTF-8 window (U) for 1.
void BM_DisplayPageDownTabs(benchmark::State& state) {
    Load(0);
    VaviWindow& w = Cur();
    std::string body;
    const std::string prose = Prose(MaxTextLength() - 1);
    int line = 0;
    for (size_t at = 0; at < prose.size();) {
        const size_t end = prose.find("\r\n", at) + 2;
        const std::string indented = (line++ % 3 == 0 ? "\t\t" : "\t") + prose.substr(at, end - at);
        if (body.size() + indented.size() >= MaxTextLength()) break;
        body += indented;
        at = end;
    }
    std::memcpy(w.text + 1, body.data(), body.size());
    w.length = static_cast<uint32_t>(body.size() + 1);
    w.text[w.length] = EndOfTextByte;
    w.format.linuxLines = true;
    w.format.utf8 = state.range(0) != 0;
    SetTabRule(w, true);
    Frames f;
    f.caps.eraseInPen = true;
    PageThrough(state, f);
}
BENCHMARK(BM_DisplayPageDownTabs)->ArgName("utf8")->Arg(0)->Arg(1);

// The frame after a find with highlight-matches = on: the rows on the screen
// searched for every match, each drawn in the match colour. Argument: 0 the
// plain string "the", 1 the regular expression \bthe\b, 2 a miss ("zq"), the
// rows searched and nothing found.
void BM_DisplayWithMatches(benchmark::State& state) {
    Load(MaxTextLength() - 1);
    constexpr OptionChoice HighlightOn = Opt("highlight-matches", "on");
    constexpr OptionChoice RegexOn = Opt("regex", "on");
    Options.value[HighlightOn.option] = HighlightOn.value;
    if (state.range(0) == 1) Options.value[RegexOn.option] = RegexOn.value;
    Search.FindString = state.range(0) == 0 ? "the" : state.range(0) == 1 ? "\\bthe\\b" : "zq";
    Search.FoundLength = 3;
    Search.matchesShown = true;
    Cur().cursor = TextPos{1, 1, 1};
    CharsRight(Cur().cursor, 5);
    Frames f;
    f.caps.eraseInPen = true;
    f.Frame();
    f.Reset();
    for (auto _ : state) f.Frame();
    Report(state, f);
}
BENCHMARK(BM_DisplayWithMatches)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);

// The terminal's contents unknown (start, resize, back from the shell): the
// presenter clears and sends every cell with its colours.
void BM_DisplayFullRepaint(benchmark::State& state) {
    Load(MaxTextLength() - 1);
    Frames f = MakeFrames(state);
    for (auto _ : state) {
        f.shown = ShownScreen{};
        f.Frame();
    }
    Report(state, f);
}
BENCHMARK(BM_DisplayFullRepaint)->ArgName("erase")->Arg(0)->Arg(1);

}  // namespace
