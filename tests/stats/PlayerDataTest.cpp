/*
 * Checks the readers and writers of the 464-byte player record against a stream assembled by hand
 * from a layout table. The table feeds a builder that can also reorder or drop members and change
 * the header names; writers must reproduce its bytes and readers must recover its values.
 * Comparisons work on raw bits, so NaN and negative zero count. Damaged or cut streams must raise
 * an error that gives the file and the byte of the fault. The table and the two pointer arrays
 * share one member order, and lookups by index depend on it.
 */
#include "stats/PlayerData.hpp"

#include "platform/Error.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace {

using rps::PlayerData;
using Bytes = std::vector<std::uint8_t>;

// Type codes as the stream stores them: 11 stands for a four-byte float value and 6 for an
// eight-byte double. The 11 that closes the stream is a record type and unrelated to this one.
constexpr std::uint8_t kSingle = 11;
constexpr std::uint8_t kDouble = 6;

// The file layout's member table, copied from the format document rather than from the writer,
// with one distinct value per member for the golden file.
struct LayoutRow {
    const char* name;
    // Offset of the length prefix, not of the text. For soloGameWins the prefix is at 58, its 12
    // characters fill 59 to 70, and the next prefix follows at 71.
    std::size_t nameAt;
    std::uint8_t nameLength;
    std::uint8_t typeCode;
    // Holds for the default member order only. Sixteen floats of 4 bytes run from 375 up to 439,
    // where the first of the 8-byte doubles begins.
    std::size_t valueAt;
    // Held as a double for both kinds. The builder narrows it for float rows, so those rows use
    // values a float represents exactly.
    double value;
};

// Row order must stay in step with kFloats followed by kDoubles, because ExpectSameBits takes its
// names from here by index. The tests also pick rows by number, such as 15 for totalCount.
constexpr std::array<LayoutRow, 19> kLayout{{
    {"soloGameWins", 58, 12, kSingle, 375, 1.25},
    {"soloRoundWins", 71, 13, kSingle, 379, -2.5},
    {"soloGameLosses", 85, 14, kSingle, 383, 3.0},
    {"soloRoundLosses", 100, 15, kSingle, 387, 4.75},
    {"soloGameDraws", 116, 13, kSingle, 391, 5.0},
    {"soloRoundDraws", 130, 14, kSingle, 395, 6.5},
    {"playerOneGameWins", 145, 17, kSingle, 399, 7.0},
    {"playerOneRoundWins", 163, 18, kSingle, 403, 8.125},
    {"playerTwoGameWins", 182, 17, kSingle, 407, 9.0},
    {"playerTwoRoundWins", 200, 18, kSingle, 411, -10.0},
    {"duoGameDraws", 219, 12, kSingle, 415, 11.0},
    {"duoRoundDraws", 232, 13, kSingle, 419, 12.0},
    {"rockCount", 246, 9, kSingle, 423, 13.0},
    {"paperCount", 256, 10, kSingle, 427, 14.0},
    {"scissorsCount", 267, 13, kSingle, 431, 15.0},
    {"totalCount", 281, 10, kSingle, 435, 42.0},
    {"rockPercent", 292, 11, kDouble, 439, 18.7},
    {"paperPercent", 304, 12, kDouble, 447, 33.3},
    {"scissorsPercent", 317, 15, kDouble, 455, 48.0},
}};

// The same members as pointers, in declaration order, for filling and comparing records.
constexpr std::array<float PlayerData::*, 16> kFloats{
    &PlayerData::soloGameWins,      &PlayerData::soloRoundWins,
    &PlayerData::soloGameLosses,    &PlayerData::soloRoundLosses,
    &PlayerData::soloGameDraws,     &PlayerData::soloRoundDraws,
    &PlayerData::playerOneGameWins, &PlayerData::playerOneRoundWins,
    &PlayerData::playerTwoGameWins, &PlayerData::playerTwoRoundWins,
    &PlayerData::duoGameDraws,      &PlayerData::duoRoundDraws,
    &PlayerData::rockCount,         &PlayerData::paperCount,
    &PlayerData::scissorsCount,     &PlayerData::totalCount,
};
// Continues the shared order: entry i here is row 16 + i of kLayout, so rockPercent is row 16.
constexpr std::array<double PlayerData::*, 3> kDoubles{
    &PlayerData::rockPercent, &PlayerData::paperPercent, &PlayerData::scissorsPercent};

