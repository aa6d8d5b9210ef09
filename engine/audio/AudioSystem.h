#pragma once

#include "engine/core/EngineSystem.h"

namespace engine {

class Runtime;

// The audio timeline: once per frame, after LateUpdate, it moves every playing voice by the
// frame's unscaled time times its source's pitch (nothing moves while AudioListener::pause is
// set, nor in the frame a voice started), ends or wraps voices whose clip ran out, and destroys
// the objects of temporary sources that fell silent. Outputs run after it (higher Order).
class AudioSystem final : public EngineSystem {
public:
    static constexpr int ORDER = 500;

    // Installs the timeline on the runtime once (the runtime owns it) and resets the listener's
    // global pause and volume; later calls return the same system.
    static AudioSystem& Install(Runtime& runtime);
    // The system installed on Runtime::Current(), or none.
    static AudioSystem* Current();

    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    ~AudioSystem() override;

    void LateFrame() override;
    int Order() const override { return ORDER; }

    // One step of `unscaledSeconds`, as LateFrame takes.
    void Advance(double unscaledSeconds);

private:
    explicit AudioSystem(Runtime& runtime);
    Runtime* _runtime;
};

}  // namespace engine
