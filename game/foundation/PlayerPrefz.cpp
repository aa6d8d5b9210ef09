/*
 * Keeps typed arrays and single values in the PlayerPrefs key-value store. An array becomes a
 * block of bytes, a type code and then its payload, stored as Base64 text; reading decodes the
 * text, checks its size and type code and rebuilds the elements. The numeric converters share a
 * static cursor and scratch buffer, so Initialize has to run before each pass over a block and two
 * passes must not overlap. Single vectors, quaternions and colors are saved as short float arrays,
 * while booleans and 64-bit integers use the store's ints. Missing or damaged arrays read as
 * empty.
 */
#include "game/foundation/PlayerPrefz.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/Base64.h"

namespace game {

// Index offsets that map the host's byte order to the stored one, which is little-endian: 0 and 0
// on a little-endian host, 3 and 1 on any other.
int32_t PlayerPrefz::endianDiff1 = 0;
int32_t PlayerPrefz::endianDiff2 = 0;
// Position of the next payload byte in the block being written or read. It starts at 1 because
// byte 0 holds the type code, and it is shared by all converters.
int32_t PlayerPrefz::idx = 1;
// Holds one 4-byte value in host order between the memcpy and the reordering.
std::array<uint8_t, 4> PlayerPrefz::byteBlock{};

namespace {

constexpr char SEPARATOR = '|';
// Each string's length is stored in a single header byte, which cannot hold more than 255.
constexpr std::size_t MAX_STRING_UNITS = 255;
constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// The position of a name in the table is its type code, so the table has to keep the order of
// ArrayType's values. Code 3 gives "String", code 9 gives "9".
std::string ArrayTypeName(int32_t code) {
    static constexpr const char* NAMES[] = {"Float",   "Int32",   "Bool",       "String",
                                            "Vector2", "Vector3", "Quaternion", "Color"};
    if (code >= 0 && code < static_cast<int32_t>(std::size(NAMES))) return NAMES[code];
    return std::to_string(code);  // an unknown code reads as its number
}

void LogCorrupt(const std::string& key) { Log::Error("Corrupt preference file for " + key); }

// Continuation bytes have the form 10xxxxxx, so only the top two bits are compared.
bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Bytes of the well-formed UTF-8 sequence at pos, or 0 when the byte there starts none. A byte that
// starts none stands for one code unit on its own, when counting and when cutting alike.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t pos) {
    // The cast to unsigned matters: char may be signed, and bytes from 0x80 up would then compare
    // as negative. The caller has to pass a pos inside s, since the byte there is read
    // unconditionally.
    auto at = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t b0 = at(pos);
    const std::size_t left = s.size() - pos;
    if (b0 < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
    // The length test comes first so that a sequence cut off by the end of the text is not read
    // past.
    if (b0 >= 0xC2 && b0 <= 0xDF) return left >= 2 && IsContinuation(at(pos + 1)) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3) return 0;
        const uint8_t b1 = at(pos + 1);
        // After 0xE0 a second byte below 0xA0 would be an overlong form of a character that fits
        // in two bytes.
        const uint8_t lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const uint8_t hi = b0 == 0xED ? 0x9F : 0xBF;  // no encoded surrogates
        return b1 >= lo && b1 <= hi && IsContinuation(at(pos + 2)) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4) return 0;
        const uint8_t b1 = at(pos + 1);
        // The same idea for four bytes: after 0xF0 a second byte below 0x90 is overlong, and after
        // 0xF4 one above 0x8F would pass U+10FFFF, the last code point.
        const uint8_t lo = b0 == 0xF0 ? 0x90 : 0x80;
        const uint8_t hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return b1 >= lo && b1 <= hi && IsContinuation(at(pos + 2)) && IsContinuation(at(pos + 3)) ? 4 : 0;
    }
    // Stray continuation bytes, 0xC0, 0xC1 and 0xF5 upward end here.
    return 0;
}

