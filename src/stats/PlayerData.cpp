/*
 * Turns one PlayerData record into a 464-byte stream and back, each direction having a fast path
 * and an item-by-item path. The fast paths rely on every byte except the 88 value bytes being
 * constant: Framing builds those bytes once with the item-by-item writer, and saving or loading is
 * then a comparison or a copy around the value block. A stream that differs in its framing falls
 * through to ByteReader, which walks it record by record and throws at the first item that does
 * not fit. The kMembers table drives both slow paths, so its order, the field order of PlayerData
 * and the offset of the value block have to stay in step.
 */
#include "stats/PlayerData.hpp"

#include "platform/Error.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace rps {
namespace {

// Record types, type kinds and primitive type codes of the .NET binary serialization format.
constexpr std::uint8_t kRecordSerializationHeader = 0;
constexpr std::uint8_t kRecordClassWithMembersAndTypes = 5;
constexpr std::uint8_t kRecordMessageEnd = 11;
constexpr std::uint8_t kRecordLibrary = 12;
constexpr std::uint8_t kTypeKindPrimitive = 0;
constexpr std::uint8_t kPrimitiveDouble = 6;
constexpr std::uint8_t kPrimitiveSingle = 11;

// Written twice, in the header and as the object's id. The reader compares those two with each
// other and not with this constant, so a stream using another root id still loads.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
// Also written twice, in the library record and after the type codes, and likewise checked on
// reading only for agreement between the two.
constexpr std::int32_t kLibraryId = 2;
constexpr std::string_view kLibraryName = "Assembly-CSharp";
constexpr std::string_view kClassName = "PlayerData";

// A member as the stream names it, with exactly one of the two pointers set.
struct Member {
    std::string_view name;
    float PlayerData::*single = nullptr;
    double PlayerData::*dbl = nullptr;

    // Looks at one pointer only and relies on the other being set when this one is null. The
    // result decides both the type byte in the stream and whether 4 or 8 value bytes follow.
    [[nodiscard]] constexpr std::uint8_t TypeCode() const {
        return single != nullptr ? kPrimitiveSingle : kPrimitiveDouble;
    }
};

// The order here is the order of names, types and values in a written stream, and it must equal
// the declaration order in PlayerData. The fast paths copy the struct whole, so swapping two
// floats in just one of the two places would store each value under the other's name, and the size
// assertions would still hold.
constexpr std::array<Member, 19> kMembers{{
    {"soloGameWins", &PlayerData::soloGameWins},
    {"soloRoundWins", &PlayerData::soloRoundWins},
    {"soloGameLosses", &PlayerData::soloGameLosses},
    {"soloRoundLosses", &PlayerData::soloRoundLosses},
    {"soloGameDraws", &PlayerData::soloGameDraws},
    {"soloRoundDraws", &PlayerData::soloRoundDraws},
    {"playerOneGameWins", &PlayerData::playerOneGameWins},
    {"playerOneRoundWins", &PlayerData::playerOneRoundWins},
    {"playerTwoGameWins", &PlayerData::playerTwoGameWins},
    {"playerTwoRoundWins", &PlayerData::playerTwoRoundWins},
    {"duoGameDraws", &PlayerData::duoGameDraws},
    {"duoRoundDraws", &PlayerData::duoRoundDraws},
    {"rockCount", &PlayerData::rockCount},
    {"paperCount", &PlayerData::paperCount},
    {"scissorsCount", &PlayerData::scissorsCount},
    {"totalCount", &PlayerData::totalCount},
    {"rockPercent", nullptr, &PlayerData::rockPercent},
    {"paperPercent", nullptr, &PlayerData::paperPercent},
    {"scissorsPercent", nullptr, &PlayerData::scissorsPercent},
}};

// One past the last index, so it can never be mistaken for a found member.
constexpr std::size_t kNoMember = kMembers.size();

std::size_t FindMember(std::string_view name) {
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        if (kMembers[i].name == name) {
            return i;
        }
    }
    return kNoMember;
}

const char* TypeName(std::uint8_t code) {
    return code == kPrimitiveSingle ? "Single" : "Double";
}

