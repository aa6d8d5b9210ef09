// The game's sound clips, made by code and registered by name for content to refer to.
#include <cmath>
#include <memory>

#include "content/sound/Synth.h"
#include "engine/content/ArtRegistry.h"

namespace content {

namespace {

using Wave = Synth::Wave;
constexpr double TWO_PI = 6.28318530717958647692;

// Whole cycles of every partial fit the loop, so it joins without a seam.
std::unique_ptr<engine::Object> EngineLoop() {
    Synth s(1.0f, 7);
    const double base = 60.0;
    float low = 0.0f;
    for (int32_t i = 0; i < s.Frames(); ++i) {
        double t = static_cast<double>(i) / Synth::RATE;
        double firing = 0.75 + 0.25 * std::sin(TWO_PI * 30.0 * t);
        double v = 0.55 * std::sin(TWO_PI * base * t) + 0.30 * std::sin(TWO_PI * 2.0 * base * t + 0.4) +
                   0.18 * Synth::Oscillator(Wave::Saw, 3.0 * base * t) + 0.10 * std::sin(TWO_PI * 5.0 * base * t);
        low += 0.08f * (s.Noise() - low);
        s.At(i) = static_cast<float>(firing * v + 0.25 * low);
    }
    return s.ToClip("engineLoop", 0.7f);
}

std::unique_ptr<engine::Object> Bang() {
    Synth s(0.9f, 11);
    s.NoiseBurst(0.0f, 0.6f, 1.0f, 0.9f, 7.0f);
    s.NoiseBurst(0.0f, 0.85f, 0.8f, 0.08f, 4.0f);
    s.Tone(0.0f, 0.8f, 90.0f, 35.0f, 1.0f, Wave::Sine, 0.002f, 5.0f);
    return s.ToClip("bang", 0.9f);
}

std::unique_ptr<engine::Object> Coin() {
    Synth s(0.35f);
    s.Tone(0.0f, 0.08f, Synth::MidiToHz(83), Synth::MidiToHz(83), 0.6f, Wave::Square, 0.002f, 10.0f);
    s.Tone(0.07f, 0.27f, Synth::MidiToHz(88), Synth::MidiToHz(88), 0.6f, Wave::Square, 0.002f, 9.0f);
    return s.ToClip("coin", 0.6f);
}

std::unique_ptr<engine::Object> Nitro() {
    Synth s(1.2f, 23);
    // A noise swell that brightens, over a rising tone.
    float low = 0.0f;
    for (int32_t i = 0; i < s.Frames(); ++i) {
        double t = static_cast<double>(i) / Synth::RATE;
        double u = t / s.Seconds();
        float brightness = static_cast<float>(0.05 + 0.5 * u);
        low += brightness * (s.Noise() - low);
        double env = std::sin(3.14159265 * u) * std::sqrt(u > 0.0 ? u : 0.0);
        s.At(i) = static_cast<float>(env * low);
    }
    s.Tone(0.0f, 1.2f, 180.0f, 520.0f, 0.25f, Wave::Saw, 0.2f, 1.5f);
    return s.ToClip("nitro", 0.8f);
}

std::unique_ptr<engine::Object> Click() {
    Synth s(0.06f, 5);
    s.Tone(0.0f, 0.05f, 1800.0f, 1200.0f, 0.6f, Wave::Sine, 0.0005f, 60.0f);
    s.NoiseBurst(0.0f, 0.02f, 0.3f, 0.9f, 150.0f);
    return s.ToClip("click", 0.5f);
}

std::unique_ptr<engine::Object> Checkpoint() {
    Synth s(0.9f);
    const float notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        float hz = Synth::MidiToHz(notes[i]);
        s.Tone(0.09f * static_cast<float>(i), 0.6f, hz, hz, 0.5f, Wave::Triangle, 0.004f, 5.0f);
        s.Tone(0.09f * static_cast<float>(i), 0.4f, hz * 2.0f, hz * 2.0f, 0.12f, Wave::Sine, 0.004f, 8.0f);
    }
    return s.ToClip("checkpoint", 0.7f);
}

// Five seconds of ticks, one a second, the last ones higher.
std::unique_ptr<engine::Object> EndingTime() {
    Synth s(5.0f, 3);
    for (int i = 0; i < 10; ++i) {
        float start = 0.5f * static_cast<float>(i);
        bool tock = i % 2 == 1;
        float hz = i >= 6 ? 1760.0f : (tock ? 880.0f : 1320.0f);
        s.Tone(start, 0.08f, hz, hz, tock ? 0.35f : 0.55f, Wave::Square, 0.001f, 45.0f);
        s.NoiseBurst(start, 0.02f, 0.2f, 0.9f, 200.0f);
    }
    return s.ToClip("endingTime", 0.6f);
}

// Two bars of bass, chords and drums; beats land on whole frames so the loop stays exact.
struct Song {
    float bpm;
    int beats;
    const float (*chords)[3];  // one chord per two beats, midi notes
    const float* bass;         // one root per two beats
    float pad;
    bool drive;
};

std::unique_ptr<engine::Object> MakeSong(const Song& song, const char* name, uint32_t seed) {
    const float beat = 60.0f / song.bpm;
    Synth s(beat * static_cast<float>(song.beats), seed);
    for (int b = 0; b < song.beats; ++b) {
        float t = beat * static_cast<float>(b);
        int chord = (b / 2) % 4;
        // Bass: eighths on the root, the second an octave up when driving.
        float root = Synth::MidiToHz(song.bass[chord]);
        s.Tone(t, beat * 0.45f, root, root, 0.5f, Wave::Saw, 0.004f, 4.0f);
        s.Tone(t + beat * 0.5f, beat * 0.45f, song.drive ? root * 2.0f : root, song.drive ? root * 2.0f : root, 0.4f,
               Wave::Saw, 0.004f, 4.0f);
        if (b % 2 == 0)
            for (int n = 0; n < 3; ++n) {
                float hz = Synth::MidiToHz(song.chords[chord][n]);
                s.Tone(t, beat * 2.0f, hz, hz, song.pad, Wave::Triangle, 0.03f, 1.2f);
            }
        // Drums: kick on every beat when driving, else on 1 and 3; snare on 2 and 4; hats on eighths.
        if (song.drive || b % 2 == 0) s.Kick(t, 0.9f);
        if (b % 2 == 1) s.Snare(t, 0.45f);
        s.HiHat(t, 0.2f);
        s.HiHat(t + beat * 0.5f, song.drive ? 0.3f : 0.15f);
    }
    return s.ToClip(name, 0.75f);
}

constexpr float MENU_CHORDS[4][3] = {{69, 72, 76}, {65, 69, 72}, {72, 76, 79}, {67, 71, 74}};  // Am F C G
constexpr float MENU_BASS[4] = {45, 41, 48, 43};
constexpr float RACE_CHORDS[4][3] = {{62, 65, 69}, {70, 74, 77}, {65, 69, 72}, {72, 76, 79}};  // Dm Bb F C
constexpr float RACE_BASS[4] = {38, 46, 41, 48};

// The other worlds' race songs: the same band in another key and feel.
constexpr float COAST_CHORDS[4][3] = {{64, 67, 71}, {60, 64, 67}, {62, 66, 69}, {59, 62, 66}};  // Em C D Bm
constexpr float COAST_BASS[4] = {40, 36, 38, 35};
constexpr float NIGHT_CHORDS[4][3] = {{69, 72, 76}, {67, 70, 74}, {65, 69, 72}, {64, 68, 71}};  // Am Gm F E
constexpr float NIGHT_BASS[4] = {45, 43, 41, 40};

}  // namespace