// Length in UTF-16 code units: characters beyond the basic plane take two.
std::size_t Utf16Length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t n = Utf8SequenceLength(s, pos);
        // An "a" followed by one four-byte character gives 1 + 2 = 3 units for 5 bytes. A
        // malformed byte counts as one unit, which is how GetStringArray consumes it too; the two
        // must agree or the strings after it would be cut at the wrong place.
        units += n == 4 ? 2 : 1;
        // A result of 0 still has to move on by one byte, or the loop would never end.
        pos += n == 0 ? 1 : n;
    }
    return units;
}

}  // namespace

// --- conversion state -------------------------------------------------------------------------

void PlayerPrefz::Initialize() {
    if constexpr (std::endian::native == std::endian::little) {
        endianDiff1 = 0;
        endianDiff2 = 0;
    } else {
        endianDiff1 = 3;
        endianDiff2 = 1;
    }
    idx = 1;
}

// Copies byteBlock to the cursor in little-endian order and moves the cursor on. On a
// little-endian host the indices are 0, 1, 2, 3; otherwise they are 3, 2, 1, 0. Either way
// 0x01020304 is stored as 04 03 02 01, so saved text does not depend on the host. The block must
// have four bytes left at idx, as nothing here checks it.
void PlayerPrefz::ConvertTo4Bytes(Block& block) {
    block[idx] = byteBlock[endianDiff1];
    block[idx + 1] = byteBlock[1 + endianDiff2];
    block[idx + 2] = byteBlock[2 - endianDiff2];
    block[idx + 3] = byteBlock[3 - endianDiff1];
    idx += 4;
}

// Mirror of ConvertTo4Bytes: the same index mapping with the sides swapped, so a change to one has
// to be made in the other.
void PlayerPrefz::ConvertFrom4Bytes(const Block& block) {
    byteBlock[endianDiff1] = block[idx];
    byteBlock[1 + endianDiff2] = block[idx + 1];
    byteBlock[2 - endianDiff2] = block[idx + 2];
    byteBlock[3 - endianDiff1] = block[idx + 3];
    idx += 4;
}

void PlayerPrefz::ConvertInt32ToBytes(int32_t value, Block& block) {
    std::memcpy(byteBlock.data(), &value, 4);
    ConvertTo4Bytes(block);
}

// The float's bit pattern is stored unchanged, so a value reads back exactly, with no rounding
// through decimal text.
void PlayerPrefz::ConvertFloatToBytes(float value, Block& block) {
    std::memcpy(byteBlock.data(), &value, 4);
    ConvertTo4Bytes(block);
}

int32_t PlayerPrefz::ConvertBytesToInt32(const Block& block) {
    ConvertFrom4Bytes(block);
    int32_t value;
    std::memcpy(&value, byteBlock.data(), 4);
    return value;
}

float PlayerPrefz::ConvertBytesToFloat(const Block& block) {
    ConvertFrom4Bytes(block);
    float value;
    std::memcpy(&value, byteBlock.data(), 4);
    return value;
}

// Last step of the numeric and boolean writers. SetStringArray goes to the store itself because
// its text is not Base64 alone.
bool PlayerPrefz::SaveBytes(const std::string& key, const Block& block) {
    // The store's answer is passed on: a refused text must not read as saved.
    return PlayerPrefs::Store().SetString(key, Base64::Encode(block));
}

// --- element converters -----------------------------------------------------------------------

