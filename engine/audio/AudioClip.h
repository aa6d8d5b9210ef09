#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// A sound made by code: interleaved PCM, mono or stereo, 16-bit or float. `samples` counts
// frames (one value per channel each); `length` is samples / frequency seconds. A shared
// resource owned by whoever made it (usually the art registry).
class AudioClip final : public Object {
public:
    enum class Format : int32_t { Pcm16 = 0, Float32 = 1 };

    // None (and a log line) for fewer than one frame, channels other than 1 or 2, or a rate <= 0.
    static std::unique_ptr<AudioClip> Create(std::string name, int32_t lengthSamples, int32_t channels,
                                             int32_t frequency, Format format = Format::Float32);

    int32_t samples() const { return _samples; }
    int32_t channels() const { return _channels; }
    int32_t frequency() const { return _frequency; }
    Format format() const { return _format; }
    // Seconds.
    float length() const { return static_cast<float>(static_cast<double>(_samples) / _frequency); }
    double lengthAsDouble() const { return static_cast<double>(_samples) / _frequency; }

    // Interleaved values written from frame `offsetSamples`; false when they do not fit. Floats
    // are clamped to -1..1; either form converts to the clip's format.
    bool SetData(const float* data, size_t count, int32_t offsetSamples = 0);
    bool SetData(const int16_t* data, size_t count, int32_t offsetSamples = 0);
    // Interleaved values as floats from frame `offsetSamples`; false when they do not fit.
    bool GetData(float* out, size_t count, int32_t offsetSamples = 0) const;

    // The stored data: one of the two is filled, by format.
    const std::vector<int16_t>& Pcm16() const { return _pcm16; }
    const std::vector<float>& Float32() const { return _float; }
    // Bumped by every SetData, so an output knows to upload again.
    uint32_t version() const { return _version; }

private:
    AudioClip(std::string name, int32_t samples, int32_t channels, int32_t frequency, Format format);
    bool Fits(size_t count, int32_t offsetSamples) const;

    int32_t _samples;
    int32_t _channels;
    int32_t _frequency;
    Format _format;
    std::vector<int16_t> _pcm16;
    std::vector<float> _float;
    uint32_t _version = 0;
};

}  // namespace engine
