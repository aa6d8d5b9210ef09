#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {
class AudioClip;
class AudioSource;
class Runtime;
struct AudioVoice;
}  // namespace engine

namespace desktop {

// Plays the engine's audio through OpenAL Soft. Each frame, after the audio timeline has moved,
// it mirrors every audible voice (sources and one-shots) to an OpenAL source from a fixed pool:
// clip buffers are uploaded once per clip (again when its data changes), gain comes from the
// engine's own roll-off (OpenAL's distance model is off), positions pan 3D sources around the
// listener, and AudioListener::pause pauses them all. Without a device it logs one line and
// stays silent; the engine's timeline runs the same either way.
class OpenAlOutput final : public engine::EngineSystem {
public:
    static constexpr int MAX_VOICES = 48;

    // Installs the audio timeline and this output on the runtime (which owns both).
    static OpenAlOutput& Install(engine::Runtime& runtime);

    ~OpenAlOutput() override;
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    void LateFrame() override;
    int Order() const override { return 600; }

    bool HasDevice() const { return _context != nullptr; }
    int ActiveVoices() const;

private:
    struct Slot {
        uint32_t source = 0;
        const engine::AudioVoice* voice = nullptr;
        uint32_t startCount = 0;
        uint32_t buffer = 0;
        int64_t frame = -1;
        bool inUse = false;
    };
    struct Buffer {
        int64_t clip = 0;  // instance id
        uint32_t name = 0;
        uint32_t version = 0;
    };

    OpenAlOutput();
    void Mirror(engine::AudioVoice& voice, const engine::AudioSource& owner, float gain, bool loop, int64_t frame);
    uint32_t BufferFor(engine::AudioClip& clip);
    void Release(Slot& slot);

    void* _device = nullptr;
    void* _context = nullptr;
    std::array<Slot, MAX_VOICES> _slots{};
    int _slotCount = 0;
    // A flat list with room for every clip the game has: a map would allocate a node for each
    // clip first heard mid-race.
    std::vector<Buffer> _buffers;
};

}  // namespace desktop