void PlayerPrefz::ConvertFromInt(const std::vector<int32_t>& array, Block& block, std::size_t i) {
    // The ConvertFrom functions append element i at the cursor. The number of 4-byte values each
    // one writes has to equal the vectorNumber passed with it to SetValue, which sizes the block.
    ConvertInt32ToBytes(array[i], block);
}
void PlayerPrefz::ConvertFromFloat(const std::vector<float>& array, Block& block, std::size_t i) {
    ConvertFloatToBytes(array[i], block);
}
void PlayerPrefz::ConvertFromVector2(const std::vector<Vector2>& array, Block& block, std::size_t i) {
    ConvertFloatToBytes(array[i].x, block);
    ConvertFloatToBytes(array[i].y, block);
}
void PlayerPrefz::ConvertFromVector3(const std::vector<Vector3>& array, Block& block, std::size_t i) {
    ConvertFloatToBytes(array[i].x, block);
    ConvertFloatToBytes(array[i].y, block);
    ConvertFloatToBytes(array[i].z, block);
}
void PlayerPrefz::ConvertFromQuaternion(const std::vector<Quaternion>& array, Block& block, std::size_t i) {
    // The component order written here is the stored format; ConvertToQuaternion reads back in the
    // same order.
    ConvertFloatToBytes(array[i].x, block);
    ConvertFloatToBytes(array[i].y, block);
    ConvertFloatToBytes(array[i].z, block);
    ConvertFloatToBytes(array[i].w, block);
}
void PlayerPrefz::ConvertFromColor(const std::vector<Color>& array, Block& block, std::size_t i) {
    ConvertFloatToBytes(array[i].r, block);
    ConvertFloatToBytes(array[i].g, block);
    ConvertFloatToBytes(array[i].b, block);
    ConvertFloatToBytes(array[i].a, block);
}

void PlayerPrefz::ConvertToInt(std::vector<int32_t>& list, const Block& block) {
    // The ConvertTo functions take no index: the cursor alone decides which bytes come next, so
    // they have to be called in element order.
    list.push_back(ConvertBytesToInt32(block));
}
void PlayerPrefz::ConvertToFloat(std::vector<float>& list, const Block& block) {
    list.push_back(ConvertBytesToFloat(block));
}
void PlayerPrefz::ConvertToVector2(std::vector<Vector2>& list, const Block& block) {
    // Components are read into locals first because C++ leaves the evaluation order of function
    // arguments open; nested in the emplace_back call, the reads could swap x and y.
    float x = ConvertBytesToFloat(block);
    float y = ConvertBytesToFloat(block);
    list.emplace_back(x, y);
}
void PlayerPrefz::ConvertToVector3(std::vector<Vector3>& list, const Block& block) {
    float x = ConvertBytesToFloat(block);
    float y = ConvertBytesToFloat(block);
    float z = ConvertBytesToFloat(block);
    list.emplace_back(x, y, z);
}
void PlayerPrefz::ConvertToQuaternion(std::vector<Quaternion>& list, const Block& block) {
    float x = ConvertBytesToFloat(block);
    float y = ConvertBytesToFloat(block);
    float z = ConvertBytesToFloat(block);
    float w = ConvertBytesToFloat(block);
    list.emplace_back(x, y, z, w);
}
void PlayerPrefz::ConvertToColor(std::vector<Color>& list, const Block& block) {
    float r = ConvertBytesToFloat(block);
    float g = ConvertBytesToFloat(block);
    float b = ConvertBytesToFloat(block);
    float a = ConvertBytesToFloat(block);
    list.emplace_back(r, g, b, a);
}

// --- numeric arrays ---------------------------------------------------------------------------

template <typename T, typename Converter>
bool PlayerPrefz::SetValue(const std::string& key, const std::vector<T>& array, ArrayType arrayType,
                           int32_t vectorNumber, Converter convert) {
    // One type byte plus four bytes for each component: two Vector3 elements need 1 + 4 * 3 * 2 =
    // 25 bytes. An empty array still stores its type byte, so it reads back as an empty array and
    // not as damage.
    Block block(1 + 4 * static_cast<std::size_t>(vectorNumber) * array.size());
    block[0] = static_cast<uint8_t>(arrayType);
    Initialize();
    for (std::size_t i = 0; i < array.size(); ++i) convert(array, block, i);
    return SaveBytes(key, block);
}