// Handed to the readers beside the bytes. Error messages are expected to begin with it, and
// ErrorOffset relies on that to find the number.
const std::string kFile = "/data/SinglePlayerStats.dat";

// The record whose values are the golden table's, set by name.
PlayerData DistinctRecord() {
    // Must change together with kLayout, since one side of the comparisons comes from here and the
    // other from the table. The percentages are not derived from the counts: 13 of 42 is about 31
    // percent, yet rockPercent is 18.7. The values only need to be distinct so that swapped
    // members show.
    return PlayerData{.soloGameWins = 1.25F,
                      .soloRoundWins = -2.5F,
                      .soloGameLosses = 3.0F,
                      .soloRoundLosses = 4.75F,
                      .soloGameDraws = 5.0F,
                      .soloRoundDraws = 6.5F,
                      .playerOneGameWins = 7.0F,
                      .playerOneRoundWins = 8.125F,
                      .playerTwoGameWins = 9.0F,
                      .playerTwoRoundWins = -10.0F,
                      .duoGameDraws = 11.0F,
                      .duoRoundDraws = 12.0F,
                      .rockCount = 13.0F,
                      .paperCount = 14.0F,
                      .scissorsCount = 15.0F,
                      .totalCount = 42.0F,
                      .rockPercent = 18.7,
                      .paperPercent = 33.3,
                      .scissorsPercent = 48.0};
}

// Appends the low size bytes of value, least significant first. With size 4 the float 1.25, whose
// bits are 0x3FA00000, becomes 00 00 A0 3F. The size may not exceed 8, as a shift by 64 or more is
// undefined.
void PushLE(Bytes& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Writes the length in groups of seven bits, lowest group first, and then the characters without a
// terminator. The high bit of a length byte says that another one follows: 15 is the single byte
// 0x0F, while 200 becomes 0xC8 0x01. An empty text is a lone zero byte.
void PushString(Bytes& out, const std::string& text) {
    auto length = text.size();
    while (length >= 0x80) {
        out.push_back(static_cast<std::uint8_t>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), text.begin(), text.end());
}

// What a hand-built stream varies from the layout the game writes.
struct StreamShape {
    // Indices into kLayout, by default 0 to 18. Names, type codes and values all follow it, so
    // permuting it gives another valid stream, and erasing an entry removes that member
    // consistently, count included.
    std::vector<std::size_t> order = [] {
        std::vector<std::size_t> all(kLayout.size());
        std::iota(all.begin(), all.end(), 0);
        return all;
    }();
    std::string libraryName = "Assembly-CSharp";
    std::string className = "PlayerData";
};

// Builds a stream byte by byte from the layout table, with the golden values.
Bytes BuildStream(const StreamShape& shape = {}) {
    Bytes out;
    out.push_back(0);
    // Id of the root object. It has to equal the id written after the class record type below; a 7
    // here makes the reader object at byte 39, where that second id stands.
    PushLE(out, 1, 4);
    PushLE(out, 0xFFFFFFFF, 4);
    PushLE(out, 1, 4);
    PushLE(out, 0, 4);
    out.push_back(12);
    // Id given to the library. The class refers back to it with the 2 written just before the
    // values, so the two must agree.
    PushLE(out, 2, 4);
    PushString(out, shape.libraryName);
    out.push_back(5);
    PushLE(out, 1, 4);
    PushString(out, shape.className);
    PushLE(out, shape.order.size(), 4);
    // Names, type codes and values are separate runs, and position alone ties a value to its name.
    // The loops must therefore walk the order identically.
    for (const std::size_t i : shape.order) {
        PushString(out, kLayout[i].name);
    }
    // One zero type kind per member; in the default shape these occupy bytes 333 to 351, directly
    // before the type codes.
    out.insert(out.end(), shape.order.size(), 0);
    for (const std::size_t i : shape.order) {
        out.push_back(kLayout[i].typeCode);
    }
    PushLE(out, 2, 4);
    for (const std::size_t i : shape.order) {
        const LayoutRow& row = kLayout[i];
        if (row.typeCode == kSingle) {
            // Narrow first, then take the bits: casting the double's own bits would give eight
            // bytes of another format. Double rows skip the narrowing because 18.7 would lose
            // precision as a float.
            PushLE(out, std::bit_cast<std::uint32_t>(static_cast<float>(row.value)), 4);
        } else {
            PushLE(out, std::bit_cast<std::uint64_t>(row.value), 8);
        }
    }
    out.push_back(11);
    return out;
}

// Compares bit patterns because == would treat 0.0 and -0.0 as equal and a NaN as different from
// itself. Failures do not stop the loop, so one run lists every member that differs.
void ExpectSameBits(const PlayerData& expected, const PlayerData& actual) {
    for (std::size_t i = 0; i < kFloats.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(expected.*kFloats[i]),
                  std::bit_cast<std::uint32_t>(actual.*kFloats[i]))
            << kLayout[i].name;
    }
    for (std::size_t i = 0; i < kDoubles.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(expected.*kDoubles[i]),
                  std::bit_cast<std::uint64_t>(actual.*kDoubles[i]))
            << kLayout[kFloats.size() + i].name;
    }
}

