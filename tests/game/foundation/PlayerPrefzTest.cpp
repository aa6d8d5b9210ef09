/*
 * Tests PlayerPrefz, which stores arrays, vectors, colours, booleans and 64-bit integers on top of
 * the plain PlayerPrefs values, and the Base64 code its array records rely on. Fixed strings pin
 * the stored form, round trips check that reading undoes writing, and damaged records check that a
 * read logs an error and leaves the stored text alone. Refused writes must keep the previous
 * record. The fixture gives PlayerPrefs a fresh in-memory store and captures the log, so tests can
 * check both the result and the message.
 */
#include "game/foundation/PlayerPrefz.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/foundation/Base64.h"
#include "game/foundation/PlayerPrefzLegacy.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using engine::PreferenceStore;
using game::Base64;
using game::PlayerPrefz;
using StringArray = PlayerPrefz::StringArray;

static_assert(std::is_same_v<game::PlayerPrefzLegacy, PlayerPrefz>, "the old name keeps the same records");

// Each test gets an empty in-memory store and a log capture.
class PlayerPrefzTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::SetStore(store.get()); }
    // PlayerPrefs holds a raw pointer to the store, so it is detached before the fixture's members
    // are destroyed.
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    std::unique_ptr<PreferenceStore> store = PreferenceStore::OpenInMemory();
    LogCapture capture;
};

std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// --- Base64 -----------------------------------------------------------------------------------

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // The inputs cover the padding cases: one byte left over gives two '=' signs, two bytes give
    // one, and three give none. The last pair produces '+' and '/', the two symbols in which the
    // standard alphabet differs from the URL-safe one.
    const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {"\xFB\xFF", "+/8="}};
    for (const auto& [plain, encoded] : cases) {
        std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(Base64::Encode(bytes), encoded);
        auto decoded = Base64::Decode(encoded);
        // An assert rather than an expectation, because the next line dereferences the optional.
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(*decoded, bytes) << encoded;
    }
}

TEST(Base64, RefusesTextThatIsNotStrictBase64) {
    // Strict means a length that is a multiple of four, padding only at the very end and at most
    // two '=' signs, and no character outside the alphabet, not even a space or newline. The
    // refusal of '|' matters to string records, which use it to end their Base64 header.
    for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zm9v\n", "Zm 9v", "Zm=v", "Zg==Zg==", "Zm9$", "Zm9v|"}) {
        EXPECT_FALSE(Base64::Decode(bad).has_value()) << bad;
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    // 37 leaves a remainder of 1 when divided by 3, so the lengths 0, 37, 74 and so on step
    // through the three padding forms in turn.
    for (std::size_t n = 0; n <= all.size(); n += 37) {
        std::vector<uint8_t> part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(Base64::Decode(Base64::Encode(part)), part) << n;
    }
}

// --- stored forms -----------------------------------------------------------------------------

struct StoredForm {
    const char* name;
    const char* text;
    std::function<bool()> write;  // writes under "k"
};