// Makes bytes from the file safe to show in a one-line message.
std::string Printable(std::string_view text) {
    // The limit counts input bytes, not output characters: 40 bytes that all need escaping give
    // 160 characters before the dots.
    constexpr std::size_t kShown = 40;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Quotes and backslashes are escaped as well, so the quotes that Quoted adds stay the only
        // bare ones and an escape cannot be confused with literal text. A line feed comes out as
        // \x0A.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            // Room for the four characters of an escape and the terminating zero.
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02X", c);
            out += escaped.data();
        }
    }
    if (text.size() > kShown) {
        out += "...";
    }
    return out;
}

std::string ByteCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string Quoted(std::string_view text) {
    return "\"" + Printable(text) + "\"";
}

// Appends to a vector owned by the caller, which must outlive the writer. Integers are split by
// shifting, so the output is little-endian on every machine.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void Byte(std::uint8_t value) { out_.push_back(value); }

    void UInt32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            Byte(static_cast<std::uint8_t>(value >> shift));
        }
    }

    void UInt64(std::uint64_t value) {
        for (int shift = 0; shift < 64; shift += 8) {
            Byte(static_cast<std::uint8_t>(value >> shift));
        }
    }

    void Int32(std::int32_t value) { UInt32(static_cast<std::uint32_t>(value)); }

    // The length goes first in groups of 7 bits, lowest group first, with the top bit set on every
    // byte but the last. Length 15 is the single byte 0F; 300 becomes AC 02, since its low 7 bits
    // are 2C and 300 >> 7 is 2.
    void String(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            Byte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<std::uint8_t>(length));
        for (const char c : text) {
            Byte(static_cast<std::uint8_t>(c));
        }
    }

private:
    std::vector<std::uint8_t>& out_;
};

// A cursor over the stream that never reads past its end; every failure names the file and the
// offset where the offending item starts.
class ByteReader {
public:
    // Neither the bytes nor the file name is copied, so both must outlive the reader.
    ByteReader(std::span<const std::uint8_t> bytes, const std::string& fileName)
        : bytes_(bytes), fileName_(fileName) {}

    [[nodiscard]] std::size_t Offset() const { return pos_; }
    // Cannot wrap below zero, because every advance of pos_ is checked against this value first.
    [[nodiscard]] std::size_t Left() const { return bytes_.size() - pos_; }

    [[noreturn]] void Fail(std::size_t offset, const std::string& what) const {
        throw platform::Error(fileName_ + ": byte " + std::to_string(offset) + ": " + what);
    }

    // Takes `count` bytes of the item `what` (of the member `member`, when given).
    std::span<const std::uint8_t> Take(std::size_t count, std::string_view what,
                                       std::string_view member = {}) {
        // Comparing with what is left, instead of adding count to pos_, cannot overflow. The check
        // comes before the move, so the message gives the offset where the item starts.
        if (count > Left()) {
            Fail(pos_, "cut short: " + Describe(what, member) + " needs " + ByteCount(count) +
                           ", " + std::to_string(Left()) + " left");
        }
        const auto taken = bytes_.subspan(pos_, count);
        pos_ += count;
        return taken;
    }

    std::uint8_t Byte(std::string_view what, std::string_view member = {}) {
        return Take(1, what, member)[0];
    }

