// A zip archive's member read through zlib alone: what it takes it reads as libzip does, the
// data and its check spoilt are failures, and every other form is left to libzip untouched.

#include "exchange/tellico/TellicoReader.h"
#include "exchange/tellico/TellicoWriter.h"
#include "exchange/tellico/ZipMember.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Computes the checksum zip stores for each member, one bit at a time: the register starts as all
// ones, takes each byte into its low end and is complemented at the end. Empty data gives 0.
std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // 0 - (crc & 1) is a mask, all ones when the bit about to be shifted out is 1 and zero
        // otherwise, so the polynomial is mixed in only for a 1 bit.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Zip numbers are little-endian, so the low byte goes first. Bits above the sixteenth are dropped.
void Put16(std::string& to, std::uint32_t value) {
    to += static_cast<char>(value & 0xFF);
    to += static_cast<char>(value >> 8 & 0xFF);
}
// The low half goes first too: 0x04034b50 is written as 50 4B 03 04, which is "PK\x03\x04".
void Put32(std::string& to, std::uint32_t value) {
    Put16(to, value & 0xFFFF);
    Put16(to, value >> 16);
}
// Overwrites four bytes in place, so every other offset in the archive still holds. At least four
// bytes must follow the position, or the text grows.
void Set32(std::string& in, std::size_t at, std::uint32_t value) {
    std::string bytes;
    Put32(bytes, value);
    in.replace(at, 4, bytes);
}

// An archive of stored members, each of a name and its bytes, with a comment at the end.
std::string StoredArchive(const std::vector<std::pair<std::string, std::string>>& members,
                          const std::string& comment = "") {
    std::string archive, directory;
    for (const auto& [name, data] : members) {
        // Taken before the local header is appended, because the directory entry has to point at
        // that header's first byte.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const auto size = static_cast<std::uint32_t>(data.size());
        // The local header is 30 bytes before the name: signature, five 16-bit fields, checksum,
        // two sizes and two lengths. The sizes are equal because method 0 stores the data
        // unchanged.
        Put32(archive, 0x04034b50);
        for (const std::uint32_t field : {20u, 0u, 0u, 0u, 0u}) Put16(archive, field);
        Put32(archive, Crc32(data));
        Put32(archive, size);
        Put32(archive, size);
        Put16(archive, static_cast<std::uint32_t>(name.size()));
        Put16(archive, 0);
        archive += name + data;
        // The directory entry repeats the header's values at other offsets, counted from its
        // signature: flags at 8, method at 10, checksum at 16, packed size at 20, unpacked size at
        // 24. The tests below patch these places.
        Put32(directory, 0x02014b50);
        for (const std::uint32_t field : {20u, 20u, 0u, 0u, 0u, 0u}) Put16(directory, field);
        Put32(directory, Crc32(data));
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, static_cast<std::uint32_t>(name.size()));
        for (const std::uint32_t field : {0u, 0u, 0u, 0u}) Put16(directory, field);
        Put32(directory, 0);
        Put32(directory, offset);
        directory += name;
    }
    // Must be read before the directory is appended, as the end record gives the place where the
    // directory starts.
    const auto directoryAt = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<std::uint32_t>(members.size()));
    Put16(archive, static_cast<std::uint32_t>(members.size()));
    Put32(archive, static_cast<std::uint32_t>(directory.size()));
    Put32(archive, directoryAt);
    Put16(archive, static_cast<std::uint32_t>(comment.size()));
    return archive + comment;
}

// Where the archive's central directory entry of tellico.xml begins.
std::size_t CentralEntry(const std::string& archive) {
    // Searches from the back, so it finds the last directory entry. That is the entry of
    // tellico.xml only while no other member follows it in the directory.
    return archive.rfind(std::string("PK\x01\x02", 4));
}

// An XML text of several blocks, of lines told apart by their numbers.
std::string LongXml() {
    std::string xml = "<tellico>\n";
    // The size is checked before each line is added, so the text passes 300000 bytes by less than
    // one line.
    for (int line = 0; xml.size() < 300000; ++line)
        xml += " <entry id=\"" + std::to_string(line) + "\"><title>T " + std::to_string(line * 7) +
               "</title></entry>\n";
    return xml + "</tellico>\n";
}

struct Reading {
    MemberRead read;
    std::string bytes;
    int blocks = 0;
};

// Collects what the callback is handed and counts its calls. Returning false asks for a stop: with
// stopAfter 2 the first call gives true and the second false, its block already kept. The count
// never equals the default -1, so by default everything is read.
Reading Read(const std::string& archive, int stopAfter = -1) {
    Reading reading;
    reading.read = InflateZipMember(archive, "tellico.xml", [&](std::string_view block) {
        reading.bytes.append(block);
        return ++reading.blocks != stopAfter;
    });
    return reading;
}

