#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

// The preference store as game code reaches it: class-wide calls on the current store. The
// application installs the profile's store; until it does (and in tests that install nothing) a
// process-wide in-memory store answers.
class PlayerPrefs {
public:
    // Not owned; the caller keeps it alive while installed. nullptr goes back to the in-memory store.
    static void SetStore(PreferenceStore* store);
    static PreferenceStore& Store();

    // Setters report a refused value in the log (see PreferenceStore); Store().SetString tells the caller.
    static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) { return Store().GetInt(key, defaultValue); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }

    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
};

}  // namespace engine
