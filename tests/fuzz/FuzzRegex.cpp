// Random regular expressions over random texts, in byte and UTF-8 windows,
// ignoring case or not, as JIT code or in PCRE2's interpreter: whatever does
// not compile says so, and whatever compiles finds matches inside the text
// (on whole characters in a UTF-8 window), steps through a range to its end,
// fills in a replacement, and the replace-all of Alt+R gives the text those
// matches and replacements make, its invariants kept. The match limit is
// lower than the editor's so that a costly pattern costs the fuzzer little;
// what stops it is the same code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "buffer/Characters.h"
#include "buffer/Regex.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "setup/Options.h"
#include "shell/State.h"
#include "vavi/Find.h"

namespace {

void CheckSpan(const VaviWindow& w, const RegexSpan& m) {
    FUZZ_CHECK(m.set);
    FUZZ_CHECK(m.start >= 1 && m.start <= m.end && m.end <= w.length);
    if (IsUtf8Window(w)) {
        FUZZ_CHECK(m.start == w.length || IsCharStart(w, m.start));
        FUZZ_CHECK(m.end == w.length || IsCharStart(w, m.end));
    }
}

void CheckGroups(const VaviWindow& w, const RegexState& r) {
    CheckSpan(w, r.groups[0]);
    for (const RegexSpan& g : r.groups)
        if (g.set) FUZZ_CHECK(g.start >= 1 && g.start <= g.end && g.end <= w.length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryPlatform platform;
    InstallPlatform(&platform);
    ResetState();
    if (size < 4) return 0;
    const bool utf8 = (data[0] & 1) != 0, ignoreCase = (data[0] & 2) != 0;
    const bool jit = (data[0] & 4) == 0;
    const size_t patternLength = data[1] % 64, replacementLength = data[2] % 16;
    const uint32_t from = data[3];
    data += 4;
    size -= 4;
    const auto take = [&](size_t n) {
        if (n > size) n = size;
        std::string s(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
        return s;
    };
    const std::string pattern = take(patternLength);
    const std::string replacement = take(replacementLength);
    const std::string body = take(size < 4096 ? size : 4096);

    VaviWindow& w = Cur();
    for (size_t i = 0; i < body.size(); ++i) w.text[i + 1] = static_cast<uint8_t>(body[i]);
    w.length = static_cast<uint32_t>(body.size() + 1);
    w.text[w.length] = EndOfTextByte;
    w.text[w.length + 1] = 0;
    w.format.utf8 = utf8;
    w.cursor = RecountPosition(1);

    RegexState& r = Search.regex;
    r.jitAllowed = jit;
    r.matchLimit = 20000;
    r.depthLimit = 2000;
    if (!PrepareRegex(r, pattern, utf8, ignoreCase)) {
        FUZZ_CHECK(r.failure == RegexFailure::BadPattern);
        FUZZ_CHECK(r.problemColumn >= 1 && r.problemColumn <= pattern.size() + 1);
        FUZZ_CHECK(!r.problem.empty());
        return 0;
    }
    const uint32_t start = static_cast<uint32_t>(1 + from % w.length);
    if (RegexForward(r, w.text, w.length, start, w.length) == RegexOutcome::Found) {
        CheckGroups(w, r);
        FUZZ_CHECK(r.groups[0].start >= start);
    }
    if (RegexBackward(r, w.text, w.length, start, 1) == RegexOutcome::Found) {
        CheckGroups(w, r);
        FUZZ_CHECK(r.groups[0].start < start);
    }

    // Every match from the character after the cursor on, as the replace-all
    // takes them: the next from the end of the last, after an empty match
    // from one character on; and the text their replacements make.
    std::vector<RegexSpan> spans;
    const uint32_t first = RegexNextStart(r, w.text, w.length, 1);
    const RegexOutcome all =
        RegexMatchesIn(r, w.text, w.length, first, static_cast<uint32_t>(w.length + 1), spans);
    FUZZ_CHECK(spans.size() <= w.length);
    std::string expected;
    size_t copied = 1, taken = 0;
    RegexOutcome step = RegexOutcome::Found;
    for (uint32_t at = first;;) {
        step = RegexForward(r, w.text, w.length, at, w.length);
        if (step != RegexOutcome::Found) break;
        CheckGroups(w, r);
        const RegexSpan m = r.groups[0];
        FUZZ_CHECK(m.start >= at);
        FUZZ_CHECK(taken < spans.size());
        FUZZ_CHECK(spans[taken].start == m.start && spans[taken].end == m.end);
        ++taken;
        expected.append(reinterpret_cast<const char*>(w.text + copied), m.start - copied);
        expected += ExpandReplacement(r, w.text, replacement);
        copied = m.end;
        at = m.end > m.start ? m.end : RegexNextStart(r, w.text, w.length, m.start);
    }
    expected.append(reinterpret_cast<const char*>(w.text + copied), w.length - copied);
    if (all == RegexOutcome::Found)
        FUZZ_CHECK(step == RegexOutcome::NotFound && taken == spans.size());
    if (taken == 0) expected = body;

    // Alt+R of a Shift+F4 with N over the same text and cursor.
    constexpr OptionChoice RegexOn = Opt("regex", "on");
    Options.value[RegexOn.option] = RegexOn.value;
    Search.FindString = pattern;
    Search.ReplaceString = replacement;
    Search.SearchOptions = ignoreCase ? "IN" : "N";
    Search.IgnoreCaseFlag = ignoreCase;
    Search.NoQueryFlag = true;
    Search.ReverseFlag = false;
    Search.LastSearchMode = 2;
    Search.stringsUtf8 = utf8;
    CmdRepeatFind();
    CheckTextInvariants();
    const std::string after(reinterpret_cast<const char*>(w.text + 1), w.length - 1u);
    if (all == RegexOutcome::Found && expected.size() < MaxTextLength() && !pattern.empty())
        FUZZ_CHECK(after == expected);
    return 0;
}