TEST(PlayerDataFile, WriterMatchesGoldenLayout) {
    const Bytes golden = BuildStream();
    // Fatal, because the checks below index into the stream at fixed offsets up to 463.
    ASSERT_EQ(golden.size(), rps::kPlayerDataFileSize);
    // The builder must land every name and value where the layout table puts it.
    for (const LayoutRow& row : kLayout) {
        EXPECT_EQ(golden[row.nameAt], row.nameLength) << row.name;
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(&golden[row.nameAt + 1]), row.nameLength),
            row.name);
    }
    // Anchors the parts the table has no column for: the first type kind, the first type code, the
    // library id, and the closing record at 455 + 8 = 463.
    EXPECT_EQ(golden[333], 0);
    EXPECT_EQ(golden[352], kSingle);
    EXPECT_EQ(golden[371], 2);
    EXPECT_EQ(golden[kLayout.back().valueAt + 8], 11);

    // The copying writer and the item-by-item one must both land on the golden bytes.
    for (const Bytes& written : {rps::WritePlayerData(DistinctRecord()),
                                 rps::WritePlayerDataItemByItem(DistinctRecord())}) {
        ASSERT_EQ(written.size(), golden.size());
        for (std::size_t i = 0; i < golden.size(); ++i) {
            EXPECT_EQ(written[i], golden[i]) << "byte " << i;
        }
    }
}

TEST(PlayerDataFile, ReaderTakesGoldenValuesByName) {
    // Distinct values make a mix-up visible: if two members were exchanged on reading, both would
    // fail.
    ExpectSameBits(DistinctRecord(), rps::ReadPlayerData(BuildStream(), kFile));
}

TEST(PlayerDataFile, ReaderAcceptsMembersInAnyOrder) {
    StreamShape reversed;
    // Puts the doubles first, so no value keeps the offset it has in the default order and a
    // reader with fixed offsets would fail.
    std::reverse(reversed.order.begin(), reversed.order.end());
    ExpectSameBits(DistinctRecord(), rps::ReadPlayerData(BuildStream(reversed), kFile));

    StreamShape interleaved;
    // A permutation of all 19 rows that scatters the doubles (16, 17 and 18) among the floats, so
    // the reader must advance by 4 or 8 bytes according to each member's type.
    interleaved.order = {16, 0, 15, 1, 17, 2, 14, 3, 18, 4, 13, 5, 12, 6, 11, 7, 10, 8, 9};
    ExpectSameBits(DistinctRecord(), rps::ReadPlayerData(BuildStream(interleaved), kFile));
}