// Fills list from the stored text, or leaves it as it was when the key is missing, the data is
// damaged or the type differs. Only the missing key goes unlogged.
template <typename T, typename Converter>
void PlayerPrefz::GetValue(const std::string& key, std::vector<T>& list, ArrayType arrayType, int32_t vectorNumber,
                           Converter convert) {
    if (!PlayerPrefs::HasKey(key)) return;
    std::optional<Block> decoded = Base64::Decode(PlayerPrefs::GetString(key));
    const std::size_t elementSize = 4 * static_cast<std::size_t>(vectorNumber);
    // The payload must be a whole number of elements: for Vector3, 25 bytes leave 24, which is two
    // elements of 12, while 20 bytes leave 19 and are rejected. The empty test has to precede the
    // subtraction, which would wrap around on a size of 0.
    if (!decoded || decoded->empty() || (decoded->size() - 1) % elementSize != 0) {
        LogCorrupt(key);
        return;
    }
    const Block& block = *decoded;
    // Size alone cannot tell types apart, as a Quaternion and a Color both take 16 bytes. The
    // message names the type asked for, not the one found.
    if (block[0] != static_cast<uint8_t>(arrayType)) {
        Log::Error(key + " is not a " + ArrayTypeName(static_cast<int32_t>(arrayType)) + " array");
        return;
    }
    Initialize();
    const std::size_t count = (block.size() - 1) / elementSize;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) convert(list, block);
}

// In the typed setters and getters below, the type code, component count and converter belong
// together; each getter has to use the same code and count as its setter.
bool PlayerPrefz::SetIntArray(const std::string& key, const std::vector<int32_t>& intArray) {
    return SetValue(key, intArray, ArrayType::Int32, 1, ConvertFromInt);
}
bool PlayerPrefz::SetFloatArray(const std::string& key, const std::vector<float>& floatArray) {
    return SetValue(key, floatArray, ArrayType::Float, 1, ConvertFromFloat);
}
bool PlayerPrefz::SetVector2Array(const std::string& key, const std::vector<Vector2>& vector2Array) {
    return SetValue(key, vector2Array, ArrayType::Vector2, 2, ConvertFromVector2);
}
bool PlayerPrefz::SetVector3Array(const std::string& key, const std::vector<Vector3>& vector3Array) {
    return SetValue(key, vector3Array, ArrayType::Vector3, 3, ConvertFromVector3);
}
bool PlayerPrefz::SetQuaternionArray(const std::string& key, const std::vector<Quaternion>& quaternionArray) {
    return SetValue(key, quaternionArray, ArrayType::Quaternion, 4, ConvertFromQuaternion);
}
bool PlayerPrefz::SetColorArray(const std::string& key, const std::vector<Color>& colorArray) {
    return SetValue(key, colorArray, ArrayType::Color, 4, ConvertFromColor);
}

std::vector<int32_t> PlayerPrefz::GetIntArray(const std::string& key) {
    std::vector<int32_t> list;
    GetValue(key, list, ArrayType::Int32, 1, ConvertToInt);
    return list;
}
std::vector<float> PlayerPrefz::GetFloatArray(const std::string& key) {
    std::vector<float> list;
    GetValue(key, list, ArrayType::Float, 1, ConvertToFloat);
    return list;
}
std::vector<Vector2> PlayerPrefz::GetVector2Array(const std::string& key) {
    std::vector<Vector2> list;
    GetValue(key, list, ArrayType::Vector2, 2, ConvertToVector2);
    return list;
}
std::vector<Vector3> PlayerPrefz::GetVector3Array(const std::string& key) {
    std::vector<Vector3> list;
    GetValue(key, list, ArrayType::Vector3, 3, ConvertToVector3);
    return list;
}
std::vector<Quaternion> PlayerPrefz::GetQuaternionArray(const std::string& key) {
    std::vector<Quaternion> list;
    GetValue(key, list, ArrayType::Quaternion, 4, ConvertToQuaternion);
    return list;
}
std::vector<Color> PlayerPrefz::GetColorArray(const std::string& key) {
    std::vector<Color> list;
    GetValue(key, list, ArrayType::Color, 4, ConvertToColor);
    return list;
}

