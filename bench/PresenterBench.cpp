// Terminal output per frame: the presenter's bytes and time for an unchanged
// screen, one character typed at the end of a line (with the status line's
// column), a page down that changes every text row, and a repaint from scratch.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Cell.h"
#include "platform/Presenter.h"

namespace {

constexpr uint8_t TextAttr = 0x17, StatusAttr = 0x71;

struct Page {
    Cell cells[ScreenRows * ScreenCols];
};

void Write(Page& p, int col, int row, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= ScreenCols; ++i)
        p.cells[(row - 1) * ScreenCols + col - 1 + static_cast<int>(i)] =
            Cell{static_cast<uint8_t>(text[i]), attr};
}

// A page of prose-like lines starting at text line `first`, with the status line.
Page MakePage(int first, int column) {
    Page p;
    for (Cell& c : p.cells) c = Cell{' ', TextAttr};
    for (int r = 1; r <= 24; ++r) {
        const int line = first + r - 1;
        std::string text =
            "Line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog";
        text.resize(static_cast<size_t>(20 + (line * 7) % 58), '.');
        Write(p, 1, r, text, TextAttr);
    }
    const std::string status = "A  L " + std::to_string(first) + "     C " +
                               std::to_string(column) + "     * /home/user/notes.txt";
    Write(p, 1, 25, status + std::string(80 - status.size(), ' '), StatusAttr);
    return p;
}

void Present(benchmark::State& state, ShownScreen& shown, const Page& page, int col, int row,
             std::string& out, size_t& bytes) {
    out.clear();
    PresentFrame(shown, page.cells, col, row, 1, TerminalCaps{}, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
    (void)state;
}

void Report(benchmark::State& state, size_t bytes) {
    state.counters["bytes_per_frame"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

void BM_PresentUnchanged(benchmark::State& state) {
    const Page page = MakePage(1, 20);
    ShownScreen shown;
    std::string out;
    size_t bytes = 0;
    Present(state, shown, page, 20, 5, out, bytes);
    bytes = 0;
    for (auto _ : state) Present(state, shown, page, 20, 5, out, bytes);
    Report(state, bytes);
}
BENCHMARK(BM_PresentUnchanged);

void BM_PresentTypedCharacter(benchmark::State& state) {
    // Line 5 ends in column 19 of page 1; typing alternately puts an "x" in
    // column 20 (cursor to 21, status "C 21") and takes it away again.
    Page before = MakePage(1, 20), after = MakePage(1, 21);
    Write(before, 20, 5, " ", TextAttr);
    Write(after, 20, 5, "x", TextAttr);
    ShownScreen shown;
    std::string out;
    size_t bytes = 0;
    Present(state, shown, before, 20, 5, out, bytes);
    bytes = 0;
    bool typed = false;
    for (auto _ : state) {
        typed = !typed;
        Present(state, shown, typed ? after : before, typed ? 21 : 20, 5, out, bytes);
    }
    Report(state, bytes);
}
BENCHMARK(BM_PresentTypedCharacter);

void BM_PresentPageDown(benchmark::State& state) {
    const Page first = MakePage(1, 1), next = MakePage(25, 1);
    ShownScreen shown;
    std::string out;
    size_t bytes = 0;
    Present(state, shown, first, 1, 1, out, bytes);
    bytes = 0;
    bool down = false;
    for (auto _ : state) {
        down = !down;
        Present(state, shown, down ? next : first, 1, 1, out, bytes);
    }
    Report(state, bytes);
}
BENCHMARK(BM_PresentPageDown);

void BM_PresentFullRepaint(benchmark::State& state) {
    const Page page = MakePage(1, 1);
    std::string out;
    size_t bytes = 0;
    for (auto _ : state) {
        ShownScreen shown;  // after a resize or the shell: nothing is known
        Present(state, shown, page, 1, 1, out, bytes);
    }
    Report(state, bytes);
}
BENCHMARK(BM_PresentFullRepaint);

}  // namespace