TEST(PlayerDataFile, ReaderAcceptsAnyLibraryName) {
    // 200 bytes needs a two-byte length prefix, so this also exercises its decoding.
    for (const std::string& name : {std::string("RpsDuel"), std::string(), std::string(200, 'x')}) {
        StreamShape shape;
        shape.libraryName = name;
        ExpectSameBits(DistinctRecord(), rps::ReadPlayerData(BuildStream(shape), kFile));
        // Only the framing every save writes is copied; this one must go through the parser.
        PlayerData unused;
        // False means the fast path declines the stream, even though the full parser has just
        // accepted the same bytes.
        EXPECT_FALSE(rps::ReadSavedFraming(BuildStream(shape), unused));
    }
}

TEST(PlayerDataFile, ReaderAcceptsNonMinimalLengthPrefix) {
    Bytes stream = BuildStream();
    // 15 written as 0x8F 0x00: same value, one byte longer.
    stream[22] = 0x8F;
    // The prefix now decodes as 0x0F plus 0 shifted left by 7, still 15. Everything behind it
    // moves up by one, so this also fails a reader that counts on fixed offsets.
    stream.insert(stream.begin() + 23, 0x00);
    ExpectSameBits(DistinctRecord(), rps::ReadPlayerData(stream, kFile));
}

// One bit pattern for every float member and one for every double member.
struct BitsCase {
    const char* label;
    std::uint32_t floatBits;
    std::uint64_t doubleBits;
};

// Names the case in test lists, which would otherwise show the struct's raw bytes.
void PrintTo(const BitsCase& c, std::ostream* os) {
    *os << c.label;
}

class PlayerDataRoundTrip : public ::testing::TestWithParam<BitsCase> {};

// Sends one bit pattern through both writers and all three ways of reading. Checking the stored
// bytes first matters: a writer and reader that made the same mistake would otherwise cancel out.
TEST_P(PlayerDataRoundTrip, KeepsEveryBit) {
    const BitsCase& c = GetParam();
    PlayerData data;
    for (const auto member : kFloats) {
        data.*member = std::bit_cast<float>(c.floatBits);
    }
    for (const auto member : kDoubles) {
        data.*member = std::bit_cast<double>(c.doubleBits);
    }

    const Bytes written = rps::WritePlayerData(data);
    ASSERT_EQ(written.size(), rps::kPlayerDataFileSize);
    for (const LayoutRow& row : kLayout) {
        const int size = row.typeCode == kSingle ? 4 : 8;
        const std::uint64_t bits = row.typeCode == kSingle ? c.floatBits : c.doubleBits;
        for (int i = 0; i < size; ++i) {
            // Expects little-endian storage, so byte i holds bits 8 * i and up. For the float
            // NegativeZero only the last of the four bytes is nonzero, 0x80.
            EXPECT_EQ(written[row.valueAt + static_cast<std::size_t>(i)],
                      static_cast<std::uint8_t>(bits >> (8 * i)))
                << row.name << " byte " << i;
        }
    }
    ExpectSameBits(data, rps::ReadPlayerData(written, kFile));
    EXPECT_EQ(written, rps::WritePlayerDataItemByItem(data));
    PlayerData copied;
    // Must succeed before copied is compared.
    ASSERT_TRUE(rps::ReadSavedFraming(written, copied));
    ExpectSameBits(data, copied);
    ExpectSameBits(data, rps::ReadPlayerDataItemByItem(written, kFile));
}