TR_REGISTER_ART(SoundEngineLoop, "engineLoop") { return EngineLoop(); }
TR_REGISTER_ART(SoundBang, "bang") { return Bang(); }
TR_REGISTER_ART(SoundCoin, "coin") { return Coin(); }
TR_REGISTER_ART(SoundNitro, "nitro") { return Nitro(); }
TR_REGISTER_ART(SoundClick, "click") { return Click(); }
TR_REGISTER_ART(SoundCheckpoint, "checkpoint") { return Checkpoint(); }
TR_REGISTER_ART(SoundEndingTime, "endingTime") { return EndingTime(); }
// 100 and 140 beats a minute give whole frames per beat at 22 050 Hz.
TR_REGISTER_ART(SoundMenuMusic, "menuMusic") {
    return MakeSong(Song{100.0f, 8, MENU_CHORDS, MENU_BASS, 0.22f, false}, "menuMusic", 31);
}
TR_REGISTER_ART(SoundRaceMusic, "raceMusic") {
    return MakeSong(Song{140.0f, 16, RACE_CHORDS, RACE_BASS, 0.15f, true}, "raceMusic", 37);
}
TR_REGISTER_ART(SoundRaceMusicCoast, "raceMusicCoast") {
    return MakeSong(Song{140.0f, 16, COAST_CHORDS, COAST_BASS, 0.18f, false}, "raceMusicCoast", 41);
}
TR_REGISTER_ART(SoundRaceMusicNight, "raceMusicNight") {
    return MakeSong(Song{140.0f, 16, NIGHT_CHORDS, NIGHT_BASS, 0.13f, true}, "raceMusicNight", 43);
}

}  // namespace content
