#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// Booleans, 64-bit integers, vectors, rotations, colours and arrays on top of the engine's
// preference store, which only knows integers, floats and texts. Arrays are packed into one byte
// record (type code first, numbers least significant byte first) kept as Base64 text; string arrays
// keep a Base64 header of lengths, then "|", then the strings joined. String lengths count UTF-16
// code units, as the stored format has always done; strings in memory are UTF-8.
//
// Class-wide and not re-entrant: the conversion cursor and scratch are shared (main thread only).
class PlayerPrefz {
public:
    enum class ArrayType : int32_t {
        Float = 0,
        Int32 = 1,
        Bool = 2,
        String = 3,
        Vector2 = 4,
        Vector3 = 5,
        Quaternion = 6,
        Color = 7,
    };

    // A missing entry (nullopt) cannot be stored; reads never produce one.
    using StringArray = std::vector<std::optional<std::string>>;

    static bool SetBool(const std::string& name, bool value);
    static bool GetBool(const std::string& name);
    static bool GetBool(const std::string& name, bool defaultValue);

    static bool SetLong(const std::string& key, int64_t value);
    static int64_t GetLong(const std::string& key);
    static int64_t GetLong(const std::string& key, int64_t defaultValue);
    static void SplitLong(int64_t input, int32_t& lowBits, int32_t& highBits);

    static bool SetVector2(const std::string& key, Vector2 vector);
    static Vector2 GetVector2(const std::string& key);
    static Vector2 GetVector2(const std::string& key, Vector2 defaultValue);
    static bool SetVector3(const std::string& key, Vector3 vector);
    static Vector3 GetVector3(const std::string& key);
    static Vector3 GetVector3(const std::string& key, Vector3 defaultValue);
    static bool SetQuaternion(const std::string& key, Quaternion vector);
    static Quaternion GetQuaternion(const std::string& key);
    static Quaternion GetQuaternion(const std::string& key, Quaternion defaultValue);
    static bool SetColor(const std::string& key, Color color);
    static Color GetColor(const std::string& key);
    static Color GetColor(const std::string& key, Color defaultValue);

    static bool SetIntArray(const std::string& key, const std::vector<int32_t>& intArray);
    static bool SetFloatArray(const std::string& key, const std::vector<float>& floatArray);
    static bool SetVector2Array(const std::string& key, const std::vector<Vector2>& vector2Array);
    static bool SetVector3Array(const std::string& key, const std::vector<Vector3>& vector3Array);
    static bool SetQuaternionArray(const std::string& key, const std::vector<Quaternion>& quaternionArray);
    static bool SetColorArray(const std::string& key, const std::vector<Color>& colorArray);
    static bool SetBoolArray(const std::string& key, const std::vector<bool>& boolArray);
    static bool SetStringArray(const std::string& key, const StringArray& stringArray);

    // Empty when the key is absent or its record cannot be read (the reason is logged).
    static std::vector<int32_t> GetIntArray(const std::string& key);
    static std::vector<float> GetFloatArray(const std::string& key);
    static std::vector<Vector2> GetVector2Array(const std::string& key);
    static std::vector<Vector3> GetVector3Array(const std::string& key);
    static std::vector<Quaternion> GetQuaternionArray(const std::string& key);
    static std::vector<Color> GetColorArray(const std::string& key);
    static std::vector<bool> GetBoolArray(const std::string& key);
    static StringArray GetStringArray(const std::string& key);

    // A present key reads as above (even when that read fails); an absent one gives defaultSize
    // copies of defaultValue (none for a negative size).
    static std::vector<int32_t> GetIntArray(const std::string& key, int32_t defaultValue, int32_t defaultSize);
    static std::vector<float> GetFloatArray(const std::string& key, float defaultValue, int32_t defaultSize);
    static std::vector<Vector2> GetVector2Array(const std::string& key, Vector2 defaultValue, int32_t defaultSize);
    static std::vector<Vector3> GetVector3Array(const std::string& key, Vector3 defaultValue, int32_t defaultSize);
    static std::vector<Quaternion> GetQuaternionArray(const std::string& key, Quaternion defaultValue,
                                                      int32_t defaultSize);
    static std::vector<Color> GetColorArray(const std::string& key, Color defaultValue, int32_t defaultSize);
    static std::vector<bool> GetBoolArray(const std::string& key, bool defaultValue, int32_t defaultSize);
    static StringArray GetStringArray(const std::string& key, const std::optional<std::string>& defaultValue,
                                      int32_t defaultSize);

    // Logs key + " is a <type> array" for the record under the key.
    static void ShowArrayType(const std::string& key);

private:
    using Block = std::vector<uint8_t>;

    static void Initialize();
    static bool SaveBytes(const std::string& key, const Block& block);
    static void ConvertInt32ToBytes(int32_t value, Block& block);
    static void ConvertFloatToBytes(float value, Block& block);
    static int32_t ConvertBytesToInt32(const Block& block);
    static float ConvertBytesToFloat(const Block& block);
    static void ConvertTo4Bytes(Block& block);
    static void ConvertFrom4Bytes(const Block& block);

    template <typename T, typename Converter>
    static bool SetValue(const std::string& key, const std::vector<T>& array, ArrayType arrayType, int32_t vectorNumber,
                         Converter convert);
    template <typename T, typename Converter>
    static void GetValue(const std::string& key, std::vector<T>& list, ArrayType arrayType, int32_t vectorNumber,
                         Converter convert);

    static void ConvertFromInt(const std::vector<int32_t>& array, Block& block, std::size_t i);
    static void ConvertFromFloat(const std::vector<float>& array, Block& block, std::size_t i);
    static void ConvertFromVector2(const std::vector<Vector2>& array, Block& block, std::size_t i);
    static void ConvertFromVector3(const std::vector<Vector3>& array, Block& block, std::size_t i);
    static void ConvertFromQuaternion(const std::vector<Quaternion>& array, Block& block, std::size_t i);
    static void ConvertFromColor(const std::vector<Color>& array, Block& block, std::size_t i);
    static void ConvertToInt(std::vector<int32_t>& list, const Block& block);
    static void ConvertToFloat(std::vector<float>& list, const Block& block);
    static void ConvertToVector2(std::vector<Vector2>& list, const Block& block);
    static void ConvertToVector3(std::vector<Vector3>& list, const Block& block);
    static void ConvertToQuaternion(std::vector<Quaternion>& list, const Block& block);
    static void ConvertToColor(std::vector<Color>& list, const Block& block);

    // Byte order of this machine relative to the stored (little-endian) order.
    static int32_t endianDiff1;
    static int32_t endianDiff2;
    // Write or read cursor into the record being built or decoded.
    static int32_t idx;
    // Native bytes of one 32-bit value.
    static std::array<uint8_t, 4> byteBlock;
};

}  // namespace game
