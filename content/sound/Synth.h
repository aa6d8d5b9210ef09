#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content {

// A mono mixing buffer for the game's sound clips. Everything is written with wrap-around, so a
// note that rings past the end lands at the start: a buffer meant as a loop joins seamlessly.
// Noise comes from a fixed-seed generator, so every build makes the same clips.
class Synth {
public:
    static constexpr int32_t RATE = 22050;

    enum class Wave : int32_t { Sine = 0, Triangle = 1, Saw = 2, Square = 3 };

    explicit Synth(float seconds, uint32_t seed = 1);

    int32_t Frames() const { return static_cast<int32_t>(_buffer.size()); }
    float Seconds() const { return static_cast<float>(_buffer.size()) / RATE; }

    static float Oscillator(Wave wave, double phase);  // phase in cycles
    static float MidiToHz(float note);
    float Noise();  // -1..1

    // A tone from `start` for `duration` seconds, with attack and exponential decay, gliding
    // linearly from `hz` to `endHz`.
    void Tone(float start, float duration, float hz, float endHz, float gain, Wave wave, float attack = 0.005f,
              float decay = 8.0f);
    // Filtered noise: `brightness` 0..1 (low-pass coefficient), exponential decay.
    void NoiseBurst(float start, float duration, float gain, float brightness, float decay);
    // A kick, snare and hi-hat from oscillators and noise.
    void Kick(float start, float gain);
    void Snare(float start, float gain);
    void HiHat(float start, float gain);

    void Add(int64_t frame, float value);
    float& At(int32_t frame) { return _buffer[static_cast<size_t>(frame)]; }
    // Scales to the given peak and makes the clip.
    std::unique_ptr<engine::AudioClip> ToClip(const std::string& name, float peak = 0.8f);

private:
    std::vector<float> _buffer;
    uint32_t _noise;
};

}  // namespace content