// The patterns are those that arithmetic or a conversion could alter, such as NaN payloads, signs
// of zero and denormals. Ordinary is 1.0 as a float and 18.7 as a double.
INSTANTIATE_TEST_SUITE_P(
    SpecialValues, PlayerDataRoundTrip,
    ::testing::Values(BitsCase{"Zero", 0x00000000, 0x0000000000000000},
                      BitsCase{"NegativeZero", 0x80000000, 0x8000000000000000},
                      BitsCase{"QuietNanWithPayload", 0x7FC12345, 0x7FF8000000012345},
                      BitsCase{"NegativeNan", 0xFFC00001, 0xFFF8000000000001},
                      BitsCase{"SignalingNan", 0x7F800001, 0x7FF0000000000001},
                      BitsCase{"Infinity", 0x7F800000, 0x7FF0000000000000},
                      BitsCase{"NegativeInfinity", 0xFF800000, 0xFFF0000000000000},
                      BitsCase{"SmallestDenormal", 0x00000001, 0x0000000000000001},
                      BitsCase{"NegativeLargestDenormal", 0x807FFFFF, 0x800FFFFFFFFFFFFF},
                      BitsCase{"LargestFinite", 0x7F7FFFFF, 0x7FEFFFFFFFFFFFFF},
                      BitsCase{"Ordinary", 0x3F800000, 0x4032B33333333333}),
    [](const ::testing::TestParamInfo<BitsCase>& testInfo) {
        // Becomes part of the test's name, so labels must be unique and made of letters, digits or
        // underscores.
        return std::string(testInfo.param.label);
    });

// Reads a damaged stream and hands back the error's message.
class PlayerDataRejection : public ::testing::Test {
protected:
    static std::string ReadError(const Bytes& stream) {
        try {
            rps::ReadPlayerData(stream, kFile);
        } catch (const platform::Error& e) {
            return e.what();
        }
        // Reached only if nothing was thrown. The failure is recorded without ending the test.
        ADD_FAILURE() << "a " << stream.size() << "-byte stream was accepted";
        return {};
    }

    static std::size_t ErrorOffset(const std::string& message) {
        const std::string lead = kFile + ": byte ";
        EXPECT_EQ(message.rfind(lead, 0), 0U) << message;
        // The number parse stops at the first character that is not a digit, so "byte 43: expected
        // ..." gives 43.
        return std::stoul(message.substr(lead.size()));
    }

    // Overwrites in place and leaves the length prefix alone, so the text must be as long as what
    // it replaces or later fields are damaged too.
    static void Replace(Bytes& stream, std::size_t at, const std::string& text) {
        std::copy(text.begin(), text.end(), stream.begin() + static_cast<std::ptrdiff_t>(at));
    }

    static void Splice(Bytes& stream, std::size_t at, std::size_t removed, const Bytes& inserted) {
        const auto pos = stream.begin() + static_cast<std::ptrdiff_t>(at);
        // Erasing returns the position after the removed bytes, which is where the new ones go.
        // The original iterator is no longer valid by then.
        stream.insert(stream.erase(pos, pos + static_cast<std::ptrdiff_t>(removed)),
                      inserted.begin(), inserted.end());
    }
};

TEST_F(PlayerDataRejection, EveryCutShortStream) {
    const Bytes golden = BuildStream();
    // Runs from the empty stream to 463 bytes, the case in which only the closing record is
    // missing.
    for (std::size_t length = 0; length < golden.size(); ++length) {
        // A fresh exact-size copy, so a sanitizer sees any read past the end.
        const Bytes prefix(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(length));
        const std::string message = ReadError(prefix);
        EXPECT_NE(message.find("cut short"), std::string::npos) << message;
        // The reported byte may lie before the cut, at the start of the field that did not fit,
        // but never beyond the end of the data.
        EXPECT_LE(ErrorOffset(message), length) << message;
    }
}