namespace {

// Shared body of the getters with a default. The parameter type of read selects the overload that
// takes only a key. The default covers a missing key only: when the key exists but its data is
// damaged or of another type, the result is the empty array from read.
template <typename Array, typename T>
Array ReadOrDefault(const std::string& key, Array (*read)(const std::string&), const T& defaultValue,
                    int32_t defaultSize) {
    if (PlayerPrefs::HasKey(key)) return read(key);
    // A negative size gives an empty array instead of being converted to a huge one. The
    // parentheses are needed, since braces could make a list of the two values.
    return Array(defaultSize > 0 ? static_cast<std::size_t>(defaultSize) : 0, defaultValue);
}

}  // namespace

std::vector<int32_t> PlayerPrefz::GetIntArray(const std::string& key, int32_t defaultValue, int32_t defaultSize) {
    return ReadOrDefault<std::vector<int32_t>>(key, &PlayerPrefz::GetIntArray, defaultValue, defaultSize);
}
std::vector<float> PlayerPrefz::GetFloatArray(const std::string& key, float defaultValue, int32_t defaultSize) {
    return ReadOrDefault<std::vector<float>>(key, &PlayerPrefz::GetFloatArray, defaultValue, defaultSize);
}
std::vector<Vector2> PlayerPrefz::GetVector2Array(const std::string& key, Vector2 defaultValue, int32_t defaultSize) {
    return ReadOrDefault<std::vector<Vector2>>(key, &PlayerPrefz::GetVector2Array, defaultValue, defaultSize);
}
std::vector<Vector3> PlayerPrefz::GetVector3Array(const std::string& key, Vector3 defaultValue, int32_t defaultSize) {
    return ReadOrDefault<std::vector<Vector3>>(key, &PlayerPrefz::GetVector3Array, defaultValue, defaultSize);
}
std::vector<Quaternion> PlayerPrefz::GetQuaternionArray(const std::string& key, Quaternion defaultValue,
                                                        int32_t defaultSize) {
    return ReadOrDefault<std::vector<Quaternion>>(key, &PlayerPrefz::GetQuaternionArray, defaultValue, defaultSize);
}
std::vector<Color> PlayerPrefz::GetColorArray(const std::string& key, Color defaultValue, int32_t defaultSize) {
    return ReadOrDefault<std::vector<Color>>(key, &PlayerPrefz::GetColorArray, defaultValue, defaultSize);
}
std::vector<bool> PlayerPrefz::GetBoolArray(const std::string& key, bool defaultValue, int32_t defaultSize) {
    return ReadOrDefault<std::vector<bool>>(key, &PlayerPrefz::GetBoolArray, defaultValue, defaultSize);
}
PlayerPrefz::StringArray PlayerPrefz::GetStringArray(const std::string& key,
                                                     const std::optional<std::string>& defaultValue,
                                                     int32_t defaultSize) {
    return ReadOrDefault<StringArray>(key, &PlayerPrefz::GetStringArray, defaultValue, defaultSize);
}

// --- boolean arrays ---------------------------------------------------------------------------

