// Random edits, motions and scans over a random text, checked after every call
// against a plain std::string model of the text and a full recount of every
// position held: the buffer invariants must survive any sequence of calls.
#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Buffer.h"
#include "buffer/Motion.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "setup/Options.h"

namespace {

std::string Show(const TextPos& p) {
    return std::to_string(p.offset) + "/" + std::to_string(p.line) + "/" + std::to_string(p.column);
}

uint8_t FoldByte(uint8_t b) { return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 32) : b; }

struct PropertyRun {
    unsigned seed;
    int initialBytes;  // bytes of the starting text before the final 26
    int steps;
};

void PrintTo(const PropertyRun& r, std::ostream* os) {
    *os << "seed " << r.seed << ", " << r.initialBytes << " bytes, " << r.steps << " steps";
}

class BufferPropertyTest : public EditorTest, public testing::WithParamInterface<PropertyRun> {
protected:
    std::mt19937 rng;
    std::string model;  // the text's bytes before the final 26
    TextPos extra[3];   // positions held besides the cursor and the screen top

    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Bytes shaped like text: mostly letters and spaces, with line ends of
    // both kinds, lone LFs, separators, Tabs, brackets and the odd high byte.
    uint8_t RandomByte() {
        static const char common[] = "abcdeABCDE  xyz,.;:\t()";
        int r = Rand(0, 99);
        if (r < 8) return 13;
        if (r < 12) return 10;
        if (r < 13) return static_cast<uint8_t>(Rand(128, 255));
        if (r < 14) return 26;
        return static_cast<uint8_t>(common[Rand(0, sizeof(common) - 2)]);
    }
    std::string RandomBytes(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (Rand(0, 9) == 0 && i + 1 < n) {
                s += "\r\n";
                ++i;
            } else {
                s += static_cast<char>(RandomByte());
            }
        }
        return s;
    }

    std::vector<TextPos*> Held() {
        return {&Cur().cursor, &Cur().screenTop, &extra[0], &extra[1], &extra[2]};
    }

    void CheckInvariants(const char* step) {
        SCOPED_TRACE(step);
        const VaviWindow& w = Cur();
        ASSERT_GE(w.length, 1);
        ASSERT_LE(w.length, MaxTextLength());
        ASSERT_EQ(w.text[w.length], EndOfTextByte);
        ASSERT_EQ(w.text[w.length + 1], 0) << "the byte after the text must read as 0";
        ASSERT_EQ(w.length, model.size() + 1);
        ASSERT_EQ(std::memcmp(w.text + 1, model.data(), model.size()), 0);
        for (TextPos* p : Held()) {
            ASSERT_GE(p->offset, 1);
            ASSERT_LE(p->offset, w.length);
            ASSERT_EQ(Show(*p), Show(PosAt(p->offset)));
        }
        ASSERT_TRUE(w.mark == 0 || (w.mark >= 1 && w.mark <= w.length)) << w.mark;
        for (int i = 1; i <= w.savedCount; ++i) {
            ASSERT_GE(w.savedPositions[i], 1);
            ASSERT_LE(w.savedPositions[i], w.length);
        }
    }

    // A command that edits at `at` places its positions itself: each held
    // position at or after `at` is walked back to a spot the edit does not
    // touch, and after the edit forward again to where its byte went.
    struct Anchor {
        TextPos* pos;
        uint32_t oldOffset;
        uint32_t base;
    };
    std::vector<Anchor> WalkBack(uint32_t at) {
        std::vector<Anchor> anchors;
        uint32_t base = at > 1 ? static_cast<uint32_t>(at - 1) : 1;
        for (TextPos* p : Held()) {
            if (p->offset < at) continue;
            anchors.push_back({p, p->offset, base});
            CharsLeft(*p, static_cast<uint32_t>(p->offset - base));
            EXPECT_EQ(p->offset, base);
        }
        return anchors;
    }

    void Insert(uint32_t at, const std::string& bytes) {
        std::vector<Anchor> anchors = WalkBack(at);
        uint32_t n = static_cast<uint32_t>(bytes.size());
        bool ok = OpenGap(at, n);
        if (ok) {
            std::memcpy(Cur().text + at, bytes.data(), n);
            model.insert(at - 1, bytes);
        }
        for (const Anchor& a : anchors)
            CharsRight(*a.pos, static_cast<uint32_t>(a.oldOffset - a.base + (ok ? n : 0)));
    }

    void Delete(uint32_t at, uint32_t n) {
        std::vector<Anchor> anchors = WalkBack(at);
        DeleteBytes(at, n);
        model.erase(at - 1, n);
        for (const Anchor& a : anchors) {
            uint32_t target = a.oldOffset >= at + n ? static_cast<uint32_t>(a.oldOffset - n) : at;
            CharsRight(*a.pos, static_cast<uint32_t>(target - a.base));
        }
    }

    // The nearest match of s strictly after (forward) or before (backward)
    // `from`, never including the final 26: a brute-force count over the model.
    uint32_t ExpectedMatch(const std::string& s, uint32_t from, bool reverse, bool fold) {
        auto at = [&](size_t i) -> bool {  // i is 1-based
            if (i + s.size() - 1 > model.size()) return false;
            for (size_t k = 0; k < s.size(); ++k) {
                uint8_t t = static_cast<uint8_t>(model[i - 1 + k]);
                uint8_t c = static_cast<uint8_t>(s[k]);
                if (fold ? FoldByte(t) != FoldByte(c) : t != c) return false;
            }
            return true;
        };
        if (!reverse) {
            for (size_t i = from + 1u; i <= model.size(); ++i)
                if (at(i)) return static_cast<uint32_t>(i);
        } else {
            for (size_t i = from - 1u; i >= 1; --i)
                if (at(i)) return static_cast<uint32_t>(i);
        }
        return 0;
    }

    void RandomStep() {
        VaviWindow& w = Cur();
        TextPos& p = *Held()[static_cast<size_t>(Rand(0, 4))];
        switch (Rand(0, 21)) {
            case 0:
            case 1:
            case 2: {  // typing at the cursor
                Insert(w.cursor.offset, RandomBytes(Rand(0, 6)));
                CheckInvariants("insert at the cursor");
                break;
            }
            case 3: {  // a block inserted anywhere
                Insert(static_cast<uint32_t>(Rand(1, w.length)), RandomBytes(Rand(0, 60)));
                CheckInvariants("insert anywhere");
                break;
            }
            case 4:
            case 5: {  // deleting at the cursor
                int room = w.length - w.cursor.offset;
                Delete(w.cursor.offset, static_cast<uint32_t>(Rand(0, std::min(room, 4))));
                CheckInvariants("delete at the cursor");
                break;
            }
            case 6: {  // a block removed anywhere
                uint32_t at = static_cast<uint32_t>(Rand(1, w.length));
                int room = w.length - at;
                Delete(at, static_cast<uint32_t>(Rand(0, std::min(room, 80))));
                CheckInvariants("delete anywhere");
                break;
            }
            case 7:
                CharsRight(p, static_cast<uint32_t>(Rand(0, 30)));
                CheckInvariants("CharsRight");
                break;
            case 8:
                CharsLeft(p, static_cast<uint32_t>(Rand(0, 30)));
                CheckInvariants("CharsLeft");
                break;
            case 9:
                LineStart(p);
                CheckInvariants("LineStart");
                ASSERT_EQ(p.column, 1);
                break;
            case 10:
                LineEnd(p);
                CheckInvariants("LineEnd");
                break;
            case 11:
                NextLineStart(p);
                CheckInvariants("NextLineStart");
                break;
            case 12:
                PrevLineStart(p);
                CheckInvariants("PrevLineStart");
                ASSERT_EQ(p.column, 1);
                break;
            case 13:
                WordRight(p);
                CheckInvariants("WordRight");
                break;
            case 14:
                WordLeft(p);
                CheckInvariants("WordLeft");
                break;
            case 15: {
                TextPos q{static_cast<uint32_t>(Rand(1, w.length)), 0, 777};
                q.line = PosAt(q.offset).line;
                ComputeColumn(q);
                p = q;
                CheckInvariants("ComputeColumn");
                break;
            }
            case 16:
            case 17: {  // a motion key on the cursor, then the wanted-column rule
                static const KeyCode keys[] = {KeyLeft,     KeyRight,     KeyUp,       KeyDown,
                                               KeyPgUp,     KeyPgDn,      KeyHome,     KeyEnd,
                                               KeyCtrlHome, KeyCtrlEnd,   KeyCtrlPgUp, KeyCtrlPgDn,
                                               KeyCtrlLeft, KeyCtrlRight, 'x'};
                KeyCode key = keys[Rand(0, 14)];
                // The screen top is a line start, as the display leaves it.
                LineStart(w.screenTop);
                RunMotionCommand(key);
                ApplyWantedColumn(w, key);
                CheckInvariants("motion command");
                if (key == KeyLeft || key == KeyRight) { ASSERT_NE(w.cursor.column, 0); }
                if (key != KeyUp && key != KeyDown && key != KeyPgUp && key != KeyPgDn) {
                    ASSERT_EQ(w.wantedColumn, w.cursor.column);
                }
                break;
            }
            case 18: {  // a search for a piece of the text, or for random bytes
                std::string s;
                if (!model.empty() && Rand(0, 3) != 0) {
                    size_t from = static_cast<size_t>(Rand(0, static_cast<int>(model.size()) - 1));
                    s = model.substr(from, static_cast<size_t>(Rand(1, 4)));
                    if (Rand(0, 5) == 0) s += '\x1a';
                } else {
                    s = RandomBytes(Rand(0, 3));
                }
                Search.ReverseFlag = Rand(0, 1) == 1;
                Search.IgnoreCaseFlag = Rand(0, 1) == 1;
                TextPos saved = p;
                uint32_t want = s.empty() ? 0
                                          : ExpectedMatch(s, p.offset, Search.ReverseFlag,
                                                          Search.IgnoreCaseFlag);
                FindNext(s, p);
                ASSERT_EQ(Search.FoundFlag ? p.offset : 0, want) << testing::PrintToString(s);
                if (!Search.FoundFlag) p = saved;  // every caller restores its own copy
                CheckInvariants("FindNext");
                break;
            }
            case 19: {  // bracket scans from wherever the position stands
                TextPos start = p;
                bool forward = Rand(0, 1) == 1;
                if (forward) MatchForward('(', ')', p);
                else MatchBackward('(', ')', p);
                CheckInvariants("bracket scan");
                if (Search.FoundFlag) {
                    ASSERT_EQ(w.text[p.offset], forward ? ')' : '(');
                    // Between the two (inclusive of the found byte, exclusive of
                    // the start) the opens and closes balance to one.
                    int balance = 0;
                    uint32_t lo = forward ? start.offset + 1 : p.offset;
                    uint32_t hi = forward ? p.offset : start.offset - 1;
                    for (uint32_t i = lo; i <= hi; ++i)
                        balance += (w.text[i] == '(') - (w.text[i] == ')');
                    ASSERT_EQ(balance, forward ? -1 : 1);
                }
                break;
            }
            case 20: {  // the block mark and the position stack
                int r = Rand(0, 3);
                if (r == 0) w.mark = 0;
                else if (r == 1) w.mark = static_cast<uint32_t>(Rand(1, w.length));
                else if (r == 2 && w.savedCount < MaxSavedPositions)
                    w.savedPositions[++w.savedCount] = static_cast<uint32_t>(Rand(1, w.length));
                else if (w.savedCount > 0) --w.savedCount;
                CheckInvariants("mark and stack");
                break;
            }
            default: {  // Up/Down/PgUp/PgDn walking to a wanted column
                w.wantedColumn = static_cast<uint32_t>(Rand(1, 80));
                KeyCode key = Rand(0, 1) ? KeyDown : KeyUp;
                if (key == KeyDown) CmdLineDown();
                else CmdLineUp();
                ApplyWantedColumn(w, key);
                CheckInvariants("vertical motion");
                break;
            }
        }
    }
};