    std::uint32_t UInt32(std::string_view what, std::string_view member = {}) {
        const auto b = Take(4, what, member);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(b[i]) << (8 * i);
        }
        return value;
    }

    std::uint64_t UInt64(std::string_view what, std::string_view member = {}) {
        const auto b = Take(8, what, member);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            // The cast has to come before the shift: a plain byte would be promoted to int, and
            // shifting that by 32 or more is undefined.
            value |= static_cast<std::uint64_t>(b[i]) << (8 * i);
        }
        return value;
    }

    std::int32_t Int32(std::string_view what) { return static_cast<std::int32_t>(UInt32(what)); }

    // Reads a length-prefixed string. Non-minimal prefixes (0x8C 0x00 for 12) decode like
    // minimal ones: the format defines their value and rejecting them would gain nothing.
    std::string_view String(std::string_view what) {
        constexpr int kMaxPrefixBytes = 5;
        const std::size_t start = pos_;
        // Five groups of 7 bits can carry 35 bits, so the length is gathered in 64 bits and no bit
        // is lost before the range check.
        std::uint64_t length = 0;
        for (int i = 0;; ++i) {
            // Tested before the next byte is looked at, so five bytes that all ask for another one
            // are reported as an overlong prefix even when the stream ends there.
            if (i == kMaxPrefixBytes) {
                Fail(start, "length prefix of " + std::string(what) + " runs past 5 bytes");
            }
            if (Left() == 0) {
                Fail(start, "cut short inside the length prefix of " + std::string(what));
            }
            const std::uint8_t b = bytes_[pos_++];
            length |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) {
                break;
            }
        }
        if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            Fail(start, "length " + std::to_string(length) + " of " + std::string(what) +
                            " is beyond the largest string length");
        }
        if (length > Left()) {
            Fail(start, "cut short: " + std::string(what) + " of length " + std::to_string(length) +
                            " needs more bytes than the " + std::to_string(Left()) + " left");
        }
        const auto text = bytes_.subspan(pos_, static_cast<std::size_t>(length));
        pos_ += text.size();
        // A view into the input, not a copy: it has no terminating zero and is valid only as long
        // as the input bytes are.
        return {reinterpret_cast<const char*>(text.data()), text.size()};
    }

    void RecordType(std::uint8_t expected, std::string_view recordName) {
        // A lambda, so the text is put together only when one of the two failures below needs it.
        const auto record = [&] {
            return std::to_string(expected) + " (" + std::string(recordName) + ")";
        };
        if (Left() == 0) {
            Fail(pos_, "cut short: expected record type " + record() + ", no bytes left");
        }
        const std::size_t at = pos_;
        const std::uint8_t found = bytes_[pos_++];
        if (found != expected) {
            Fail(at, "expected record type " + record() + ", found " + std::to_string(found));
        }
    }

    std::int32_t ExpectInt32(std::int32_t expected, std::string_view what) {
        const std::size_t at = pos_;
        const std::int32_t found = Int32(what);
        if (found != expected) {
            Fail(at, "expected " + std::string(what) + " " + std::to_string(expected) + ", found " +
                         std::to_string(found));
        }
        return found;
    }

private:
    // Built only on failure, so reading a good stream allocates nothing for messages.
    static std::string Describe(std::string_view what, std::string_view member) {
        return member.empty() ? std::string(what) : std::string(what) + " " + Quoted(member);
    }

    std::span<const std::uint8_t> bytes_;
    const std::string& fileName_;
    std::size_t pos_ = 0;
};

// Where the 88 value bytes sit in the framing every save writes, and how long that framing is.
constexpr std::size_t kValuesAt = 375;
// 16 * 4 + 3 * 8 = 88. The 375 bytes before them are 17 for the header, 21 for the library record,
// 20 for the class record up to its member count, 275 for the names with their length bytes, 19
// type kinds, 19 type codes and 4 for the library id. A renamed member or class shifts that
// offset.
constexpr std::size_t kValuesSize = 16 * sizeof(float) + 3 * sizeof(double);
static_assert(kValuesAt + kValuesSize + 1 == kPlayerDataFileSize);
// The record's members are its 88 value bytes in file order, with no padding between them, so on
// a little-endian machine one copy moves them all.
static_assert(sizeof(PlayerData) == kValuesSize);
constexpr bool kCopyValuesWhole = std::endian::native == std::endian::little;

// Everything but the values, as the item-by-item writer lays it out: made once, then copied.
const std::array<std::uint8_t, kPlayerDataFileSize>& Framing() {
    static const auto framing = [] {
        std::array<std::uint8_t, kPlayerDataFileSize> bytes{};
        // Has to be the item-by-item writer: WritePlayerData calls this function, so using it here
        // would re-enter the static's initialisation. The array takes exactly 464 bytes, so the
        // writer must not produce more.
        const auto written = WritePlayerDataItemByItem(PlayerData{});
        std::copy(written.begin(), written.end(), bytes.begin());
        return bytes;
    }();
    return framing;
}

} // namespace

