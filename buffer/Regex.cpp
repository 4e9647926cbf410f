// Regular expressions through PCRE2. The pattern as typed is turned into the
// one PCRE2 compiles (`\n` as a line end, `^` and `$` kept to the editor's
// line ends), compiled with PCRE2's newline convention nearest to the
// editor's texts (CR, LF and CR LF, so that `.` matches neither byte), then
// JIT-compiled where the JIT compiler works. In a UTF-8 window two callouts around the
// pattern refuse a start and an end inside a character, so that PCRE2
// backtracks to the longest match that ends on a character instead.
#include "buffer/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cassert>
#include <cstring>

#include "platform/Unicode.h"

void RegexFree::operator()(pcre2_real_code_8* p) const { pcre2_code_free(p); }
void RegexFree::operator()(pcre2_real_match_data_8* p) const { pcre2_match_data_free(p); }
void RegexFree::operator()(pcre2_real_match_context_8* p) const { pcre2_match_context_free(p); }
void RegexFree::operator()(pcre2_real_jit_stack_8* p) const { pcre2_jit_stack_free(p); }

namespace {

constexpr uint32_t StartCallout = 255;        // the pattern's first item: the start on a character
constexpr uint32_t EndCallout = 254;          // its last: the end on a character
constexpr uint32_t HeapLimitKiB = 32 * 1024;  // the interpreter's backtracking memory
// The JIT code's stack: reserved up to the most, used as it grows.
constexpr size_t JitStackFirst = size_t{32} * 1024;
constexpr size_t JitStackMost = size_t{8} * 1024 * 1024;

// The pattern PCRE2 compiles, with where each of its bytes came from in the
// pattern as typed (so that an error's column is the user's).
struct Translated {
    std::string bytes;
    std::vector<uint32_t>
        origin;  // per byte: its offset in the typed pattern; one more for the end
    void Put(const std::string& s, size_t from) {
        bytes += s;
        origin.insert(origin.end(), s.size(), static_cast<uint32_t>(from));
    }
};

// `\n` outside a class becomes a line end of the editor's (CR LF, or a
// lone CR), inside one `\r\n` (either byte); `^` and `$` stand only at
// those line ends; in a UTF-8 window `.` is one whole character (PCRE2's
// `\X`, never a line end); everything else stays, `\Q...\E` quoted
// text and POSIX names in classes passed over whole. An unclosed `\Q` is
// closed, so that nothing put after the pattern is quoted.
Translated TranslatePattern(const std::string& p, bool utf8) {
    Translated t;
    bool inClass = false, quoted = false;
    size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        if (quoted) {
            const bool ends = c == '\\' && i + 1 < p.size() && p[i + 1] == 'E';
            t.Put(p.substr(i, ends ? 2 : 1), i);
            if (ends) quoted = false;
            i += ends ? 2 : 1;
            continue;
        }
        if (c == '\\' && i + 1 < p.size()) {
            const char d = p[i + 1];
            if (d == 'n') {
                t.Put(inClass ? "\\r\\n" : "(?>\\r\\n?)", i);
                i += 2;
            } else {
                // \cX takes the byte after it as its own.
                const size_t n = d == 'c' && i + 2 < p.size() ? 3 : 2;
                t.Put(p.substr(i, n), i);
                if (d == 'Q') quoted = true;
                i += n;
            }
            continue;
        }
        if (inClass && c == '[' && i + 1 < p.size() &&
            (p[i + 1] == ':' || p[i + 1] == '.' || p[i + 1] == '=')) {
            const size_t close = p.find(std::string{p[i + 1], ']'}, i + 2);
            const size_t n = close == std::string::npos ? 1 : close + 2 - i;
            t.Put(p.substr(i, n), i);
            i += n;
            continue;
        }
        if (!inClass && c == '[') {
            // A ']' first in a class (after a '^') is one of its bytes.
            size_t n = 1;
            if (i + n < p.size() && p[i + n] == '^') ++n;
            if (i + n < p.size() && p[i + n] == ']') ++n;
            t.Put(p.substr(i, n), i);
            inClass = true;
            i += n;
            continue;
        }
        if (inClass && c == ']') inClass = false;
        if (!inClass && c == '.' && utf8) {
            // In a UTF-8 window a character is what shows as one: a letter
            // with its marks, a flag, an emoji sequence.
            t.Put("(?:(?![\\r\\n])\\X)", i);
            ++i;
            continue;
        }
        if (!inClass && (c == '^' || c == '$')) {
            // PCRE2 takes the CR of a CR LF for a line end of its own too, so
            // that ^ and $ would stand between the two bytes, and a lone LF
            // (an ordinary character in the editor's texts) for one.
            t.Put(c == '^' ? "(?:^(?!(?<=\\r)\\n)(?!(?<=\\n)(?<!\\r\\n)))" : "(?:(?!\\n)$)", i);
            ++i;
            continue;
        }
        t.Put(std::string(1, c), i);
        ++i;
    }
    if (quoted) t.Put("\\E", p.size());
    t.origin.push_back(static_cast<uint32_t>(p.size()));
    return t;
}