TEST_P(BufferPropertyTest, InvariantsHoldAfterEveryCall) {
    const PropertyRun run = GetParam();
    rng.seed(run.seed);
    model = RandomBytes(run.initialBytes);
    SetText(model);
    for (TextPos& e : extra) e = PosAt(static_cast<uint32_t>(Rand(1, Cur().length)));
    Cur().screenTop = PosAt(static_cast<uint32_t>(Rand(1, Cur().length)));
    LineStart(Cur().screenTop);
    CheckInvariants("start");
    for (int i = 0; i < run.steps && !HasFatalFailure(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        RandomStep();
        if (Cur().length > 4000) {  // keep the text small so recounts stay cheap
            Delete(1, static_cast<uint32_t>(Cur().length - 3000));
            CheckInvariants("trim");
        }
    }
}

// Once with large-files = on over a text of 300 KB: offsets and lines past
// 65,535, the store growing as the edits need, the same invariants.
class LargeBufferPropertyTest : public BufferPropertyTest {};

TEST_F(LargeBufferPropertyTest, InvariantsHoldOver300KBWithLargeFiles) {
    SetOption(Opt("large-files", "on"));
    rng.seed(65537);
    model = RandomBytes(300000);
    SetText(model);
    for (TextPos& e : extra) e = PosAt(static_cast<uint32_t>(Rand(1, Cur().length)));
    Cur().screenTop = PosAt(static_cast<uint32_t>(Rand(200000, Cur().length)));
    LineStart(Cur().screenTop);
    CheckInvariants("start");
    for (int i = 0; i < 400 && !HasFatalFailure(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        RandomStep();
    }
    EXPECT_GT(Cur().length, 65536u);
}

// Edits at the end of an almost full buffer: insertions that do not fit must
// fail whole (the model is not changed) and the others must fill it exactly.
class FullBufferPropertyTest : public BufferPropertyTest {};

TEST_F(FullBufferPropertyTest, EditsAtTheEdgeOfAFullBuffer) {
    rng.seed(5);
    model = RandomBytes(MaxTextLength() - 40);
    SetText(model);
    for (TextPos* p : Held()) *p = PosAt(static_cast<uint32_t>(Cur().length - Rand(0, 100)));
    CheckInvariants("start");
    int refused = 0, filled = 0;
    for (int i = 0; i < 250 && !HasFatalFailure(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        VaviWindow& w = Cur();
        uint32_t at = static_cast<uint32_t>(w.length - Rand(0, 60));
        if (Rand(0, 2) != 0) {
            const uint32_t before = w.length;
            const std::string bytes = RandomBytes(Rand(1, 12));
            Insert(at, bytes);
            if (w.length == before) ++refused;
            if (w.length == MaxTextLength()) ++filled;
        } else {
            Delete(at, static_cast<uint32_t>(Rand(0, std::min<uint32_t>(w.length - at, 10))));
        }
        CheckInvariants("edit near the end");
        if (Rand(0, 3) == 0) {
            CharsLeft(w.cursor, static_cast<uint32_t>(Rand(0, 20)));
            WordRight(w.cursor);
            CheckInvariants("motion near the end");
        }
    }
    EXPECT_GT(refused, 0) << "some insertions should not have fit";
    EXPECT_GT(filled, 0) << "the buffer should have been filled to its last byte";
}

// The store's gap against a flat model: random insertions (some far larger
// than the store, so that it grows with the gap inside), deletions,
// replacements, widenings and reads at random places with the edits leaving
// the gap where they happen. After every step the text, its length, every
// kind of read (spans of every shape, single bytes, copies, CR counts) and
// the edits recorded are compared with the model.
class GapStoreTest : public BufferPropertyTest {
protected:
    std::string recorded;  // the model as the edits taken so far rebuild it

    // The model with its final 26 and the readable 0 after it: offset i is flat[i - 1].
    std::string Flat26() const { return model + std::string("\x1a\0", 2); }

    uint32_t RandomOffset(uint32_t lo, uint32_t hi) {
        // Near the ends, near the gap, or anywhere.
        const VaviWindow& w = Cur();
        const uint32_t gap = w.freeAt == FlatText ? hi : w.freeAt;
        uint32_t at = 0;
        switch (Rand(0, 3)) {
            case 0: at = lo + static_cast<uint32_t>(Rand(0, 3)); break;
            case 1: at = hi - static_cast<uint32_t>(Rand(0, 3)); break;
            case 2: at = gap + static_cast<uint32_t>(Rand(-4, 4)); break;
            default: at = lo + static_cast<uint32_t>(Rand(0, static_cast<int>(hi - lo))); break;
        }
        return at < lo ? lo : at > hi ? hi : at;
    }

    void CheckRead(const char* step) {
        SCOPED_TRACE(step);
        const VaviWindow& w = Cur();
        ASSERT_EQ(w.length, model.size() + 1);
        const std::string flat = Flat26();
        // The whole text, copied out without moving the gap, and byte by byte.
        ASSERT_EQ(TextCopy(w, 1, w.length + 2), flat);
        for (int k = 0; k < 16; ++k) {
            const uint32_t at = RandomOffset(1, w.length + 1);
            ASSERT_EQ(TextByte(w, at), static_cast<uint8_t>(flat[at - 1])) << "byte " << at;
        }
        // A span of random shape: every byte of it where the model has it.
        uint32_t from = RandomOffset(1, w.length + 1), to = RandomOffset(1, w.length + 2);
        if (from > to) std::swap(from, to);
        const uint8_t* p = TextSpan(w, from, to);
        ASSERT_EQ(std::memcmp(p + from, flat.data() + from - 1, to - from), 0)
            << "span " << from << ".." << to;
        ASSERT_EQ(CountCrs(w, from, to), static_cast<uint32_t>(std::count(
                                             flat.begin() + from - 1, flat.begin() + to - 1, '\r')))
            << "CRs in " << from << ".." << to;
        if (Rand(0, 40) == 0) {
            ASSERT_EQ(std::memcmp(Flat(w) + 1, flat.data(), flat.size()), 0) << "flat";
            ASSERT_EQ(w.freeAt, FlatText);
        }
    }

    // The edits the primitives recorded, applied to the text they started
    // from, give the text as it stands.
    void CheckEdits() {
        for (const Edit& e : TakeEdits(Cur())) {
            ASSERT_EQ(recorded.compare(e.offset - 1, e.removed.size(), e.removed), 0)
                << "removed bytes at " << e.offset;
            recorded.replace(e.offset - 1, e.removed.size(), e.inserted);
        }
        ASSERT_EQ(recorded, model);
    }

    void GapStep() {
        VaviWindow& w = Cur();
        const int kind = Rand(0, 9);
        if (kind < 4) {
            // An insertion, now and then one larger than the whole store.
            const uint32_t at = RandomOffset(1, w.length);
            const int n = Rand(0, 30) == 0 ? Rand(70000, 140000) : Rand(1, 40);
            const std::string bytes = RandomBytes(n);
            ASSERT_TRUE(OpenGap(at, static_cast<uint32_t>(bytes.size())));
            std::memcpy(w.text + at, bytes.data(), bytes.size());
            model.insert(at - 1, bytes);
            if (Rand(0, 3) == 0) {
                // The room lengthened at its end, as a load learns it needs more.
                const std::string more = RandomBytes(Rand(1, 20));
                const uint32_t end = static_cast<uint32_t>(at + bytes.size());
                ASSERT_TRUE(WidenGap(static_cast<uint32_t>(more.size())));
                std::memcpy(WritableSpan(w, end, static_cast<uint32_t>(end + more.size())) + end,
                            more.data(), more.size());
                model.insert(end - 1, more);
            }
        } else if (kind < 7) {
            const uint32_t at = RandomOffset(1, w.length);
            const int most = static_cast<int>(w.length - at);
            const auto n =
                static_cast<uint32_t>(Rand(0, std::min(most, Rand(0, 9) == 0 ? 5000 : 40)));
            DeleteBytes(at, n);
            model.erase(at - 1, n);
        } else if (kind < 9 && w.length > 1) {
            const uint32_t at = RandomOffset(1, w.length - 1);
            const auto n = static_cast<uint32_t>(
                Rand(1, static_cast<int>(std::min<uint32_t>(w.length - at, 30))));
            const std::string bytes = RandomBytes(static_cast<int>(n));
            ReplaceBytes(at, reinterpret_cast<const uint8_t*>(bytes.data()), n);
            model.replace(at - 1, n, bytes);
        } else {
            ASSERT_NO_FATAL_FAILURE(CheckEdits());
        }
        if (model.size() > 600000) {
            DeleteBytes(1, static_cast<uint32_t>(model.size() - 300000));
            model.erase(0, model.size() - 300000);
        }
    }
};

TEST_P(GapStoreTest, TheGappedStoreReadsAsTheFlatModel) {
    const PropertyRun run = GetParam();
    SetOption(Opt("large-files", "on"));
    rng.seed(run.seed);
    model = RandomBytes(run.initialBytes);
    SetText(model);
    DropEdits(Cur());
    recorded = model;
    Windows.keepGap = true;
    bool gapInside = false;
    for (int i = 0; i < run.steps && !HasFatalFailure(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        ASSERT_NO_FATAL_FAILURE(GapStep());
        gapInside = gapInside || (Cur().freeAt != FlatText && Cur().freeAt < Cur().length);
        ASSERT_NO_FATAL_FAILURE(CheckRead("after the step"));
    }
    ASSERT_NO_FATAL_FAILURE(CheckEdits());
    Windows.keepGap = false;
    EXPECT_TRUE(gapInside) << "the edits never left the gap inside the text";
}

INSTANTIATE_TEST_SUITE_P(Texts, GapStoreTest,
                         testing::Values(PropertyRun{3, 0, 1500}, PropertyRun{11, 1500, 1500},
                                         PropertyRun{70, 70000, 600},
                                         PropertyRun{300, 300000, 300}),
                         [](const testing::TestParamInfo<PropertyRun>& info) {
                             return "seed" + std::to_string(info.param.seed) + "_" +
                                    std::to_string(info.param.initialBytes) + "bytes";
                         });

INSTANTIATE_TEST_SUITE_P(Seeds, BufferPropertyTest,
                         testing::Values(PropertyRun{1, 1500, 3000}, PropertyRun{7, 0, 3000},
                                         PropertyRun{2024, 300, 3000}, PropertyRun{99, 3000, 1500}),
                         [](const testing::TestParamInfo<PropertyRun>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

}  // namespace
