/*
 * Mixes drum hits, pitched tones and noise into one float buffer, then turns it into a 16-bit mono
 * clip. Each voice converts its times to frames, shapes its samples with an envelope and sums them
 * through Add, so voices may overlap. The noisy voices draw from one shared generator state, so
 * reordering them changes their samples. ToClip belongs at the end, since it rescales the buffer
 * itself.
 */
#include "content/sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
constexpr double PI = 3.14159265358979323846;
}

// At least one frame is kept, so Add never takes a remainder by zero; a zero seed becomes 1
// because xorshift would stay at zero forever.
Synth::Synth(float seconds, uint32_t seed)
    : _buffer(static_cast<size_t>(std::max(1.0f, seconds * RATE)), 0.0f), _noise(seed ? seed : 1) {}

float Synth::Oscillator(Wave wave, double phase) {
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(2.0 * PI * p));
        case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Saw: return static_cast<float>(2.0 * p - 1.0);
        case Wave::Square: return p < 0.5 ? 1.0f : -1.0f;
    }
    return 0.0f;
}

float Synth::MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float Synth::Noise() {
    // xorshift32
    _noise ^= _noise << 13;
    _noise ^= _noise >> 17;
    _noise ^= _noise << 5;
    return static_cast<float>(_noise) / 2147483648.0f - 1.0f;
}

void Synth::Add(int64_t frame, float value) {
    auto n = static_cast<int64_t>(_buffer.size());
    // The second remainder brings negative frames into range: with n = 100, frame -1 gives -1,
    // then 99, then 99.
    int64_t i = ((frame % n) + n) % n;
    _buffer[static_cast<size_t>(i)] += value;
}

void Synth::Tone(float start, float duration, float hz, float endHz, float gain, Wave wave, float attack,
                 float decay) {
    auto first = static_cast<int64_t>(start * RATE);
    auto count = static_cast<int64_t>(duration * RATE);
    double phase = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / RATE;
        double f = hz + (endHz - hz) * (t / duration);
        // Summing the phase step by step keeps the wave continuous during a glide; multiplying the
        // current f by t would overshoot the pitch.
        phase += f / RATE;
        // With a zero attack, t < attack is false from the first frame, so nothing is divided by
        // zero.
        double env = (t < attack ? t / attack : 1.0) * std::exp(-decay * t);
        // A short release so notes never end on a click.
        double tail = static_cast<double>(count - i) / (0.01 * RATE);
        if (tail < 1.0) env *= tail;
        Add(first + i, static_cast<float>(gain * env * Oscillator(wave, phase)));
    }
}

void Synth::NoiseBurst(float start, float duration, float gain, float brightness, float decay) {
    auto first = static_cast<int64_t>(start * RATE);
    auto count = static_cast<int64_t>(duration * RATE);
    float low = 0.0f;
    float a = std::clamp(brightness, 0.01f, 1.0f);
    for (int64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / RATE;
        // One-pole low-pass: a = 1 passes the noise unchanged, smaller values follow it more
        // slowly and sound duller.
        low += a * (Noise() - low);
        double env = std::exp(-decay * t) * std::min(1.0, static_cast<double>(count - i) / (0.005 * RATE));
        Add(first + i, static_cast<float>(gain * env * low));
    }
}

void Synth::Kick(float start, float gain) { Tone(start, 0.35f, 120.0f, 40.0f, gain, Wave::Sine, 0.002f, 9.0f); }

void Synth::Snare(float start, float gain) {
    Tone(start, 0.12f, 200.0f, 160.0f, gain * 0.5f, Wave::Triangle, 0.001f, 25.0f);
    NoiseBurst(start, 0.2f, gain, 0.6f, 18.0f);
}

void Synth::HiHat(float start, float gain) {
    // Noise minus its own low-passed copy leaves the hiss.
    auto first = static_cast<int64_t>(start * RATE);
    auto count = static_cast<int64_t>(0.05f * RATE);
    float low = 0.0f;
    for (int64_t i = 0; i < count; ++i) {
        float n = Noise();
        low += 0.3f * (n - low);
        double env = std::exp(-60.0 * static_cast<double>(i) / RATE);
        Add(first + i, static_cast<float>(gain * env * (n - low)));
    }
}

std::unique_ptr<engine::AudioClip> Synth::ToClip(const std::string& name, float peak) {
    float max = 0.0f;
    for (float v : _buffer) max = std::max(max, std::fabs(v));
    // A silent buffer gets scale 0 instead of a division by zero.
    float scale = max > 0.0f ? peak / max : 0.0f;
    for (float& v : _buffer) v *= scale;
    auto clip = engine::AudioClip::Create(name, Frames(), 1, RATE, engine::AudioClip::Format::Pcm16);
    if (clip) clip->SetData(_buffer.data(), _buffer.size());
    return clip;
}

}  // namespace content