// The settings PCRE2 reads only at the very start of a pattern, such as
// (*LIMIT_MATCH=1000) or (*CR): they stay in front of the callout.
size_t LeadingSettings(const std::string& p) {
    static constexpr const char* Names[] = {"UTF",
                                            "UCP",
                                            "NO_AUTO_POSSESS",
                                            "NO_DOTSTAR_ANCHOR",
                                            "NO_JIT",
                                            "NO_START_OPT",
                                            "NOTEMPTY",
                                            "NOTEMPTY_ATSTART",
                                            "CR",
                                            "LF",
                                            "CRLF",
                                            "ANYCRLF",
                                            "ANY",
                                            "NUL",
                                            "BSR_ANYCRLF",
                                            "BSR_UNICODE"};
    size_t at = 0;
    while (p.compare(at, 2, "(*") == 0) {
        const size_t close = p.find(')', at + 2);
        if (close == std::string::npos) break;
        const std::string name = p.substr(at + 2, close - at - 2);
        bool known = name.compare(0, 6, "LIMIT_") == 0;
        for (const char* n : Names) known = known || name == n;
        if (!known) break;
        at = close + 1;
    }
    return at;
}

// The 1-based character of pattern at byte `offset`.
uint32_t PatternColumn(const std::string& pattern, size_t offset, bool utf8) {
    if (!utf8) return static_cast<uint32_t>(offset + 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(pattern.data());
    size_t at = 0, column = 1;
    while (at < offset && at < pattern.size()) {
        at = NextCharBoundary(bytes, pattern.size(), at);
        ++column;
    }
    return static_cast<uint32_t>(column);
}

bool OnBoundary(const uint8_t* subject, size_t size, size_t at) {
    return IsCharBoundary(subject, size, at);
}

// Refuses (1: fail here and backtrack) a start or an end inside a character.
int BoundaryCallout(pcre2_callout_block* b, void* /*data*/) {
    if (b->callout_string != nullptr) return 0;
    if (b->callout_number == StartCallout)
        return OnBoundary(b->subject, b->subject_length, b->start_match) ? 0 : 1;
    if (b->callout_number == EndCallout)
        return OnBoundary(b->subject, b->subject_length, b->current_position) ? 0 : 1;
    return 0;  // a callout of the user's own pattern: nothing to do
}

pcre2_code* Compile(const std::string& bytes, uint32_t options, int& error, size_t& offset) {
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    if (cc == nullptr) {
        error = PCRE2_ERROR_NOMEMORY;
        offset = 0;
        return nullptr;
    }
    pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
    pcre2_set_bsr(cc, PCRE2_BSR_ANYCRLF);
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(bytes.data()), bytes.size(),
                                     options, &error, &offset, cc);
    pcre2_compile_context_free(cc);
    return code;
}

uint32_t CaptureCount(const pcre2_code* code) {
    uint32_t n = 0;
    (void)pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &n);
    return n;
}

bool PrepareContext(RegexState& r) {
    if (r.context == nullptr) {
        r.context.reset(pcre2_match_context_create(nullptr));
        if (r.context == nullptr) return false;
    }
    pcre2_match_context* mc = r.context.get();
    pcre2_set_match_limit(mc, r.matchLimit);
    pcre2_set_depth_limit(mc, r.depthLimit);
    pcre2_set_heap_limit(mc, HeapLimitKiB);
    pcre2_set_callout(mc, r.utf8 ? BoundaryCallout : nullptr, nullptr);
    if (r.jit) {
        if (r.jitStack == nullptr)
            r.jitStack.reset(pcre2_jit_stack_create(JitStackFirst, JitStackMost, nullptr));
        // Without a stack of its own the JIT code keeps to 32 KB of the machine stack.
        pcre2_jit_stack_assign(mc, nullptr, r.jitStack.get());
    }
    return true;
}

bool Fail(RegexState& r, RegexFailure why) {
    r.failure = why;
    return false;
}