bool PlayerPrefz::SetBoolArray(const std::string& key, const std::vector<bool>& boolArray) {
    const std::size_t n = boolArray.size();
    // One type byte, four bytes of count, then the flags packed eight to a byte and rounded up: 10
    // flags take 5 + 17 / 8 = 7 bytes.
    Block block(5 + (n + 7) / 8);
    block[0] = static_cast<uint8_t>(ArrayType::Bool);
    for (std::size_t i = 0; i < n; ++i) {
        // Only true flags are written, which relies on the new block starting out zeroed. Flag 9
        // goes to byte 5 + 1 = 6, bit 1.
        if (boolArray[i]) block[5 + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    }
    Initialize();
    // The exact count is stored because the packed bytes alone cannot tell 10 flags from 16. It
    // fills bytes 1 to 4, directly after the type code.
    ConvertInt32ToBytes(static_cast<int32_t>(n), block);
    return SaveBytes(key, block);
}

std::vector<bool> PlayerPrefz::GetBoolArray(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) return {};
    std::optional<Block> decoded = Base64::Decode(PlayerPrefs::GetString(key));
    // The type code and count must be there before either is read; exactly 5 bytes is a valid
    // empty array.
    if (!decoded || decoded->size() < 5) {
        LogCorrupt(key);
        return {};
    }
    const Block& block = *decoded;
    if (block[0] != static_cast<uint8_t>(ArrayType::Bool)) {
        Log::Error(key + " is not a boolean array");
        return {};
    }
    Initialize();
    const int32_t count = ConvertBytesToInt32(block);
    // A count the stored bits cannot hold is damage, not an array: believing it would allocate
    // up to 2^31 flags from eight characters of text.
    const std::size_t storedBits = (block.size() - 5) * 8;
    if (count < 0 || static_cast<std::size_t>(count) > storedBits) {
        LogCorrupt(key);
        return {};
    }
    std::vector<bool> result(static_cast<std::size_t>(count), false);
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = (block[5 + i / 8] >> (i % 8)) & 1u;
    return result;
}

// --- string arrays ----------------------------------------------------------------------------

bool PlayerPrefz::SetStringArray(const std::string& key, const StringArray& stringArray) {
    // The stored text is a Base64 header, the separator, then all strings run together. The header
    // holds the type code and one length per string, in UTF-16 units: "ab" and "€" give lengths 2
    // and 1 before the content "ab€".
    Block header(stringArray.size() + 1);
    header[0] = static_cast<uint8_t>(ArrayType::String);
    Initialize();
    std::size_t contentBytes = 0;
    for (const auto& entry : stringArray) {
        if (!entry) {
            Log::Error("Can't save null entries in the string array when setting " + key);
            // A null entry or an overlong string gives up before the store is touched, so whatever
            // was saved under the key stays.
            return false;
        }
        const std::size_t units = Utf16Length(*entry);
        if (units > MAX_STRING_UNITS) {
            Log::Error("Strings cannot be longer than 255 characters when setting " + key);
            return false;
        }
        // Initialize left the cursor at 1, so the lengths follow the type code in entry order.
        header[idx++] = static_cast<uint8_t>(units);
        // Counted in bytes, unlike the header's units, because it only sizes the buffer.
        contentBytes += entry->size();
    }
    std::string text = Base64::Encode(header);
    text.reserve(text.size() + 1 + contentBytes);
    text.push_back(SEPARATOR);
    for (const auto& entry : stringArray) text += *entry;
    return PlayerPrefs::Store().SetString(key, text);
}

