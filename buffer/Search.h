// String search and bracket scans over the current window's text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "buffer/Regex.h"
#include "buffer/Window.h"
#include "setup/Options.h"

struct SearchState {
    std::string FindString;       // text to find, 0..255 bytes
    std::string ReplaceString;    // replacement, 0..255 bytes
    std::string SearchOptions;    // option letters as entered, 0..4
    uint8_t LastSearchMode = 1;   // 1 find, 2 replace
    bool FoundFlag = false;       // result of the last scan
    bool IgnoreCaseFlag = false;  // option I
    bool ReverseFlag = false;     // option R
    bool NoQueryFlag = false;     // option N
    uint32_t FoundLength = 0;     // bytes of the text the last occurrence found covers
    bool stringsUtf8 = false;     // FindString and ReplaceString are UTF-8 (a UTF-8 window's)
    RegexState regex;  // with regex = on: FindString compiled, the groups of the last match
    // With highlight-matches = on: a find has just found a match (at the
    // cursor, FoundLength bytes; in the replace query the block), and every
    // match on the screen is drawn in the match colour until the next key.
    bool matchesShown = false;
};

extern SearchState Search;

// The case fold of option I: a..z become A..Z, every other byte stays.
uint8_t FoldCase(uint8_t b);
std::string UpperCaseString(const std::string& s);
// True when s occurs in w's text starting at offset, reading no byte beyond
// `last` (an occurrence that runs past it does not count); under option I
// (Search.IgnoreCaseFlag) both sides are folded. The one match rule of find,
// replace and repeat. In a UTF-8 window an occurrence starts and ends on
// character boundaries, and option I folds by Unicode's simple case folding,
// so that it may cover other bytes than s has ("ẞ" for "ß"): `length`, when
// not null, receives how many.
bool MatchesAt(const VaviWindow& w, const std::string& s, uint32_t offset, uint32_t last,
               uint32_t* length = nullptr);
// With regex = on the texts of find and replace are regular expressions.
inline bool RegexSearch() { return OptionIs(Opt("regex", "on")); }

// The next occurrence in the direction option R gives; its length in
// Search.FoundLength. With regex = on, the next match of s as a regular
// expression (Search.regex.groups its groups); a pattern that does not
// compile or a match too costly leaves FoundFlag false with
// Search.regex.failure saying why; atPos lets a forward match begin at pos
// itself (a plain string is always looked for from the byte after it).
void FindNext(const std::string& s, TextPos& pos, bool atPos = false);
// Every occurrence of FindString (a regular expression with regex = on)
// that starts in from..to-1 of w's text, in order, as a replace-all takes
// them: the next from the end of the last. For the rows on a screen; a
// pattern that does not compile or is too costly gives what was found so far.
void MatchesBetween(const VaviWindow& w, uint32_t from, uint32_t to, std::vector<RegexSpan>& out);
void SearchForward(const std::string& s, TextPos& pos, uint32_t limit);
void SearchBackward(const std::string& s, TextPos& pos, uint32_t limit);
void MatchForward(uint8_t open, uint8_t close, TextPos& pos);
void MatchBackward(uint8_t open, uint8_t close, TextPos& pos);