// One match in the subject text[1..length-1] (subject offsets from 0):
// the first that starts at `from` or later and no later than `lastStart`.
// The match never starts or ends inside a character.
RegexOutcome MatchOnce(RegexState& r, const uint8_t* text, uint32_t length, size_t from,
                       size_t lastStart) {
    const uint8_t* subject = text + 1;
    const size_t size = length - 1u;
    while (from <= lastStart && from <= size) {
        if (r.utf8 && !OnBoundary(subject, size, from)) {
            from = NextCharBoundary(subject, size, from);
            continue;
        }
        pcre2_set_offset_limit(r.context.get(), lastStart);
        const int rc =
            pcre2_match(r.code.get(), subject, size, from, 0, r.matchData.get(), r.context.get());
        if (rc == PCRE2_ERROR_NOMATCH) return RegexOutcome::NotFound;
        if (rc < 0) {
            // The limits (steps, depth, heap, the JIT stack) or memory; any
            // other error would be a wrong call, and stops the search alike.
            assert(rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
                   rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT ||
                   rc == PCRE2_ERROR_NOMEMORY);
            r.failure = RegexFailure::TooCostly;
            return RegexOutcome::Failed;
        }
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(r.matchData.get());
        const size_t start = ov[0], end = ov[1];
        // \K can report a start other than the attempt's, and a pattern
        // without the end callout any end: such a match is passed over.
        if (start > end || start > lastStart ||
            (r.utf8 && (!OnBoundary(subject, size, start) || !OnBoundary(subject, size, end)))) {
            const size_t attempt = pcre2_get_startchar(r.matchData.get());
            from = attempt < size ? NextCharBoundary(subject, size, attempt) : size + 1;
            continue;
        }
        const uint32_t pairs = pcre2_get_ovector_count(r.matchData.get());
        for (uint32_t g = 0; g < RegexGroups; ++g) {
            RegexSpan& span = r.groups[g];
            span = RegexSpan{};
            if (g >= pairs || ov[size_t{2} * g] == PCRE2_UNSET) continue;
            span.start = static_cast<uint32_t>(ov[size_t{2} * g] + 1);
            span.end = static_cast<uint32_t>(ov[size_t{2} * g + 1] + 1);
            span.set = true;
        }
        return RegexOutcome::Found;
    }
    return RegexOutcome::NotFound;
}

}  // namespace

bool PrepareRegex(RegexState& r, const std::string& pattern, bool utf8, bool ignoreCase) {
    r.failure = RegexFailure::None;
    if (r.code != nullptr && r.pattern == pattern && r.utf8 == utf8 && r.ignoreCase == ignoreCase)
        return PrepareContext(r) || Fail(r, RegexFailure::TooCostly);
    r.code.reset();
    r.matchData.reset();
    r.pattern = pattern;
    r.utf8 = utf8;
    r.ignoreCase = ignoreCase;
    r.jit = false;
    r.endChecked = false;

    uint32_t options = PCRE2_MULTILINE | PCRE2_USE_OFFSET_LIMIT;
    if (ignoreCase) options |= PCRE2_CASELESS;
    // \C (one byte of a character) could split a character; (*UTF) in a byte
    // window would take code page bytes for UTF-8.
    options |= utf8 ? PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C
                    : PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
    const Translated t = TranslatePattern(pattern, utf8);

    // The pattern alone first: its errors are the user's, at the user's column.
    int error = 0;
    size_t offset = 0;
    pcre2_code* alone = Compile(t.bytes, options, error, offset);
    if (alone == nullptr) {
        PCRE2_UCHAR words[256];
        if (pcre2_get_error_message(error, words, sizeof words) < 0) words[0] = 0;
        r.problem = reinterpret_cast<const char*>(words);
        const uint32_t typed = t.origin[offset < t.origin.size() ? offset : t.origin.size() - 1];
        r.problemColumn = PatternColumn(pattern, typed, utf8);
        r.pattern.clear();
        return Fail(r, RegexFailure::BadPattern);
    }
    r.code.reset(alone);
    if (utf8) {
        // Between the two callouts; what the pattern sets at its very start stays in front.
        const size_t lead = LeadingSettings(t.bytes);
        const std::string wrapped =
            t.bytes.substr(0, lead) + "(?C255)(?:" + t.bytes.substr(lead) + ")(?C254)";
        pcre2_code* checked = Compile(wrapped, options, error, offset);
        // A comment of the extended syntax running to the pattern's end would
        // take the closing part in: then the pattern alone, its ends checked after.
        if (checked != nullptr && CaptureCount(checked) == CaptureCount(alone)) {
            r.code.reset(checked);
            r.endChecked = true;
        } else if (checked != nullptr) {
            pcre2_code_free(checked);
        }
    }
    if (r.jitAllowed) r.jit = pcre2_jit_compile(r.code.get(), PCRE2_JIT_COMPLETE) == 0;
    r.matchData.reset(pcre2_match_data_create_from_pattern(r.code.get(), nullptr));
    if (r.matchData == nullptr || !PrepareContext(r)) {
        r.code.reset();
        return Fail(r, RegexFailure::TooCostly);
    }
    return true;
}

