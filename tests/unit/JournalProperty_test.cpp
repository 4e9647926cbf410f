// Random editing commands on real texts, journaled as the main loop does (a
// record after each command, or after a burst of them); the journal is then cut at every record boundary and at random bytes inside
// every record, and what is left, replayed onto the text as it was read, must
// give the text after the last command whose record is whole. The same on a
// UTF-8 window of multilingual text, whose text and positions must stay whole
// characters after every key. WYN_PROPERTY_KEYS changes the number of keys
// per text (default 1,500).
#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "CommandKeys.h"
#include "Fixture.h"
#include "FixtureTexts.h"
#include "JournalReplay.h"
#include "Utf8Windows.h"
#include "buffer/Window.h"
#include "files/Journal.h"
#include "files/JournalRecovery.h"
#include "files/Load.h"
#include "input/KeyNames.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "setup/Options.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

namespace {

constexpr long DefaultKeys = 1500;
constexpr int BatchKeys = 50;      // queued at once, so that an error's key wait finds a key
constexpr int CutsPerRecord = 3;   // random cuts inside each record
constexpr int WindowReplays = 12;  // cuts also replayed through the window's primitives

long KeyCount() { return PropertyKeyCount(DefaultKeys); }

// The text of a shared fixture up to its end-of-file byte: a file read in
// part is not what this is about.
std::string Fixture(const std::string& name) {
    std::string text = ReadFixture(name);
    text.resize(std::min(text.find('\x1A'), text.size()));
    return text.substr(0, 24000);
}

// Editing commands and motions that ask nothing (errors wait for one key).
const std::vector<KeyCode>& EditingKeys() {
    static const std::vector<KeyCode> keys = KeysOf(
        "<Left><Right><Up><Down><Home><End><PgUp><PgDn><C-Left><C-Right><C-PgUp><C-PgDn>"
        "<Enter><Tab><S-Tab><Ins><Del><BS><M-w><M-y><M-c><M-j><M-f><F5><S-F5><F6><S-F6><F7>"
        "<F8><M-s><M-g>");
    return keys;
}

KeyCode RandomKey(std::mt19937& rng) {
    const uint32_t pick = rng() % 100;
    if (pick < 55) return static_cast<uint16_t>(pick < 50 ? 'a' + rng() % 26 : ' ');
    if (pick < 58) return static_cast<uint16_t>(128 + rng() % 128);
    const std::vector<KeyCode>& keys = EditingKeys();
    return keys[rng() % keys.size()];
}

class JournalPropertyTest : public EditorTest {
protected:
    // `keys` random keys on `original`, read from a file, journaled and the
    // journal cut and replayed; with large, large-files = on.
    void CutAndReplay(const std::string& original, long keys, bool large) {
        ResetState();
        if (large) SetOption(Opt("large-files", "on"));
        platform.input.clear();
        std::mt19937 rng(static_cast<uint32_t>(original.size()));
        Settings.wrapLength = static_cast<uint16_t>(rng() % 2 == 0 ? 0 : 40 + rng() % 30);
        WriteFile("text.txt", original);
        LoadFileIntoWindow("text.txt");
        const std::string read = Text();

        // The journal's size after every command that wrote a record, and the text then.
        std::vector<uint64_t> ends;
        std::vector<std::string> texts_after;
        long dispatched = 0;
        while (dispatched < keys && !Prog.Hangup) {
            for (int k = 0; k < BatchKeys; ++k) platform.PushKey(RandomKey(rng));
            // Last, a key that waits for nothing and asks nothing: the key an
            // error's wait takes when the batch's last key ended in one.
            platform.PushKey(KeysOf("<Home>")[0]);
            const bool inBurst = rng() % 4 == 0;
            while (platform.KeyWaiting() && !Prog.Hangup) {
                KeyCode key = ReadKeyCode();
                Dispatch(key);
                ++dispatched;
                // Keys typed one at a time are written one by one; a burst of
                // type-ahead as one record when the editor catches up.
                if (!inBurst) JournalWrite();
                if (inBurst && platform.KeyWaiting()) continue;
                JournalWrite();
                const JournalWindow& jw = Journal.windows[1];
                if (jw.fd < 0) continue;
                if (!ends.empty() && jw.bytes < ends.back()) {
                    // Rewritten as a snapshot: the cuts start again from there.
                    ends.clear();
                    texts_after.clear();
                }
                if (ends.empty() || jw.bytes != ends.back()) {
                    ends.push_back(jw.bytes);
                    texts_after.push_back(Text());
                }
            }
        }
        ASSERT_FALSE(Journal.disabled);
        ASSERT_GE(ends.size(), 20u) << "too few records to say anything";
        ASSERT_GE(Journal.windows[1].fd, 0);
        const std::string bytes = ReadFile(JournalDirectory() + "/" + Journal.windows[1].path);
        ASSERT_EQ(bytes.size(), ends.back());

        const DecodedJournal whole = DecodeJournal(bytes);
        ASSERT_TRUE(whole.valid);
        ASSERT_EQ(whole.records.size(), ends.size())
            << "one record per command that changed the text";
        // The text that stays when the first n records are whole.
        auto textWith = [&](size_t n) { return n == 0 ? read : texts_after[n - 1]; };
        // Replayed record by record, the text after each is the text after its command.
        std::string replayed = read;
        for (size_t k = 0; k < ends.size(); ++k) {
            ASSERT_TRUE(ApplyJournalRecordsTo(replayed, {whole.records[k]}));
            ASSERT_EQ(replayed, texts_after[k]) << "after record " << k;
        }

        // Every cut: at each boundary, and at random bytes inside each record.
        std::vector<std::pair<uint64_t, size_t>> cuts;  // cut, records that stay whole
        cuts.emplace_back(Journal.windows[1].headerBytes, 0);
        for (size_t k = 0; k < ends.size(); ++k) {
            const uint64_t start = k == 0 ? Journal.windows[1].headerBytes : ends[k - 1];
            cuts.emplace_back(ends[k], k + 1);
            for (int c = 0; c < CutsPerRecord && ends[k] > start + 1; ++c)
                cuts.emplace_back(start + 1 + rng() % (ends[k] - start - 1), k);
        }
        int windowReplays = 0;
        for (const auto& [cut, stay] : cuts) {
            SCOPED_TRACE("cut at byte " + std::to_string(cut));
            const DecodedJournal d = DecodeJournal(bytes.substr(0, cut));
            ASSERT_TRUE(d.valid);
            ASSERT_EQ(d.records.size(), stay);
            std::string text = read;
            if (stay * 8 < ends.size() || rng() % 16 == 0) {
                ASSERT_TRUE(ApplyJournalRecordsTo(text, d.records));
                ASSERT_EQ(text, textWith(stay));
            }
            if (windowReplays < WindowReplays && rng() % (cuts.size() / WindowReplays + 1) == 0) {
                // The recovery's own path: the records through the primitives of a window.
                ++windowReplays;
                Windows.currentWindow = 3;
                SetText(read);
                ASSERT_TRUE(ApplyJournalRecords(d.records));
                EXPECT_EQ(Text(), textWith(stay));
                Windows.currentWindow = 1;
            }
        }
        EXPECT_GT(windowReplays, 0);
        EndJournals();
    }
};

TEST_F(JournalPropertyTest, ACutJournalReplaysToTheLastWholeCommand) {
    const char* const names[] = {"DOSMES.ASM", "FASTOPEN.TXT", "MSDATA.ASM", "README.DOC"};
    int texts = 0;
    for (const char* name : names) {
        const std::string original = Fixture(name);
        if (original.empty()) continue;
        ++texts;
        SCOPED_TRACE(name);
        CutAndReplay(original, KeyCount(), false);
    }
    EXPECT_GT(texts, 0) << "no fixture text found";
}

// The same once with large-files = on over a text of 300 KB: records at
// offsets past 65,535, snapshots of a large text, the store's gap kept
// where the keys type.
TEST_F(JournalPropertyTest, ACutJournalOf300KBReplaysToTheLastWholeCommand) {
    const std::string piece = Fixture("README.DOC");
    ASSERT_FALSE(piece.empty());
    std::string original;
    while (original.size() < 300000) original += piece;
    CutAndReplay(original, KeyCount() / 3, true);
}

TEST_F(JournalPropertyTest, AUtf8WindowsJournalReplaysToTheLastWholeCommand) {
    ResetState();
    platform.input.clear();
    std::mt19937 rng(2026);
    Settings.wrapLength = 60;
    // Written with LF line ends, the text is read into a UTF-8 window.
    std::string file = MultilingualText(20000);
    file.erase(std::remove(file.begin(), file.end(), '\r'), file.end());
    WriteFile("text.txt", file);
    LoadFileIntoWindow("text.txt");
    ASSERT_TRUE(Cur().format.utf8);
    const std::string read = Text();
    std::vector<uint64_t> ends;
    std::vector<std::string> textsAfter;
    for (long dispatched = 0; dispatched < KeyCount() && !Prog.Hangup;) {
        for (int k = 0; k < BatchKeys; ++k) {
            const uint32_t r = rng();
            platform.PushKey(r % 2 == 0 ? RandomCharacterKey(r >> 1)
                                        : EditingKeys()[(r >> 1) % EditingKeys().size()]);
        }
        while (platform.KeyWaiting() && !Prog.Hangup) {
            KeyCode key = ReadKeyCode();
            Dispatch(key);
            ++dispatched;
            const std::string fault = Utf8WindowFault(Cur());
            ASSERT_EQ(fault, "") << "after key " << KeyName(key) << " (" << dispatched << ")";
            JournalWrite();
            const JournalWindow& jw = Journal.windows[1];
            if (jw.fd < 0) continue;
            if (!ends.empty() && jw.bytes < ends.back()) {
                ends.clear();
                textsAfter.clear();
            }
            if (ends.empty() || jw.bytes != ends.back()) {
                ends.push_back(jw.bytes);
                textsAfter.push_back(Text());
            }
        }
    }
    ASSERT_GE(ends.size(), 20u);
    const std::string bytes = ReadFile(JournalDirectory() + "/" + Journal.windows[1].path);
    const DecodedJournal whole = DecodeJournal(bytes);
    ASSERT_TRUE(whole.valid);
    EXPECT_TRUE(JournalFileFormat(whole.header.format).utf8) << "the header records a UTF-8 window";
    ASSERT_EQ(whole.records.size(), ends.size());
    std::string replayed = read;
    for (size_t k = 0; k < ends.size(); ++k) {
        ASSERT_TRUE(ApplyJournalRecordsTo(replayed, {whole.records[k]}));
        ASSERT_EQ(replayed, textsAfter[k]) << "after record " << k;
    }
    // Cut inside a record: the records before it, through a window's primitives.
    for (int c = 0; c < 12; ++c) {
        const size_t k = rng() % ends.size();
        const uint64_t start = k == 0 ? Journal.windows[1].headerBytes : ends[k - 1];
        const uint64_t cut = start + 1 + rng() % (ends[k] - start);
        const DecodedJournal d = DecodeJournal(bytes.substr(0, cut));
        ASSERT_TRUE(d.valid);
        const size_t stay = cut == ends[k] ? k + 1 : k;
        ASSERT_EQ(d.records.size(), stay);
        Windows.currentWindow = 3;
        SetText(read);
        Cur().format.utf8 = true;
        ASSERT_TRUE(ApplyJournalRecords(d.records));
        EXPECT_EQ(Text(), stay == 0 ? read : textsAfter[stay - 1]);
        Windows.currentWindow = 1;
    }
    EndJournals();
}

}  // namespace
