// The journal's bytes and names, without a platform: records and their
// checksums, the cut at a torn or damaged tail, the header's format field, and
// the names journals take.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "FixtureTexts.h"
#include "JournalReplay.h"
#include "buffer/Window.h"
#include "files/JournalCodec.h"

namespace {

Edit MakeEdit(uint32_t offset, const std::string& removed, const std::string& inserted) {
    Edit e;
    e.offset = offset;
    e.removed = removed;
    e.inserted = inserted;
    return e;
}

JournalHeader SampleHeader() {
    JournalHeader h;
    h.fileName = "/home/u/notes.txt";
    h.file = FileStamp{true, false, 2049, 1234567, 42, 1700000000123456789};
    h.textChecksum = 0xDEADBEEF;
    h.textLength = 41;
    h.format = JournalFormatBits(FileFormat{true, true, true, false});
    h.window = 2;
    h.pid = 4321;
    h.started = 1700000001;
    return h;
}

// A journal of three records: two commands' edits and a snapshot.
std::string ThreeRecords(std::vector<size_t>& ends) {
    std::string j = EncodeJournalStart(SampleHeader());
    ends.push_back(j.size());
    AppendEditsRecord(j, {MakeEdit(1, "", "abc"), MakeEdit(2, "b", "")});
    ends.push_back(j.size());
    AppendEditsRecord(j, {MakeEdit(2, "c", "XYZ")});
    ends.push_back(j.size());
    const std::string snap = "whole\r\ntext";
    AppendSnapshotRecord(j, reinterpret_cast<const uint8_t*>(snap.data()), snap.size());
    ends.push_back(j.size());
    return j;
}

}  // namespace

TEST(JournalEncoding, HeaderAndRecordsRoundTrip) {
    std::vector<size_t> ends;
    const std::string j = ThreeRecords(ends);
    EXPECT_EQ(j.substr(0, 4), "WYNJ");
    EXPECT_EQ(static_cast<uint8_t>(j[4]), JournalVersion);
    const DecodedJournal d = DecodeJournal(j);
    ASSERT_TRUE(d.valid);
    const JournalHeader want = SampleHeader();
    EXPECT_EQ(d.header.fileName, want.fileName);
    EXPECT_TRUE(d.header.file == want.file);
    EXPECT_EQ(d.header.textChecksum, want.textChecksum);
    EXPECT_EQ(d.header.textLength, want.textLength);
    EXPECT_EQ(d.header.format, want.format);
    EXPECT_EQ(d.header.window, want.window);
    EXPECT_EQ(d.header.pid, want.pid);
    EXPECT_EQ(d.header.started, want.started);
    ASSERT_EQ(d.records.size(), 3u);
    ASSERT_EQ(d.records[0].edits.size(), 2u);
    EXPECT_EQ(d.records[0].edits[0].inserted, "abc");
    EXPECT_EQ(d.records[0].edits[1].offset, 2);
    EXPECT_EQ(d.records[0].edits[1].removed, "b");
    EXPECT_EQ(d.records[1].edits[0].removed, "c");
    EXPECT_EQ(d.records[1].edits[0].inserted, "XYZ");
    EXPECT_TRUE(d.records[2].snapshot);
    EXPECT_EQ(d.records[2].text, "whole\r\ntext");
    EXPECT_EQ(d.goodBytes, j.size());

    std::string text;
    ASSERT_TRUE(ApplyJournalRecordsTo(text, {d.records[0], d.records[1]}));
    EXPECT_EQ(text, "aXYZ");
}

// Both sums, the records' and the texts' (whose lanes take 32 bytes a step:
// 61 bytes reach a whole step and a tail of each size, 200 several steps).
class ChecksumTest : public testing::TestWithParam<std::tuple<int, size_t>> {};

TEST_P(ChecksumTest, SeesEveryByteAndTheLength) {
    const int which = std::get<0>(GetParam());
    const size_t length = std::get<1>(GetParam());
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    const auto sum = [which](const std::string& s) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
        return which == 0 ? Checksum(bytes, s.size()) : TextBytesChecksum(bytes, s.size());
    };
    const uint32_t good = sum(text);
    for (size_t at = 0; at < text.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
            std::string bad = text;
            bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
            EXPECT_NE(sum(bad), good);
        }
    }
    // Cut short, or zeros added (a tail the file system filled in): a new sum.
    for (size_t n = 0; n < text.size(); ++n) EXPECT_NE(sum(text.substr(0, n)), good) << n;
    EXPECT_NE(sum(text + std::string(3, '\0')), good);
    EXPECT_NE(sum(""), sum(std::string(1, '\0')));
    // Two words of the text swapped (each lane sees its own words in turn).
    std::string swapped = text;
    std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + 8);
    EXPECT_NE(sum(swapped), good);
}