std::vector<std::uint8_t> WritePlayerData(const PlayerData& data) {
    if constexpr (!kCopyValuesWhole) {
        return WritePlayerDataItemByItem(data);
    }
    const auto& framing = Framing();
    std::vector<std::uint8_t> out(framing.begin(), framing.end());
    // Replaces the zeros of the framing's empty record; the message end byte after them stays as
    // copied.
    std::memcpy(out.data() + kValuesAt, &data, kValuesSize);
    return out;
}

PlayerData ReadPlayerData(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    PlayerData data;
    // On false, data has not been touched, and the slow path starts again from the first byte,
    // which is also what yields a precise error for a damaged file.
    if (ReadSavedFraming(bytes, data)) {
        return data;
    }
    return ReadPlayerDataItemByItem(bytes, fileName);
}

bool ReadSavedFraming(std::span<const std::uint8_t> bytes, PlayerData& data) {
    const auto& framing = Framing();
    // The size is tested first because the comparison and back() need that many bytes; an empty or
    // short span stops here. The value bytes themselves are not checked, as any bit pattern is a
    // float or double the slow path would take too.
    if (!kCopyValuesWhole || bytes.size() != kPlayerDataFileSize ||
        std::memcmp(bytes.data(), framing.data(), kValuesAt) != 0 ||
        bytes.back() != framing.back()) {
        return false;
    }
    // The block starts at offset 375, which is not aligned for a float, so it is copied as bytes
    // and not read through a PlayerData pointer.
    std::memcpy(&data, bytes.data() + kValuesAt, kValuesSize);
    return true;
}

std::vector<std::uint8_t> WritePlayerDataItemByItem(const PlayerData& data) {
    std::vector<std::uint8_t> out;
    out.reserve(kPlayerDataFileSize);
    ByteWriter w(out);

    w.Byte(kRecordSerializationHeader);
    w.Int32(kRootId);
    w.Int32(kHeaderId);
    w.Int32(kMajorVersion);
    w.Int32(kMinorVersion);

    w.Byte(kRecordLibrary);
    w.Int32(kLibraryId);
    w.String(kLibraryName);

    w.Byte(kRecordClassWithMembersAndTypes);
    w.Int32(kRootId);
    w.String(kClassName);
    w.Int32(static_cast<std::int32_t>(kMembers.size()));
    for (const Member& m : kMembers) {
        w.String(m.name);
    }
    // All kinds come first and then all codes, in two runs and not in pairs, so these two loops
    // cannot be merged. The reader makes the same two passes.
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        w.Byte(kTypeKindPrimitive);
    }
    for (const Member& m : kMembers) {
        w.Byte(m.TypeCode());
    }
    w.Int32(kLibraryId);
    // Bit copies, not conversions, so negative zero and NaN payloads reach the file unchanged.
    for (const Member& m : kMembers) {
        if (m.single != nullptr) {
            w.UInt32(std::bit_cast<std::uint32_t>(data.*m.single));
        } else {
            w.UInt64(std::bit_cast<std::uint64_t>(data.*m.dbl));
        }
    }

    w.Byte(kRecordMessageEnd);
    return out;
}

