// Regular expressions over a text laid out as a window's (the bytes at
// text[1..length-1], the final 26 at text[length], never part of a match),
// in PCRE2's syntax, for find and replace with `regex = on`.
//
// The rules the editor adds to PCRE2's: `^` and `$` stand at line ends (CR
// LF, or a lone CR), `.` matches neither CR nor LF, and `\n` in a pattern
// matches a line end. In a UTF-8 window the pattern and the text are UTF-8
// (PCRE2's UTF and UCP modes: `\w`, `\d` and option I are Unicode's) and a
// match never starts or ends inside a character (a grapheme cluster); in a
// byte window every byte is a character and only a..z have another case.
//
// A pattern is compiled once (with the JIT compiler where it works) and kept
// while it, the kind of text and option I stay the same. Every match is
// limited in steps and memory, so a pattern that backtracks without end
// stops with RegexFailure::TooCostly instead of holding the editor.
//
// The searches take the text and offsets as arguments and change nothing
// but the state's record of the last match, so that a caller can ask them
// about any stretch of the text: the next match, the previous one, or every
// match between two offsets (the rows on the screen).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// PCRE2's records, as its header names them; only Regex.cpp includes it.
struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;
struct pcre2_real_jit_stack_8;

struct RegexFree {
    void operator()(pcre2_real_code_8* p) const;
    void operator()(pcre2_real_match_data_8* p) const;
    void operator()(pcre2_real_match_context_8* p) const;
    void operator()(pcre2_real_jit_stack_8* p) const;
};

constexpr int RegexGroups = 10;  // the groups a replacement can name, \0..\9

// A stretch of the text matched by a pattern or one of its groups.
struct RegexSpan {
    uint32_t start = 0;  // text offset of its first byte (1-based)
    uint32_t end = 0;    // text offset just after it: start for an empty match
    bool set = false;    // false for a group that took no part in the match
};

enum class RegexOutcome : uint8_t { Found, NotFound, Failed };

// Why the last compile or search gave up.
enum class RegexFailure : uint8_t {
    None,
    BadPattern,  // the pattern does not compile: problem and problemColumn say why
    TooCostly,   // a match ran into the step or memory limits
};

struct RegexState {
    // The compiled pattern and what it was compiled for.
    std::unique_ptr<pcre2_real_code_8, RegexFree> code;
    std::unique_ptr<pcre2_real_match_data_8, RegexFree> matchData;
    std::unique_ptr<pcre2_real_match_context_8, RegexFree> context;  // the limits
    std::unique_ptr<pcre2_real_jit_stack_8, RegexFree> jitStack;
    std::string pattern;      // as typed, 0..255 bytes
    bool utf8 = false;        // compiled for a UTF-8 window's text
    bool ignoreCase = false;  // compiled under option I
    bool jitAllowed = true;   // the JIT compiler is tried at the next compile (tests turn it off)
    bool jit = false;         // the pattern runs as JIT code (else PCRE2's interpreter)
    bool endChecked = false;  // the pattern itself refuses an end inside a character
    uint32_t matchLimit = 1000000;  // steps of one match attempt (PCRE2's match limit)
    uint32_t depthLimit = 100000;   // nested backtracking points of one attempt
    // The last match found: groups[0] the whole match, 1..9 the groups.
    std::array<RegexSpan, RegexGroups> groups{};
    RegexFailure failure = RegexFailure::None;  // of the last compile or search
    std::string problem;                        // PCRE2's words for a pattern that does not compile
    uint32_t problemColumn = 0;  // 1-based character of the pattern where it does not
};

// Compiles pattern for the kind of text and option I, unless it is what was
// compiled last. False when it does not compile (failure BadPattern, with
// PCRE2's words and the column).
[[nodiscard]] bool PrepareRegex(RegexState& r, const std::string& pattern, bool utf8,
                                bool ignoreCase);

// The first match that starts at `from` or later and no later than
// `lastStart` (from <= length: an empty match may stand at the end of the
// text). Its groups go to r.groups.
RegexOutcome RegexForward(RegexState& r, const uint8_t* text, uint32_t length, uint32_t from,
                          uint32_t lastStart);
// The match that starts nearest before `before`, at `firstStart` or later
// (it may reach over `before`).
RegexOutcome RegexBackward(RegexState& r, const uint8_t* text, uint32_t length, uint32_t before,
                           uint32_t firstStart);
// Every match that starts in from..to-1, in order, taken as a replace-all
// takes them: the next one from the end of the last, after an empty match
// from one character on. Appended to out; r.groups is the last one's.
RegexOutcome RegexMatchesIn(RegexState& r, const uint8_t* text, uint32_t length, uint32_t from,
                            uint32_t to, std::vector<RegexSpan>& out);

// The offset of the character after the one at `at` (at < length), or
// length + 1 from the end of the text: where a search goes on after an empty
// match.
uint32_t RegexNextStart(const RegexState& r, const uint8_t* text, uint32_t length, uint32_t at);

// The replacement for the last match found in text: \0..\9 its groups (a
// group that took no part is nothing), \n a line end (CR LF), \\ one
// backslash; any other byte, and a backslash before anything else, as typed.
std::string ExpandReplacement(const RegexState& r, const uint8_t* text,
                              const std::string& replacement);