INSTANTIATE_TEST_SUITE_P(Sums, ChecksumTest,
                         testing::Combine(testing::Values(0, 1), testing::Values(61, 200)),
                         [](const testing::TestParamInfo<std::tuple<int, size_t>>& p) {
                             return std::string(std::get<0>(p.param) == 0 ? "Records" : "Texts") +
                                    std::to_string(std::get<1>(p.param));
                         });

// The text's sum taken in parts of every size, a part that ends inside a
// step of 32 bytes included, is the sum of the whole.
TEST(JournalEncoding, TheTextsSumInPartsIsTheWholeOnes) {
    std::string text;
    for (size_t i = 0; i < 1000; ++i) text += static_cast<char>('a' + (i * 7) % 26);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const uint32_t whole = TextBytesChecksum(bytes, text.size());
    for (size_t part = 1; part <= 70; ++part) {
        SCOPED_TRACE("parts of " + std::to_string(part));
        TextSum s = StartTextSum(bytes, text.size());
        for (size_t at = part; at < text.size(); at += part) AddToTextSum(s, at);
        EXPECT_EQ(FinishTextSum(s), whole);
    }
}

// A journal left by the editor of 64 KB windows (version 1: 16-bit offsets
// and lengths), kept as its bytes: it is still read, record by record.
TEST(JournalEncoding, AVersion1JournalIsStillRead) {
    const std::string j = ReadRepositoryFixture("journal-v1.wj");
    ASSERT_EQ(static_cast<uint8_t>(j.at(4)), 1);
    const DecodedJournal d = DecodeJournal(j);
    ASSERT_TRUE(d.valid);
    EXPECT_EQ(d.goodBytes, j.size());
    EXPECT_EQ(d.header.fileName, "/home/user/notes.txt");
    EXPECT_EQ(d.header.file.inode, 131074u);
    EXPECT_EQ(d.header.file.size, 25u);
    EXPECT_EQ(d.header.textLength, 25u);
    EXPECT_EQ(d.header.pid, 4242u);
    std::string text = "first line\r\nsecond line\r\n";
    EXPECT_EQ(d.header.textChecksum,
              Checksum(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ASSERT_EQ(d.records.size(), 4u);
    ASSERT_TRUE(ApplyJournalRecordsTo(text, {d.records[0], d.records[1]}));
    EXPECT_EQ(text, "1st line\r\nsecond line more\r\n");
    ASSERT_TRUE(ApplyJournalRecordsTo(text, {d.records[2], d.records[3]}));
    EXPECT_EQ(text, "a whole text\r\nof two lines");
}

// Version 2's offsets and lengths take 32 bits: an edit past 65,535 and a
// snapshot longer than that come back as they went in.
TEST(JournalEncoding, Version2HoldsOffsetsAndLengthsPast65535) {
    JournalHeader h = SampleHeader();
    h.textLength = 300000;
    std::string j = EncodeJournalStart(h);
    EXPECT_EQ(static_cast<uint8_t>(j[4]), JournalVersion);
    const std::string big(70000, 'q');
    AppendEditsRecord(j, {MakeEdit(200000, big, "x"), MakeEdit(65537, "ab", big)});
    const std::string snap = std::string(100000, 's') + "\r\n" + std::string(100000, 't');
    AppendSnapshotRecord(j, reinterpret_cast<const uint8_t*>(snap.data()), snap.size());
    const DecodedJournal d = DecodeJournal(j);
    ASSERT_TRUE(d.valid);
    EXPECT_EQ(d.header.textLength, 300000u);
    ASSERT_EQ(d.records.size(), 2u);
    ASSERT_EQ(d.records[0].edits.size(), 2u);
    EXPECT_EQ(d.records[0].edits[0].offset, 200000u);
    EXPECT_EQ(d.records[0].edits[0].removed, big);
    EXPECT_EQ(d.records[0].edits[1].offset, 65537u);
    EXPECT_EQ(d.records[0].edits[1].inserted, big);
    EXPECT_TRUE(d.records[1].snapshot);
    EXPECT_EQ(d.records[1].text, snap);
}

TEST(JournalEncoding, ATornTailIsDroppedAtTheLastWholeRecord) {
    std::vector<size_t> ends;
    const std::string j = ThreeRecords(ends);
    for (size_t cut = 0; cut <= j.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        const DecodedJournal d = DecodeJournal(j.substr(0, cut));
        size_t whole = 0;
        while (whole + 1 < ends.size() && ends[whole + 1] <= cut) ++whole;
        EXPECT_EQ(d.valid, cut >= ends[0]);
        EXPECT_EQ(d.records.size(), cut >= ends[0] ? whole : 0u);
    }
}

TEST(JournalEncoding, ADamagedRecordEndsTheJournal) {
    std::vector<size_t> ends;
    const std::string j = ThreeRecords(ends);
    // A flipped byte anywhere in record k (frame or payload) keeps the k records before it.
    for (size_t k = 0; k + 1 < ends.size(); ++k) {
        for (size_t at = ends[k]; at < ends[k + 1]; ++at) {
            SCOPED_TRACE("record " + std::to_string(k) + ", byte " + std::to_string(at));
            std::string bad = j;
            bad[at] = static_cast<char>(bad[at] ^ 0x20);
            const DecodedJournal d = DecodeJournal(bad);
            EXPECT_TRUE(d.valid);
            EXPECT_EQ(d.records.size(), k);
        }
    }
    // A damaged header, magic or version: no journal at all. (The version
    // byte is flipped to no version's: 3 made 2 reads as version 2, whose
    // header sums the text another way, so the text read never matches it.)
    for (size_t at = 0; at < ends[0]; ++at) {
        SCOPED_TRACE("header byte " + std::to_string(at));
        std::string bad = j;
        bad[at] = static_cast<char>(bad[at] ^ (at == 4 ? 0x40 : 0x01));
        EXPECT_FALSE(DecodeJournal(bad).valid);
    }
}

TEST(JournalEncoding, TheFormatFieldHoldsEveryFormat) {
    // Every combination a window can have, through the header's byte and back.
    const FileFormat formats[] = {
        {false, false, false, false, false}, {true, false, false, false, false},
        {false, true, false, false, false},  {true, true, false, false, false},
        {false, true, true, false, false},   {true, true, true, false, false},
        {false, true, false, true, false},   {false, true, true, true, false},
        {true, true, false, false, true},    {false, false, false, true, true},
    };
    uint8_t seen = 0;
    for (const FileFormat& f : formats) {
        SCOPED_TRACE(std::to_string(f.linuxLines) + std::to_string(f.utf8) +
                     std::to_string(f.byteOrderMark) + std::to_string(f.hadEofByte) +
                     std::to_string(f.endedWithLineEnd));
        const uint8_t bits = JournalFormatBits(f);
        const FileFormat back = JournalFileFormat(bits);
        EXPECT_EQ(back.linuxLines, f.linuxLines);
        EXPECT_EQ(back.utf8, f.utf8);
        EXPECT_EQ(back.byteOrderMark, f.byteOrderMark);
        EXPECT_EQ(back.hadEofByte, f.hadEofByte);
        EXPECT_EQ(back.endedWithLineEnd, f.endedWithLineEnd);
        seen = static_cast<uint8_t>(seen | bits);
    }
    EXPECT_EQ(JournalFormatBits(FileFormat{}), 0) << "the editor's own format is 0";
    EXPECT_EQ(seen, 31);
    // A mark without UTF-8 (a damaged byte) is no mark; bits it does not know are ignored.
    EXPECT_FALSE(JournalFileFormat(4).byteOrderMark);
    EXPECT_TRUE(JournalFileFormat(0xF9).linuxLines);
}

TEST(JournalNames, NamedAndUnnamedWindows) {
    const std::string a = JournalNameFor("/home/u/notes.txt");
    EXPECT_EQ(a.size(), 8 + 1 + std::string("notes.txt.wj").size());
    EXPECT_EQ(a.substr(8), "-notes.txt.wj");
    EXPECT_EQ(a.rfind(JournalPrefixFor("/home/u/notes.txt"), 0), 0u);
    // The same tail in another directory is another journal.
    EXPECT_NE(JournalNameFor("/home/v/notes.txt"), a);
    EXPECT_EQ(JournalNameFor("/home/u/notes.txt"), a);
    // Unsafe characters are replaced and long names cut.
    const std::string odd = JournalNameFor("/tmp/a b*c\x01" + std::string(60, 'z'));
    EXPECT_EQ(odd.find_first_of(" *\x01/"), std::string::npos);
    EXPECT_EQ(odd.size(), 8 + 1 + 40 + 3u);
    EXPECT_EQ(JournalOtherNameFor("/home/u/notes.txt", 2, 77),
              JournalPrefixFor("/home/u/notes.txt") + "notes.txt~77B.wj");
    EXPECT_EQ(UnnamedJournalName(3, 1234), "unnamed-C~1234.wj");
    EXPECT_EQ(NumberedJournalName("unnamed-C~1234.wj", 2), "unnamed-C~1234.2.wj");
    EXPECT_TRUE(IsJournalName(a));
    EXPECT_FALSE(IsJournalName("notes.wj.tmp"));
    EXPECT_FALSE(IsJournalName("wj"));
}