RegexOutcome RegexForward(RegexState& r, const uint8_t* text, uint32_t length, uint32_t from,
                          uint32_t lastStart) {
    r.failure = RegexFailure::None;
    if (r.code == nullptr || from < 1 || from > lastStart || from > length)
        return RegexOutcome::NotFound;
    const size_t last = lastStart < length ? lastStart : length;
    return MatchOnce(r, text, length, from - 1u, last - 1u);
}

RegexOutcome RegexBackward(RegexState& r, const uint8_t* text, uint32_t length, uint32_t before,
                           uint32_t firstStart) {
    r.failure = RegexFailure::None;
    if (r.code == nullptr || firstStart < 1) return RegexOutcome::NotFound;
    if (before > length + 1u) before = static_cast<uint32_t>(length + 1u);
    // Slices before `before`, each twice as long as the last: in each, every
    // start that has a match, one after another; the last of them wins.
    const uint8_t* subject = text + 1;
    const size_t size = length - 1u;
    size_t hi = before - 1u;  // subject offsets: starts below hi
    const size_t first = firstStart - 1u;
    size_t slice = 256;
    while (hi > first) {
        size_t lo = hi - first > slice ? hi - slice : first;
        if (r.utf8)
            while (lo > first && !OnBoundary(subject, size, lo)) --lo;
        bool found = false;
        std::array<RegexSpan, RegexGroups> best{};
        size_t from = lo;
        for (;;) {
            const RegexOutcome o = MatchOnce(r, text, length, from, hi - 1);
            if (o == RegexOutcome::Failed) return o;
            if (o == RegexOutcome::NotFound) break;
            found = true;
            best = r.groups;
            const size_t start = r.groups[0].start - 1u;
            if (start >= size) break;
            from = RegexNextStart(r, text, length, r.groups[0].start) - 1u;
        }
        if (found) {
            r.groups = best;
            return RegexOutcome::Found;
        }
        hi = lo;
        slice *= 2;
    }
    return RegexOutcome::NotFound;
}

RegexOutcome RegexMatchesIn(RegexState& r, const uint8_t* text, uint32_t length, uint32_t from,
                            uint32_t to, std::vector<RegexSpan>& out) {
    r.failure = RegexFailure::None;
    if (to > length + 1u) to = static_cast<uint32_t>(length + 1u);
    while (from < to) {
        const RegexOutcome o = RegexForward(r, text, length, from, static_cast<uint32_t>(to - 1));
        if (o != RegexOutcome::Found) return o == RegexOutcome::Failed ? o : RegexOutcome::Found;
        const RegexSpan m = r.groups[0];
        out.push_back(m);
        from = m.end > m.start ? m.end : RegexNextStart(r, text, length, m.start);
    }
    return RegexOutcome::Found;
}

uint32_t RegexNextStart(const RegexState& r, const uint8_t* text, uint32_t length, uint32_t at) {
    if (at >= length) return static_cast<uint32_t>(length + 1u);
    if (!r.utf8) return static_cast<uint32_t>(at + 1);
    return static_cast<uint32_t>(NextCharBoundary(text + 1, length - 1u, at - 1u) + 1);
}

std::string ExpandReplacement(const RegexState& r, const uint8_t* text,
                              const std::string& replacement) {
    std::string out;
    out.reserve(replacement.size());
    for (size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        if (c != '\\' || i + 1 == replacement.size()) {
            out += c;
            continue;
        }
        const char d = replacement[++i];
        if (d >= '0' && d <= '9') {
            const RegexSpan& g = r.groups[static_cast<size_t>(d - '0')];
            if (g.set) out.append(reinterpret_cast<const char*>(text + g.start), g.end - g.start);
        } else if (d == 'n') {
            out += "\r\n";
        } else if (d == '\\') {
            out += '\\';
        } else {
            out += c;
            out += d;
        }
    }
    return out;
}