PlayerPrefz::StringArray PlayerPrefz::GetStringArray(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) return {};
    const std::string text = PlayerPrefs::GetString(key);
    // The first separator is the right one even when the strings contain '|' themselves, since
    // that character is not in the Base64 alphabet.
    const std::size_t separator = text.find(SEPARATOR);
    // Even a header of a single byte encodes to four Base64 characters, so an earlier separator
    // cannot follow a valid header.
    if (separator == std::string::npos || separator < 4) {
        LogCorrupt(key);
        return {};
    }
    std::optional<Block> decoded = Base64::Decode(std::string_view(text).substr(0, separator));
    if (!decoded || decoded->empty()) {
        LogCorrupt(key);
        return {};
    }
    const Block& header = *decoded;
    if (header[0] != static_cast<uint8_t>(ArrayType::String)) {
        Log::Error(key + " is not a string array");
        return {};
    }
    Initialize();
    const std::string_view content = std::string_view(text).substr(separator + 1);
    const std::size_t count = header.size() - 1;
    StringArray result;
    result.reserve(count);
    std::size_t pos = 0;
    // A length that ends between the two halves of a character beyond the basic plane leaves each
    // side with half a character, which UTF-8 cannot hold: each half becomes U+FFFD.
    bool halfPending = false;
    // Cuts the content by the header's lengths, one entry per length byte. Here idx walks the
    // header while pos walks the content bytes.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = header[idx++];
        std::string entry;
        std::size_t units = 0;
        // The pending half counts as the first unit of this entry. An empty entry has no room for
        // it, so it waits for the next entry that is not empty.
        if (halfPending && length > 0) {
            entry += REPLACEMENT;
            units = 1;
            halfPending = false;
        }
        while (units < length) {
            // The lengths promise more text than is stored. The whole array is dropped, including
            // entries already cut, so callers do not get a partial list.
            if (pos >= content.size()) {
                LogCorrupt(key);
                return {};
            }
            const std::size_t n = Utf8SequenceLength(content, pos);
            if (n == 0) {
                entry.push_back(content[pos]);
                ++pos;
                ++units;
            } else if (n == 4 && units + 2 > length) {
                entry += REPLACEMENT;
                pos += 4;
                ++units;
                halfPending = true;
            } else {
                entry.append(content.substr(pos, n));
                pos += n;
                units += n == 4 ? 2 : 1;
            }
        }
        // With lengths 1 and 1 over one four-byte character, both entries come out as U+FFFD; with
        // a single length of 2 the character stays whole.
        result.emplace_back(std::move(entry));
    }
    return result;
}

// --- single values ----------------------------------------------------------------------------

bool PlayerPrefz::SetBool(const std::string& name, bool value) {
    return PlayerPrefs::Store().SetInt(name, value ? 1 : 0);
}
// Only a stored 1 reads as true; any other number, such as 2, is false.
bool PlayerPrefz::GetBool(const std::string& name) { return PlayerPrefs::GetInt(name, 0) == 1; }
bool PlayerPrefz::GetBool(const std::string& name, bool defaultValue) {
    return PlayerPrefs::GetInt(name, defaultValue ? 1 : 0) == 1;
}

// Going through unsigned types makes the shift fill with zeros and keeps the bit pattern:
// 4294967298 splits into low 2 and high 1, and -1 into -1 and -1.
void PlayerPrefz::SplitLong(int64_t input, int32_t& lowBits, int32_t& highBits) {
    const auto bits = static_cast<uint64_t>(input);
    lowBits = static_cast<int32_t>(static_cast<uint32_t>(bits));
    highBits = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
}

bool PlayerPrefz::SetLong(const std::string& key, int64_t value) {
    int32_t lowBits = 0;
    int32_t highBits = 0;
    SplitLong(value, lowBits, highBits);
    // Both writes are made before the results are combined; joining the calls with && would skip
    // the high half whenever the low one was refused.
    const bool low = PlayerPrefs::Store().SetInt(key + "_lowBits", lowBits);
    const bool high = PlayerPrefs::Store().SetInt(key + "_highBits", highBits);
    return low && high;
}

namespace {

// The low half must pass through uint32_t. Low -1 with high 0 gives 4294967295; widened directly,
// the sign would spread and set all the upper bits.
int64_t JoinLong(int32_t lowBits, int32_t highBits) {
    const uint64_t bits =
        (static_cast<uint64_t>(static_cast<uint32_t>(highBits)) << 32) | static_cast<uint32_t>(lowBits);
    return static_cast<int64_t>(bits);
}

}  // namespace

int64_t PlayerPrefz::GetLong(const std::string& key) {
    return JoinLong(PlayerPrefs::GetInt(key + "_lowBits"), PlayerPrefs::GetInt(key + "_highBits"));
}

int64_t PlayerPrefz::GetLong(const std::string& key, int64_t defaultValue) {
    int32_t lowBits = 0;
    int32_t highBits = 0;
    // The default is split the same way as a saved value, so when neither key exists the two
    // halves join back into exactly defaultValue.
    SplitLong(defaultValue, lowBits, highBits);
    return JoinLong(PlayerPrefs::GetInt(key + "_lowBits", lowBits), PlayerPrefs::GetInt(key + "_highBits", highBits));
}