TEST(ZipMember, ReadsTheCommonFormsAsTheyWereWritten) {
    const std::string xml = LongXml();
    struct Case {
        const char* what;
        std::string archive, xml;
    };
    const Case cases[] = {
        {"deflated, as the export writes it", TellicoArchive(xml), xml},
        {"stored, after another member, with a comment",
         StoredArchive({{"images/a.png", "PNG"}, {"tellico.xml", xml}}, "a comment"), xml},
        {"empty", StoredArchive({{"tellico.xml", ""}}), ""},
    };
    for (const Case& c : cases) {
        const Reading reading = Read(c.archive);
        EXPECT_EQ(reading.read, MemberRead::Whole) << c.what;
        EXPECT_EQ(reading.bytes.size(), c.xml.size()) << c.what;
        // Compared inside EXPECT_TRUE so that a mismatch prints the case's name and not two texts
        // of 300000 bytes.
        EXPECT_TRUE(reading.bytes == c.xml) << c.what;
    }
    // Several blocks, and none after take says no more.
    const Reading stopped = Read(TellicoArchive(xml), 2);
    EXPECT_EQ(stopped.read, MemberRead::Stopped);
    EXPECT_EQ(stopped.blocks, 2);
    EXPECT_TRUE(xml.starts_with(stopped.bytes));
}

TEST(ZipMember, SpoiltDataFailsAndOtherFormsAreLeftToLibzip) {
    const std::string xml = LongXml();
    const std::string deflated = TellicoArchive(xml);
    const std::string stored = StoredArchive({{"tellico.xml", xml}});
    const auto changed = [](std::string archive, std::size_t at, std::uint32_t value) {
        Set32(archive, at, value);
        return archive;
    };
    const auto flipped = [](std::string archive, std::size_t at) {
        // XOR with a value other than zero changes the byte whatever it was.
        archive[at] = static_cast<char>(archive[at] ^ 0x55);
        return archive;
    };
    struct Case {
        const char* what;
        std::string archive;
        MemberRead read;
    };
    // Offsets from CentralEntry pick a directory field; 30 + 11 skips a local header and the name
    // tellico.xml to reach the data. Set32 covers two 16-bit fields at +8 and +10: the value 1
    // sets flags 1 and method 0, and 12 sets method 12 and time 0. A size of 0xFFFFFFFF is zip's
    // sign that the real one is in a zip64 field.
    const Case cases[] = {
        {"a check that does not match", changed(deflated, CentralEntry(deflated) + 16, 1234),
         MemberRead::Failed},
        {"stored bytes changed", flipped(stored, 30 + 11 + 1000), MemberRead::Failed},
        {"deflated bytes changed", flipped(deflated, 30 + 11 + 40), MemberRead::Failed},
        {"a size larger than the data's",
         changed(deflated, CentralEntry(deflated) + 24, static_cast<std::uint32_t>(xml.size() + 1)),
         MemberRead::Failed},
        {"encrypted", changed(deflated, CentralEntry(deflated) + 8, 1), MemberRead::NotTaken},
        {"bzip2", changed(deflated, CentralEntry(deflated) + 10, 12), MemberRead::NotTaken},
        {"zip64 sizes", changed(deflated, CentralEntry(deflated) + 24, 0xFFFFFFFF),
         MemberRead::NotTaken},
        {"bytes after the end record", deflated + "junk", MemberRead::NotTaken},
        {"no such member", StoredArchive({{"other.xml", xml}}), MemberRead::NotTaken},
        {"the name twice", StoredArchive({{"tellico.xml", "a"}, {"tellico.xml", "b"}}),
         MemberRead::NotTaken},
        {"no archive", "PK\x03\x04 broken", MemberRead::NotTaken},
    };
    for (const Case& c : cases) {
        const Reading reading = Read(c.archive);
        EXPECT_EQ(reading.read, c.read) << c.what;
        // A form that is not taken must hand over no block, so that libzip can start afresh
        // without bytes arriving twice. A failed read may already have handed some over.
        if (c.read == MemberRead::NotTaken) {
            EXPECT_EQ(reading.blocks, 0) << c.what;
        }
    }
}

// A spoilt archive is refused in libzip's words; one libzip reads that zlib's reading leaves
// or fails is read all the same.
TEST(ZipMember, TheImportTellsLibzipsWordsAndLeavesItTheOtherForms) {
    const std::string xml = "<tellico><collection type=\"3\"><entry id=\"1\"><title>Mars</title>"
                            "</entry></collection></tellico>";
    std::string spoilt = TellicoArchive(xml);
    Set32(spoilt, CentralEntry(spoilt) + 16, 1234);
    const TextItems refused = ReadTellico(spoilt);
    // Has to be an ASSERT, since the next check indexes the first problem.
    ASSERT_EQ(refused.problems.size(), 1u);
    EXPECT_NE(refused.problems[0].message.find("cannot read tellico.xml in the archive: CRC"),
              std::string::npos)
        << refused.problems[0].message;

    // A size that is not the data's, which libzip does not hold against the archive: the
    // bytes zlib's reading handed over before it failed are libzip's too.
    std::string resized = TellicoArchive(xml);
    Set32(resized, CentralEntry(resized) + 24, static_cast<std::uint32_t>(xml.size() + 1));
    const TextItems read = ReadTellico(resized);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front().message;
    EXPECT_EQ(std::get<ItemValues>(read.items).size(), 1u);

    // Bytes after the end record.
    const TextItems trailed = ReadTellico(TellicoArchive(xml) + "junk");
    EXPECT_TRUE(trailed.problems.empty()) << trailed.problems.front().message;
    EXPECT_EQ(std::get<ItemValues>(trailed.items).size(), 1u);
}

} // namespace