TEST_F(PlayerDataRejection, NamesFileAndByteOfTheFault) {
    struct Case {
        const char* label;
        std::function<void(Bytes&)> damage;
        std::size_t offset;
        const char* says;
    };
    // Offsets are those of the default shape and point at the start of the faulty field, not
    // always at the changed byte: the negative count alters byte 57 but is reported at 54. A
    // duplicate is reported at its second occurrence, 116.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, 0, "cut short"},
        {"trailing byte", [](Bytes& b) { b.push_back(0); }, 464, "after the message end"},
        {"header record type", [](Bytes& b) { b[0] = 1; }, 0, "record type 0"},
        {"library record type", [](Bytes& b) { b[17] = 5; }, 17, "record type 12"},
        {"class record type", [](Bytes& b) { b[38] = 4; }, 38, "record type 5"},
        {"message end record type", [](Bytes& b) { b[463] = 12; }, 463, "record type 11"},
        {"major version", [](Bytes& b) { b[9] = 2; }, 9, "major version"},
        {"minor version", [](Bytes& b) { b[13] = 1; }, 13, "minor version"},
        {"object is not the root", [](Bytes& b) { b[1] = 7; }, 39, "root object id 7"},
        {"another class", [](Bytes& b) { Replace(b, 44, "OtherClass"); }, 43,
         "found \"OtherClass\""},
        {"member count too high", [](Bytes& b) { b[54] = 20; }, 54, "member count 20"},
        {"member count negative", [](Bytes& b) { b[57] = 0xFF; }, 54, "member count -"},
        {"unknown member", [](Bytes& b) { Replace(b, 59, "soloGameWinz"); }, 58,
         "no member \"soloGameWinz\""},
        {"duplicate member", [](Bytes& b) { Replace(b, 72, "soloGameDraws"); }, 116,
         "\"soloGameDraws\" appears twice"},
        {"type kind not primitive", [](Bytes& b) { b[333] = 1; }, 333, "type kind"},
        {"double code for a float", [](Bytes& b) { b[352] = kDouble; }, 352, "type 11"},
        {"float code for a double", [](Bytes& b) { b[370] = kSingle; }, 370, "type 6"},
        {"unknown type code", [](Bytes& b) { b[360] = 99; }, 360, "found 99"},
        {"library id of the class", [](Bytes& b) { b[371] = 3; }, 371, "library id 3"},
        {"length prefix past 5 bytes",
         [](Bytes& b) {
             // The fifth byte still has its high bit set and so promises a sixth.
             Splice(b, 22, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
         },
         22, "5 bytes"},
        {"length beyond any string",
         [](Bytes& b) {
             // Five bytes that end properly but decode to 4294967295, more than a signed 32-bit
             // length can hold.
             Splice(b, 22, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
         },
         22, "largest string length"},
        {"length past the end",
         [](Bytes& b) {
             // Decodes to 127 + 127 * 128 = 16383, a legal length that the few hundred remaining
             // bytes cannot supply.
             Splice(b, 43, 1, {0xFF, 0x7F});
         },
         43, "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Rebuilt for each case, so damages never add up.
        Bytes stream = BuildStream();
        c.damage(stream);
        const std::string message = ReadError(stream);
        EXPECT_EQ(ErrorOffset(message), c.offset) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

TEST_F(PlayerDataRejection, AnotherClassNameIsQuotedInFull) {
    StreamShape shape;
    shape.className = "Other";
    EXPECT_EQ(ReadError(BuildStream(shape)),
              kFile + ": byte 43: expected class name \"PlayerData\", found \"Other\"");
}

TEST_F(PlayerDataRejection, MissingMember) {
    StreamShape shape;
    // The builder then writes a count of 18 with 18 names, codes and values. The stream is
    // consistent in itself, and only the absent name is left to complain about.
    shape.order.erase(shape.order.begin() + 15); // totalCount
    const std::string message = ReadError(BuildStream(shape));
    EXPECT_NE(message.find("\"totalCount\" is missing"), std::string::npos) << message;
}

} // namespace