bool PlayerPrefz::SetVector2(const std::string& key, Vector2 vector) {
    // Saved with the Float type code, so GetFloatArray can read this key but GetVector2Array would
    // report a type mismatch. The same holds for the other single-value setters built on
    // SetFloatArray.
    return SetFloatArray(key, {vector.x, vector.y});
}
Vector2 PlayerPrefz::GetVector2(const std::string& key) {
    const std::vector<float> f = GetFloatArray(key);
    // GetFloatArray returns an empty list for a missing key, damage or a wrong type, so the size
    // test covers them all. Extra floats are ignored.
    return f.size() < 2 ? Vector2::zero() : Vector2(f[0], f[1]);
}
Vector2 PlayerPrefz::GetVector2(const std::string& key, Vector2 defaultValue) {
    // The default applies only when the key is absent; an entry that exists but cannot be read
    // gives the zero vector of the overload above. The Vector3, Quaternion and Color versions work
    // alike, each with its own fallback.
    return PlayerPrefs::HasKey(key) ? GetVector2(key) : defaultValue;
}

bool PlayerPrefz::SetVector3(const std::string& key, Vector3 vector) {
    return SetFloatArray(key, {vector.x, vector.y, vector.z});
}
Vector3 PlayerPrefz::GetVector3(const std::string& key) {
    const std::vector<float> f = GetFloatArray(key);
    return f.size() < 3 ? Vector3() : Vector3(f[0], f[1], f[2]);
}
Vector3 PlayerPrefz::GetVector3(const std::string& key, Vector3 defaultValue) {
    return PlayerPrefs::HasKey(key) ? GetVector3(key) : defaultValue;
}

bool PlayerPrefz::SetQuaternion(const std::string& key, Quaternion vector) {
    return SetFloatArray(key, {vector.x, vector.y, vector.z, vector.w});
}
Quaternion PlayerPrefz::GetQuaternion(const std::string& key) {
    const std::vector<float> f = GetFloatArray(key);
    // The fallback is the identity, a valid rotation, which four zeros would not be.
    return f.size() < 4 ? Quaternion::identity() : Quaternion(f[0], f[1], f[2], f[3]);
}
Quaternion PlayerPrefz::GetQuaternion(const std::string& key, Quaternion defaultValue) {
    return PlayerPrefs::HasKey(key) ? GetQuaternion(key) : defaultValue;
}

bool PlayerPrefz::SetColor(const std::string& key, Color color) {
    return SetFloatArray(key, {color.r, color.g, color.b, color.a});
}
Color PlayerPrefz::GetColor(const std::string& key) {
    const std::vector<float> f = GetFloatArray(key);
    return f.size() < 4 ? Color(0, 0, 0, 0) : Color(f[0], f[1], f[2], f[3]);
}
Color PlayerPrefz::GetColor(const std::string& key, Color defaultValue) {
    return PlayerPrefs::HasKey(key) ? GetColor(key) : defaultValue;
}

// --- diagnostics ------------------------------------------------------------------------------

void PlayerPrefz::ShowArrayType(const std::string& key) {
    // Logs which kind of array a key holds, reading only the type code without checking the
    // payload against it.
    const std::string text = PlayerPrefs::GetString(key);
    if (text.empty()) return;
    // A string array keeps its type code in the Base64 header before the separator.
    const std::string_view encoded = std::string_view(text).substr(0, text.find(SEPARATOR));
    std::optional<Block> decoded = Base64::Decode(encoded);
    if (!decoded) {
        LogCorrupt(key);
        return;
    }
    // Without a first byte there is no type code to look up.
    if (decoded->empty()) return;
    Log::Info(key + " is a " + ArrayTypeName((*decoded)[0]) + " array");
}

}  // namespace game