// Compares with fixed text instead of reading back, because a change made to writer and reader
// alike would pass a round trip yet leave records already saved unreadable. An array record starts
// with a type byte. Boolean arrays add a four-byte count and then pack eight flags to a byte, so
// nine flags take 1 + 4 + 2 = 7 bytes. Empty arrays still store their type, which keeps them
// distinct from an absent key. A single vector, quaternion or colour is written as a float array
// of its components.
TEST_F(PlayerPrefzTest, WritesEachRecordByteForByte) {
    using engine::Quaternion;
    constexpr int32_t MIN = std::numeric_limits<int32_t>::min();
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    // clang-format off
    const StoredForm cases[] = {
        {"empty int array", "AQ==", [] { return PlayerPrefz::SetIntArray("k", {}); }},
        {"int array 1 -1", "AQEAAAD/////", [] { return PlayerPrefz::SetIntArray("k", {1, -1}); }},
        {"int array extremes", "AQAAAID///9/", [] { return PlayerPrefz::SetIntArray("k", {MIN, MAX}); }},
        {"float array 1.5", "AAAAwD8=", [] { return PlayerPrefz::SetFloatArray("k", {1.5f}); }},
        {"vector2 array", "BAAAgD8AAABAAABAwAAAAD8=",
         [] { return PlayerPrefz::SetVector2Array("k", {{1, 2}, {-3, 0.5f}}); }},
        {"vector3 array", "BQAAgD8AAABAAABAQA==", [] { return PlayerPrefz::SetVector3Array("k", {{1, 2, 3}}); }},
        {"quaternion array", "BgAAAAAAAAAAAAAAAAAAgD8=",
         [] { return PlayerPrefz::SetQuaternionArray("k", {Quaternion::identity()}); }},
        {"color array", "BwAAgD8AAAA/AACAPgAAgD8=",
         [] { return PlayerPrefz::SetColorArray("k", {{1, 0.5f, 0.25f, 1}}); }},
        {"vector2", "AAAAgD8AAABA", [] { return PlayerPrefz::SetVector2("k", {1, 2}); }},
        {"vector3", "AAAAgD8AAABAAABAQA==", [] { return PlayerPrefz::SetVector3("k", {1, 2, 3}); }},
        {"quaternion", "AAAAAAAAAAAAAAAAAAAAgD8=",
         [] { return PlayerPrefz::SetQuaternion("k", Quaternion::identity()); }},
        {"color", "AAAAgD8AAAA/AACAPgAAgD8=", [] { return PlayerPrefz::SetColor("k", {1, 0.5f, 0.25f, 1}); }},
        {"empty bool array", "AgAAAAA=", [] { return PlayerPrefz::SetBoolArray("k", {}); }},
        {"bool array t f t", "AgMAAAAF", [] { return PlayerPrefz::SetBoolArray("k", {true, false, true}); }},
        {"nine booleans in 7 bytes", "AgkAAAD/AQ==",
         [] { return PlayerPrefz::SetBoolArray("k", std::vector<bool>(9, true)); }},
        {"empty string array", "Aw==|", [] { return PlayerPrefz::SetStringArray("k", {}); }},
        {"string array ab cde", "AwID|abcde", [] { return PlayerPrefz::SetStringArray("k", {"ab", "cde"}); }},
        {"a character beyond the basic plane counts 2", "AwI=|\xF0\x9F\x98\x80",
         [] { return PlayerPrefz::SetStringArray("k", {"\xF0\x9F\x98\x80"}); }},
        {"accented letters count 1 each", "AwM=|\xC3\xA9t\xC3\xA9",
         [] { return PlayerPrefz::SetStringArray("k", {"\xC3\xA9t\xC3\xA9"}); }},
    };
    // clang-format on
    for (const StoredForm& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a setter that wrote nothing could pass on the record left by the case
        // before.
        PlayerPrefs::DeleteAll();
        EXPECT_TRUE(c.write());
        EXPECT_EQ(PlayerPrefs::GetString("k"), c.text);
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(PlayerPrefzTest, ArraysReadBackWhatWasWritten) {
    const std::vector<int32_t> ints = {0, 1, -1, 123456789, std::numeric_limits<int32_t>::min()};
    const std::vector<float> floats = {0.0f, -0.0f, 1e-30f, std::numeric_limits<float>::infinity(), 3.25f};
    const std::vector<engine::Vector2> v2 = {{1, 2}, {-5, 0.125f}};
    const std::vector<engine::Vector3> v3 = {{1, 2, 3}, {-1, -2, -3}};
    const std::vector<engine::Quaternion> q = {{0.5f, 0.5f, 0.5f, 0.5f}, engine::Quaternion::identity()};
    const std::vector<engine::Color> colors = {{1, 0, 0, 1}, {0.1f, 0.2f, 0.3f, 0.4f}};
    std::vector<bool> bools;
    // 19 flags fill two bytes and use three bits of a third, so the partly used last byte is
    // covered too.
    for (int i = 0; i < 19; ++i) bools.push_back(i % 3 == 0);
    const std::string stray = "\xFF\xFEz";  // not UTF-8: kept byte for byte
    // The header before the first '|' is Base64, which cannot contain that character, so a '|'
    // inside the strings themselves does not confuse the reader.
    const StringArray strings = {"plain", "", "with|separator", "|", "Gr\u00fc\u00dfe \U0001F697", stray};

    ASSERT_TRUE(PlayerPrefz::SetIntArray("ints", ints));
    ASSERT_TRUE(PlayerPrefz::SetFloatArray("floats", floats));
    ASSERT_TRUE(PlayerPrefz::SetVector2Array("v2", v2));
    ASSERT_TRUE(PlayerPrefz::SetVector3Array("v3", v3));
    ASSERT_TRUE(PlayerPrefz::SetQuaternionArray("q", q));
    ASSERT_TRUE(PlayerPrefz::SetColorArray("colors", colors));
    ASSERT_TRUE(PlayerPrefz::SetBoolArray("bools", bools));
    ASSERT_TRUE(PlayerPrefz::SetStringArray("strings", strings));

    EXPECT_EQ(PlayerPrefz::GetIntArray("ints"), ints);
    EXPECT_EQ(PlayerPrefz::GetFloatArray("floats"), floats);
    // -0.0f compares equal to 0.0f, so the comparison above would not notice a lost sign bit.
    EXPECT_TRUE(std::signbit(PlayerPrefz::GetFloatArray("floats")[1]));
    EXPECT_EQ(PlayerPrefz::GetVector2Array("v2"), v2);
    EXPECT_EQ(PlayerPrefz::GetVector3Array("v3"), v3);
    EXPECT_EQ(PlayerPrefz::GetQuaternionArray("q"), q);
    EXPECT_EQ(PlayerPrefz::GetColorArray("colors"), colors);
    EXPECT_EQ(PlayerPrefz::GetBoolArray("bools"), bools);
    EXPECT_EQ(PlayerPrefz::GetStringArray("strings"), strings);
    // An absent key is a normal empty result: the error count checked next must still be zero.
    EXPECT_TRUE(PlayerPrefz::GetIntArray("ints-absent").empty());
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

// --- reading records that are not what the reader expects -------------------------------------

struct BadRecord {
    const char* name;
    const char* text;
    std::function<std::size_t()> read;  // reads "k", returns the element count
    std::string error;                  // empty: no error expected
    std::size_t count = 0;
};

TEST_F(PlayerPrefzTest, ReadsOfUnexpectedRecordsLogAndChangeNothing) {
    // A record whose length cannot fit the requested element is called corrupt before its type is
    // looked at. A vector3 record has 12 bytes after the type byte, no multiple of a colour's 16,
    // so it reads as corrupt. A quaternion record has exactly 16, so it passes the length check
    // and gets the "is not a Color array" message instead.
    const std::string corrupt = "Corrupt preference file for k";
    auto ints = [] { return PlayerPrefz::GetIntArray("k").size(); };
    auto floats = [] { return PlayerPrefz::GetFloatArray("k").size(); };
    auto v3 = [] { return PlayerPrefz::GetVector3Array("k").size(); };
    auto colors = [] { return PlayerPrefz::GetColorArray("k").size(); };
    auto bools = [] { return PlayerPrefz::GetBoolArray("k").size(); };
    auto strings = [] { return PlayerPrefz::GetStringArray("k").size(); };
    // String records need a '|' no earlier than position 4, because even a header holding only the
    // type byte takes four Base64 characters. The lengths in the header must also be covered by
    // the text: "ab" and "cde" need five characters, so "abcd" is one short.
    const BadRecord cases[] = {
        {"float record read as ints", "AAAAwD8=", ints, "k is not a Int32 array"},
        {"int record read as floats", "AQEAAAD/////", floats, "k is not a Float array"},
        {"vector3 from an Int32 record of 9 bytes", "AQUAAAAGAAAA", v3, corrupt},
        {"quaternion record read as colors", "BgAAAAAAAAAAAAAAAAAAgD8=", colors, "k is not a Color array"},
        {"vector3 record read as colors", "BQAAgD8AAABAAABAQA==", colors, corrupt},
        {"vector3 record read as vector3", "BQAAgD8AAABAAABAQA==", v3, "", 1},
        {"int record of 9 bytes read as colors", "AQUAAAAGAAAA", colors, corrupt},
        {"numeric record not Base64", "AQ$=", ints, corrupt},
        {"numeric record empty text", "", ints, corrupt},
        {"bool record shorter than 5 bytes", "AgEAAA==", bools, corrupt},
        {"bool record with another code", "AQMAAAAF", bools, "k is not a boolean array"},
        {"bool record with a negative count", "Av////8=", bools, corrupt},
        {"bool record not Base64", "Ag=AAAAA", bools, corrupt},
        {"string record without separator", "AwID", strings, corrupt},
        {"string separator before position 4", "Aw|ab", strings, corrupt},
        {"string header with another code", "AQID|abcde", strings, "k is not a string array"},
        {"string header not Base64", "Aw$D|abcde", strings, corrupt},
        {"string running past the end", "AwID|abcd", strings, corrupt},
        {"int record read as strings", "AQ==", strings, corrupt},
    };
    for (const BadRecord& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases have logged too, so the capture is emptied to make the count below belong
        // to this read alone.
        capture.Clear();
        PlayerPrefs::SetString("k", c.text);
        EXPECT_EQ(c.read(), c.count);
        if (c.error.empty()) {
            EXPECT_EQ(capture.Count(LogLevel::Error), 0);
        } else {
            // Exactly one error: a failed read stops at its first problem and does not report it
            // twice.
            EXPECT_EQ(capture.Count(LogLevel::Error), 1);
            EXPECT_TRUE(capture.Contains(LogLevel::Error, c.error));
        }
        // Reading must neither repair nor delete a record, even one it cannot use.
        EXPECT_EQ(PlayerPrefs::GetString("k"), c.text);
    }
}

// The key exists but holds an integer, so it counts as corrupt, not absent. Three reads log three
// errors, and the number itself survives them.
TEST_F(PlayerPrefzTest, AKeyHoldingANumberReadsAsACorruptArray) {
    PlayerPrefs::SetInt("k", 5);
    EXPECT_TRUE(PlayerPrefz::GetIntArray("k").empty());
    EXPECT_TRUE(PlayerPrefz::GetBoolArray("k").empty());
    EXPECT_TRUE(PlayerPrefz::GetStringArray("k").empty());
    EXPECT_EQ(capture.Count(LogLevel::Error, "Corrupt preference file for k"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 5);
}

TEST_F(PlayerPrefzTest, BoolCountsMustFitTheStoredBits) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<bool> expected;
        bool corrupt;
    };
    // A count is accepted when its flags fit the bytes that follow: 8 flags need one byte, 3 flags
    // use part of one, and 10 flags need two, so one byte is too few. The largest count guards the
    // arithmetic, since rounding up by adding 7 would overflow a 32-bit integer and could make a
    // huge count look small.
    const Case cases[] = {
        {"eight flags in one byte", "AggAAAD/", std::vector<bool>(8, true), false},
        {"three of eight bits used", "AgMAAAAF", {true, false, true}, false},
        {"ten flags claimed, one byte of bits", "AgoAAAD/", {}, true},
        {"the largest count, no bits", "Av///38=", {}, true},
        {"the largest count, one byte of bits", "Av///3//", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.Clear();
        PlayerPrefs::SetString("k", c.text);
        EXPECT_EQ(PlayerPrefz::GetBoolArray("k"), c.expected);
        // The key is present, so the default of two true flags must not appear, not even when the
        // record is corrupt.
        EXPECT_EQ(PlayerPrefz::GetBoolArray("k", true, 2), c.expected);
        // Two reads per case, hence two errors for a corrupt record.
        EXPECT_EQ(capture.Count(LogLevel::Error, "Corrupt preference file for k"), c.corrupt ? 2 : 0);
        EXPECT_EQ(PlayerPrefs::GetString("k"), c.text);
    }
}

TEST_F(PlayerPrefzTest, StringsAreCutByUtf16Units) {
    struct Case {
        const char* name;
        std::string text;
        StringArray expected;
    };
    // Lengths count UTF-16 units, not bytes: the accented letter is one unit in two bytes, the
    // emoji two units in four bytes. Two lengths of 1 over one emoji cut its surrogate pair in
    // half, and each half comes back as the replacement character U+FFFD. Bytes that are not valid
    // UTF-8 count one unit each and are returned unchanged.
    const Case cases[] = {
        {"one unit then two", "AwEC|\xC3\xA9\xF0\x9F\x98\x80", {"\xC3\xA9", "\xF0\x9F\x98\x80"}},
        {"a length ending inside a pair", "AwEB|\xF0\x9F\x98\x80", {"\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
        {"stray bytes count one each", "AwM=|\xFF\xFEz", {"\xFF\xFEz"}},
        {"text after the last string is ignored", "AwI=|abc", {"ab"}},
        {"empty strings", "AwABAA==|x", {"", "x", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetString("k", c.text);
        EXPECT_EQ(PlayerPrefz::GetStringArray("k"), c.expected);
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

// --- refused writes -----------------------------------------------------------------------------

TEST_F(PlayerPrefzTest, StringArrayLengthLimitCountsUtf16Units) {
    const std::string face = "\xF0\x9F\x98\x80";  // two units
    const std::string eAcute = "\xC3\xA9";        // one unit in two bytes
    struct Case {
        const char* name;
        std::string entry;
        bool stored;
    };
    // The header gives each string a one-byte length, so 255 units is the most it can describe.
    // The byte size does not matter: 255 accented letters take 510 bytes and still fit, whereas
    // 128 emoji make 256 units and do not.
    const Case cases[] = {
        {"255 ASCII", std::string(255, 'a'), true},
        {"256 ASCII", std::string(256, 'a'), false},
        {"255 two-byte letters (510 bytes)", Repeat(eAcute, 255), true},
        {"256 two-byte letters", Repeat(eAcute, 256), false},
        {"127 pairs and one letter make 255", Repeat(face, 127) + "a", true},
        {"128 pairs make 256", Repeat(face, 128), false},
    };
    const std::string message = "Strings cannot be longer than 255 characters when setting k";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.Clear();
        // Gives the key a known record, so a refused write can be shown to leave it whole. One
        // entry that is too long refuses the entire array, including "fine".
        PlayerPrefz::SetStringArray("k", {"previous"});
        EXPECT_EQ(PlayerPrefz::SetStringArray("k", {"fine", c.entry}), c.stored);
        if (c.stored) {
            EXPECT_EQ(PlayerPrefz::GetStringArray("k"), (StringArray{"fine", c.entry}));
            EXPECT_EQ(capture.Count(LogLevel::Error), 0);
        } else {
            EXPECT_EQ(PlayerPrefz::GetStringArray("k"), StringArray{"previous"});
            EXPECT_TRUE(capture.Contains(LogLevel::Error, message));
        }
    }
}

TEST_F(PlayerPrefzTest, AMissingStringEntryIsRefused) {
    PlayerPrefz::SetStringArray("k", {"previous"});
    // The missing entry comes before one that is also too long, and only the first is reported:
    // writing stops at the first bad entry.
    EXPECT_FALSE(PlayerPrefz::SetStringArray("k", {"ok", std::nullopt, std::string(300, 'x')}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Can't save null entries in the string array when setting k"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(PlayerPrefz::GetStringArray("k"), StringArray{"previous"});
}

TEST_F(PlayerPrefzTest, ARecordTheStoreRefusesIsReportedAsNotStored) {
    // Too long a key for the store: nothing is kept and the setter says so.
    const std::string key(PreferenceStore::MAX_KEY_BYTES + 1, 'k');
    // These values would be accepted under a shorter key, so false here means the setters pass on
    // the store's own refusal.
    EXPECT_FALSE(PlayerPrefz::SetIntArray(key, {1}));
    EXPECT_FALSE(PlayerPrefz::SetBoolArray(key, {true}));
    EXPECT_FALSE(PlayerPrefz::SetStringArray(key, {"a"}));
    EXPECT_FALSE(PlayerPrefz::SetBool(key, true));
    EXPECT_FALSE(PlayerPrefs::HasKey(key));
}

// --- defaults -----------------------------------------------------------------------------------

TEST_F(PlayerPrefzTest, ArrayDefaultsApplyOnlyToAbsentKeys) {
    // The last two arguments are the default element and how many copies to return when the key is
    // absent.
    EXPECT_EQ(PlayerPrefz::GetBoolArray("absent", true, 3), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(PlayerPrefz::GetIntArray("absent", 7, 2), (std::vector<int32_t>{7, 7}));
    EXPECT_EQ(PlayerPrefz::GetFloatArray("absent", 0.5f, 1), std::vector<float>{0.5f});
    EXPECT_EQ(PlayerPrefz::GetVector2Array("absent", {1, 2}, 2), (std::vector<engine::Vector2>{{1, 2}, {1, 2}}));
    EXPECT_EQ(PlayerPrefz::GetVector3Array("absent", {1, 2, 3}, 1), (std::vector<engine::Vector3>{{1, 2, 3}}));
    EXPECT_EQ(PlayerPrefz::GetQuaternionArray("absent", engine::Quaternion::identity(), 1),
              std::vector<engine::Quaternion>{engine::Quaternion::identity()});
    EXPECT_EQ(PlayerPrefz::GetColorArray("absent", engine::Color::red(), 2),
              (std::vector<engine::Color>{engine::Color::red(), engine::Color::red()}));
    EXPECT_EQ(PlayerPrefz::GetStringArray("absent", std::string("x"), 2), (StringArray{"x", "x"}));
    // Missing entries are allowed in a default, although SetStringArray refuses to store them.
    EXPECT_EQ(PlayerPrefz::GetStringArray("absent", std::nullopt, 2), (StringArray{std::nullopt, std::nullopt}));
    EXPECT_TRUE(PlayerPrefz::GetIntArray("absent", 7, 0).empty());
    // A negative count gives an empty array; converted to an unsigned size it would ask for an
    // enormous one.
    EXPECT_TRUE(PlayerPrefz::GetIntArray("absent", 7, -4).empty());

    PlayerPrefs::SetString("corrupt", "AgEAAA==");
    // A corrupt record gives an empty array, not three defaults: the default is for absent keys
    // only.
    EXPECT_TRUE(PlayerPrefz::GetBoolArray("corrupt", true, 3).empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Corrupt preference file for corrupt"));
    PlayerPrefz::SetIntArray("present", {4});
    // The stored length wins: one element stays one and is not filled up to the default count of
    // 3.
    EXPECT_EQ(PlayerPrefz::GetIntArray("present", 7, 3), std::vector<int32_t>{4});
}

TEST_F(PlayerPrefzTest, SingleValuesNeedEnoughComponents) {
    PlayerPrefz::SetFloatArray("three", {1, 2, 3});
    PlayerPrefz::SetFloatArray("one", {1});
    PlayerPrefz::SetFloatArray("five", {1, 2, 3, 4, 5});

    // Single values are read from float arrays. With too few components the result is the type's
    // fixed fallback: identity for a quaternion, zeros for a colour or vector. With more than
    // enough, the leading ones are used, so a colour read from 1 to 5 takes 1, 2, 3, 4.
    EXPECT_EQ(PlayerPrefz::GetQuaternion("three"), engine::Quaternion::identity());
    EXPECT_EQ(PlayerPrefz::GetColor("three"), engine::Color(0, 0, 0, 0));
    EXPECT_EQ(PlayerPrefz::GetVector3("three"), engine::Vector3(1, 2, 3));
    EXPECT_EQ(PlayerPrefz::GetVector2("three"), engine::Vector2(1, 2));
    EXPECT_EQ(PlayerPrefz::GetVector2("one"), engine::Vector2::zero());
    EXPECT_EQ(PlayerPrefz::GetVector2("one", {7, 7}), engine::Vector2::zero());  // present: no default
    EXPECT_EQ(PlayerPrefz::GetVector3("one"), engine::Vector3());
    EXPECT_EQ(PlayerPrefz::GetColor("five"), engine::Color(1, 2, 3, 4));
    EXPECT_EQ(PlayerPrefz::GetQuaternion("five"), engine::Quaternion(1, 2, 3, 4));

    EXPECT_EQ(PlayerPrefz::GetVector2("absent", {7, 8}), engine::Vector2(7, 8));
    EXPECT_EQ(PlayerPrefz::GetVector3("absent", {7, 8, 9}), engine::Vector3(7, 8, 9));
    EXPECT_EQ(PlayerPrefz::GetQuaternion("absent", {0, 1, 0, 0}), engine::Quaternion(0, 1, 0, 0));
    EXPECT_EQ(PlayerPrefz::GetColor("absent", engine::Color::blue()), engine::Color::blue());
    EXPECT_EQ(PlayerPrefz::GetColor("absent"), engine::Color(0, 0, 0, 0));
    EXPECT_EQ(PlayerPrefz::GetQuaternion("absent"), engine::Quaternion::identity());

    // Two integers take the same eight bytes as a vector2, so only the type byte tells this record
    // apart from a usable one.
    PlayerPrefs::SetString("ints", "AQEAAAD/////");
    EXPECT_EQ(PlayerPrefz::GetVector2("ints"), engine::Vector2::zero());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "ints is not a Float array"));
}

// --- booleans and 64-bit integers ---------------------------------------------------------------

TEST_F(PlayerPrefzTest, BooleansAreTheIntegersOneAndZero) {
    EXPECT_TRUE(PlayerPrefz::SetBool("t", true));
    EXPECT_TRUE(PlayerPrefz::SetBool("f", false));
    // The default of -1 shows that the 0 checked next was really stored and is not what an absent
    // key returns.
    EXPECT_EQ(PlayerPrefs::GetInt("t", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("f", -1), 0);
    // Only 1 means true. 2 reads as false even when the default is true, because the key is
    // present.
    PlayerPrefs::SetInt("two", 2);
    PlayerPrefs::SetString("text", "1");

    struct Case {
        const char* key;
        std::optional<bool> defaultValue;
        bool expected;
    };
    const Case cases[] = {{"t", std::nullopt, true},    {"f", std::nullopt, false}, {"f", true, false},
                          {"two", std::nullopt, false}, {"two", true, false},       {"absent", std::nullopt, false},
                          {"absent", true, true},       {"absent", false, false},   {"text", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) +
                     (c.defaultValue ? (*c.defaultValue ? " default true" : " default false") : ""));
        // An empty optional stands for the call without a default, so both ways of calling GetBool
        // are covered.
        EXPECT_EQ(c.defaultValue ? PlayerPrefz::GetBool(c.key, *c.defaultValue) : PlayerPrefz::GetBool(c.key),
                  c.expected);
    }
}

TEST_F(PlayerPrefzTest, LongValuesSplitIntoTwoHalvesAndComeBackUnchanged) {
    struct Case {
        int64_t value;
        int32_t low;
        int32_t high;
    };
    // Each half is the same 32 bits read as a signed integer. 2^32 + 2^31 has high half 1 and a
    // low half with only its top bit set, which reads as the int32 minimum. 0xFFFFFFFF splits into
    // -1 and 0, so joining must not sign-extend the low half, or the value would come back as -1.
    const Case cases[] = {
        {0, 0, 0},
        {-1, -1, -1},
        {(int64_t{1} << 32) + (int64_t{1} << 31), std::numeric_limits<int32_t>::min(), 1},
        {0xFFFFFFFFll, -1, 0},
        {std::numeric_limits<int64_t>::max(), -1, std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int64_t>::min(), 0, std::numeric_limits<int32_t>::min()},
        {-4294967296ll, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // No expected half is 7, so an output that SplitLong failed to write would show up.
        int32_t low = 7;
        int32_t high = 7;
        PlayerPrefz::SplitLong(c.value, low, high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);

        EXPECT_TRUE(PlayerPrefz::SetLong("n", c.value));
        // A long occupies two integer keys with these suffixes, and nothing is stored that marks
        // them as a pair.
        EXPECT_EQ(PlayerPrefs::GetInt("n_lowBits", 7), c.low);
        EXPECT_EQ(PlayerPrefs::GetInt("n_highBits", 7), c.high);
        EXPECT_EQ(PlayerPrefz::GetLong("n"), c.value);
        EXPECT_EQ(PlayerPrefz::GetLong("absent", c.value), c.value);
    }
    EXPECT_EQ(PlayerPrefz::GetLong("absent"), 0);
    PlayerPrefs::SetInt("half_highBits", 2);  // the low half falls back to the default's low half
    // Halves fall back separately: the stored 2 replaces the default's high half of 5, while the
    // low half 0x80000001 comes from the default. That low half is negative as an int32, so this
    // also checks joining without sign extension.
    EXPECT_EQ(PlayerPrefz::GetLong("half", (int64_t{5} << 32) | 0x80000001ll), (int64_t{2} << 32) | 0x80000001ll);
}

// --- diagnostics --------------------------------------------------------------------------------

TEST_F(PlayerPrefzTest, ShowArrayTypeNamesTheRecordType) {
    PlayerPrefz::SetIntArray("ints", {1});
    // An empty array still carries its type byte, so it can be named.
    PlayerPrefz::SetColorArray("colors", {});
    PlayerPrefz::SetBoolArray("bools", {true});
    PlayerPrefz::SetStringArray("strings", {"a|b"});
    // A well-formed record whose type code has no name is reported by its number and is not
    // treated as corrupt.
    PlayerPrefs::SetString("unknown", "CQAAAAA=");
    PlayerPrefs::SetString("broken", "C$AA");
    for (const char* key : {"ints", "colors", "bools", "strings", "unknown", "absent", "broken"})
        PlayerPrefz::ShowArrayType(key);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "ints is a Int32 array"));
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "colors is a Color array"));
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "bools is a Bool array"));
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "strings is a String array"));
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "unknown is a 9 array"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Corrupt preference file for broken"));
    // Seven keys give six lines: five types and one error for the record that is not Base64.
    EXPECT_EQ(capture.Lines().size(), 6u);  // nothing for the absent key
}

}  // namespace
