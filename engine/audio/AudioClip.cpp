/*
 * Stores a sound's interleaved samples in one of two vectors, chosen by format, and converts on
 * the way in and out. Create checks the shape that the constructor's size arithmetic relies on,
 * and Fits guards every read and write after that. Each accepted write raises the version, which
 * tells an output that its copy is stale.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Rounds to nearest, so 0.5 becomes 16384. The range is symmetric: -1 gives -32767, and -32768 is
// never produced.
int16_t ToPcm16(float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(v * 32767.0f));
}

// Uses the same factor as ToPcm16, so values from -32767 to 32767 survive a round trip. An input
// of -32768 comes out just below -1.
float FromPcm16(int16_t v) { return static_cast<float>(v) / 32767.0f; }

}  // namespace

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int32_t lengthSamples, int32_t channels,
                                             int32_t frequency, Format format) {
    if (lengthSamples < 1 || (channels != 1 && channels != 2) || frequency <= 0) {
        Log::Errorf("AudioClip '{}': {} frames of {} channels at {} Hz is not a sound", name, lengthSamples,
                    channels, frequency);
        return nullptr;
    }
    return std::unique_ptr<AudioClip>(new AudioClip(std::move(name), lengthSamples, channels, frequency, format));
}

// The clip starts as silence at version 0.
AudioClip::AudioClip(std::string name, int32_t samples, int32_t channels, int32_t frequency, Format format)
    : Object(std::move(name)), _samples(samples), _channels(channels), _frequency(frequency), _format(format) {
    size_t n = static_cast<size_t>(samples) * static_cast<size_t>(channels);
    if (format == Format::Pcm16)
        _pcm16.assign(n, 0);
    else
        _float.assign(n, 0.0f);
}

// count is in single values but offsetSamples is in frames. For 100 stereo frames, offset 90
// starts at value 180 of 200, so 20 values fit and 21 do not. Comparing with total - start avoids
// the overflow that start + count could have.
bool AudioClip::Fits(size_t count, int32_t offsetSamples) const {
    if (offsetSamples < 0) return false;
    size_t total = static_cast<size_t>(_samples) * static_cast<size_t>(_channels);
    size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(_channels);
    return start <= total && count <= total - start;
}

// A refused write changes neither the data nor the version. An accepted one raises the version
// even when count is 0.
bool AudioClip::SetData(const float* data, size_t count, int32_t offsetSamples) {
    if (!data || !Fits(count, offsetSamples)) return false;
    size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(_channels);
    for (size_t i = 0; i < count; ++i) {
        if (_format == Format::Pcm16)
            _pcm16[start + i] = ToPcm16(data[i]);
        else
            _float[start + i] = std::clamp(data[i], -1.0f, 1.0f);
    }
    ++_version;
    return true;
}

bool AudioClip::SetData(const int16_t* data, size_t count, int32_t offsetSamples) {
    if (!data || !Fits(count, offsetSamples)) return false;
    size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(_channels);
    for (size_t i = 0; i < count; ++i) {
        if (_format == Format::Pcm16)
            _pcm16[start + i] = data[i];
        else
            _float[start + i] = FromPcm16(data[i]);
    }
    ++_version;
    return true;
}

bool AudioClip::GetData(float* out, size_t count, int32_t offsetSamples) const {
    if (!out || !Fits(count, offsetSamples)) return false;
    size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(_channels);
    for (size_t i = 0; i < count; ++i)
        out[i] = _format == Format::Pcm16 ? FromPcm16(_pcm16[start + i]) : _float[start + i];
    return true;
}

}  // namespace engine
