#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

// The mixer groups: each has a level of its own that scales every source in it.
enum class AudioGroup : int32_t { Effects = 0, Music = 1 };

// Where the game is heard from: the first enabled listener on an active object. The pause and
// the volume are global: a paused listener holds every source (positions included) and silences
// the output until it is unpaused.
class AudioListener final : public Behaviour {
public:
    AudioListener() = default;
    ~AudioListener() override;

    static inline bool pause = false;
    static inline float volume = 1.0f;  // 0..1
    // 0..1, indexed by AudioGroup.
    static inline float groupVolume[2] = {1.0f, 1.0f};
    static float GroupVolume(AudioGroup group) {
        const int32_t i = static_cast<int32_t>(group);
        return i >= 0 && i < 2 ? groupVolume[i] : 1.0f;
    }

    // The listener in use, or none.
    static AudioListener* Current();

protected:
    void OnHierarchyActiveChanged(bool active) override;
    void OnEnabledChanged() override;

private:
    friend class AudioRegistry;
    void Refresh();
    bool _hierarchyActive = false;
    bool _listed = false;
    int32_t _registryIndex = -1;
};

}  // namespace engine