PlayerData ReadPlayerDataItemByItem(std::span<const std::uint8_t> bytes,
                                    const std::string& fileName) {
    ByteReader r(bytes, fileName);

    r.RecordType(kRecordSerializationHeader, "serialization header");
    const std::int32_t rootId = r.Int32("the root object id");
    // The header id only matters to remoting messages; no value of it changes what we read.
    r.Int32("the header id");
    r.ExpectInt32(kMajorVersion, "major version");
    r.ExpectInt32(kMinorVersion, "minor version");

    r.RecordType(kRecordLibrary, "library");
    const std::int32_t libraryId = r.Int32("the library id");
    // Any library name will do: it depends on how the game was built, not on the record.
    r.String("the library name");

    r.RecordType(kRecordClassWithMembersAndTypes, "class with members and types");
    // Taken before each item that is checked after reading, because the cursor has moved past it
    // by the time a mismatch is known.
    std::size_t at = r.Offset();
    // The stream holds this one object, so it must be the root the header announced.
    const std::int32_t objectId = r.Int32("the object id");
    if (objectId != rootId) {
        r.Fail(at, "object id " + std::to_string(objectId) + " is not the root object id " +
                       std::to_string(rootId));
    }
    at = r.Offset();
    const std::string_view className = r.String("the class name");
    if (className != kClassName) {
        r.Fail(at, "expected class name " + Quoted(kClassName) + ", found " + Quoted(className));
    }
    at = r.Offset();
    const std::int32_t memberCount = r.Int32("the member count");
    // Keeps the loops below inside their 19-element arrays, and a negative count from becoming a
    // huge unsigned one. A count below 19 passes here and is reported further down by the name of
    // the first missing member.
    if (memberCount < 0 || memberCount > static_cast<std::int32_t>(kMembers.size())) {
        r.Fail(at, "member count " + std::to_string(memberCount) + ", but PlayerData has " +
                       std::to_string(kMembers.size()) + " members");
    }

    // Members are taken by name, so any order is fine; streamOrder[i] is the i-th one in it.
    const auto count = static_cast<std::size_t>(memberCount);
    // If a stream names rockCount first, streamOrder[0] is 12, its place in kMembers. Kinds, codes
    // and values follow in the stream's own order, so each later loop goes through this array.
    std::array<std::size_t, kMembers.size()> streamOrder{};
    std::array<bool, kMembers.size()> seen{};
    for (std::size_t i = 0; i < count; ++i) {
        at = r.Offset();
        const std::string_view name = r.String("a member name");
        const std::size_t member = FindMember(name);
        if (member == kNoMember) {
            r.Fail(at, "PlayerData has no member " + Quoted(name));
        }
        // Caught at the repeated name itself. Otherwise the repeat would take another member's
        // slot, and the failure would name that member as missing instead.
        if (seen[member]) {
            r.Fail(at, "member " + Quoted(name) + " appears twice");
        }
        seen[member] = true;
        streamOrder[i] = member;
    }
    // Every save writes all 19 members; a stream lacking one is not ours, and taking it would
    // silently turn the missing counter into 0.
    for (std::size_t member = 0; member < kMembers.size(); ++member) {
        if (!seen[member]) {
            r.Fail(r.Offset(), "member " + Quoted(kMembers[member].name) + " is missing");
        }
    }

    for (std::size_t i = 0; i < count; ++i) {
        const Member& m = kMembers[streamOrder[i]];
        at = r.Offset();
        const std::uint8_t kind = r.Byte("the type kind of member", m.name);
        if (kind != kTypeKindPrimitive) {
            r.Fail(at, "member " + Quoted(m.name) + ": expected type kind 0 (primitive), found " +
                           std::to_string(kind));
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Member& m = kMembers[streamOrder[i]];
        at = r.Offset();
        const std::uint8_t code = r.Byte("the primitive type of member", m.name);
        // Must match before any value is read: the code fixes the width, and taking 4 bytes where
        // 8 were stored would shift every value after it.
        if (code != m.TypeCode()) {
            r.Fail(at, "member " + Quoted(m.name) + ": expected primitive type " +
                           std::to_string(m.TypeCode()) + " (" + TypeName(m.TypeCode()) +
                           "), found " + std::to_string(code));
        }
    }
    at = r.Offset();
    const std::int32_t classLibrary = r.Int32("the library id of the class");
    if (classLibrary != libraryId) {
        r.Fail(at, "class refers to library id " + std::to_string(classLibrary) +
                       ", but the library record declared " + std::to_string(libraryId));
    }

    // Every member was seen exactly once, so the loop overwrites all of these zeros.
    PlayerData data;
    for (std::size_t i = 0; i < count; ++i) {
        const Member& m = kMembers[streamOrder[i]];
        // Bit copies, not conversions, so negative zero and NaN payloads survive unchanged.
        if (m.single != nullptr) {
            data.*m.single = std::bit_cast<float>(r.UInt32("the value of member", m.name));
        } else {
            data.*m.dbl = std::bit_cast<double>(r.UInt64("the value of member", m.name));
        }
    }

    r.RecordType(kRecordMessageEnd, "message end");
    // Trailing bytes are refused here just as the fast path refuses them through its exact size
    // test, so both agree on what a whole file is.
    if (r.Left() != 0) {
        r.Fail(r.Offset(), ByteCount(r.Left()) + " after the message end");
    }
    return data;
}

} // namespace rps
