#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Color32.h"
#include "engine/render/Material.h"

namespace engine {

// A CPU-simulated particle effect, drawn by the desktop as camera-facing quads with `material`.
//
// It simulates in its own LateUpdate, after every Update and routine of the frame, on scaled
// game time (unscaled with useUnscaledTime), so a Play from gameplay code shows the same frame
// and a time scale of 0 freezes it. Particles live in a buffer of maxParticles made when the
// system is enabled (again on a Play after maxParticles grew); nothing is allocated per frame. Random values come from the
// engine's global source, so seeded runs repeat.
//
// Life: Play starts the clock (emission begins after startDelay); a looping system emits until
// stopped, a one-shot one for `duration`. isPlaying stays true until emission is over and the
// last particle has died: Stop ends emission and lets live particles finish, Stop with
// StopEmittingAndClear and Clear drop them. Deactivating the object stops and clears it;
// activating it plays it again when playOnAwake is set. Play, Stop, Pause and Clear act on the
// particle systems below this one too unless told otherwise.
class ParticleSystem final : public MonoBehaviour {
public:
    enum class SimulationSpace : int32_t { Local = 0, World = 1 };
    enum class ShapeType : int32_t { Sphere = 0, Hemisphere = 1, Cone = 2, Box = 3 };
    enum class StopBehavior : int32_t { StopEmittingAndClear = 0, StopEmitting = 1 };

    // A value, or a random one between two (drawn per particle). Content: 5, [2, 4] or
    // {"min": 2, "max": 4}.
    struct MinMaxCurve {
        float min = 0.0f;
        float max = 0.0f;
        MinMaxCurve() = default;
        MinMaxCurve(float constant) : min(constant), max(constant) {}
        MinMaxCurve(float lo, float hi) : min(lo), max(hi) {}
        float Evaluate() const;
        bool operator==(const MinMaxCurve&) const = default;
    };
    // A colour, or a random blend of two. Content: a colour or {"min": colour, "max": colour}.
    struct MinMaxGradient {
        Color min = Color::white();
        Color max = Color::white();
        MinMaxGradient() = default;
        MinMaxGradient(const Color& c) : min(c), max(c) {}
        MinMaxGradient(const Color& a, const Color& b) : min(a), max(b) {}
        Color Evaluate() const;
    };
    // `minCount`..`maxCount` particles at `time` seconds into each cycle, repeated `cycleCount`
    // times (0: until the cycle ends) every `repeatInterval` seconds.
    struct Burst {
        float time = 0.0f;
        int32_t minCount = 30;
        int32_t maxCount = 30;
        int32_t cycleCount = 1;
        float repeatInterval = 0.01f;
        float probability = 1.0f;  // 0..1, drawn per firing
    };
    // Where particles start and which way they fly, in the system's own axes: a sphere or
    // hemisphere (outwards, the hemisphere along +z), a cone opening `angle` degrees around +z
    // from a disc of `radius`, a box of `boxSize` (along +z). Disabled: from the centre along +z.
    struct ShapeModule {
        bool enabled = true;
        ShapeType shapeType = ShapeType::Cone;
        float radius = 1.0f;
        float angle = 25.0f;
        Vector3 boxSize = Vector3::one();
        bool emitFromShell = false;  // spheres: on the surface instead of inside
    };
    // Multiplies the start colour, from `start` at birth to `end` at death.
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color start = Color::white();
        Color end = Color::white();
    };
    // Multiplies the start size, from `start` at birth to `end` at death.
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1.0f;
        float end = 1.0f;
    };

    // One live particle. Position and velocity are in the simulation space (ParticlesToWorld).
    struct Particle {
        Vector3 position;
        Vector3 velocity;     // m/s
        float rotation = 0;   // degrees about the view axis
        float startSize = 1;  // m
        float size = 1;       // m, as drawn now
        float startLifetime = 1;
        float remainingLifetime = 1;
        Color startColor;
        Color32 color;  // as drawn now
    };

    static constexpr float GRAVITY = 9.81f;  // m/s², scaled by gravityModifier

    // Main module.
    float duration = 5.0f;  // seconds of one cycle
    bool looping = true;
    float startDelay = 0.0f;
    MinMaxCurve startLifetime{5.0f};  // seconds
    MinMaxCurve startSpeed{5.0f};     // m/s
    MinMaxCurve startSize{1.0f};      // m
    MinMaxCurve startRotation{0.0f};  // degrees
    MinMaxGradient startColor;
    float gravityModifier = 0.0f;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int32_t maxParticles = 1000;

    // Emission module.
    bool emissionEnabled = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<Burst> bursts;

    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;

    // Drawing.
    Handle<Material> material;
    int32_t sortingOrder = 0;

    ParticleSystem() = default;
    ~ParticleSystem() override;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits `count` particles at once, playing or not.
    void Emit(int32_t count);
    // Advances the simulation by `deltaTime` seconds (what LateUpdate does with the frame time).
    void Step(float deltaTime);

    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _paused; }
    bool isStopped() const { return !_playing && !_paused && _count == 0; }
    bool isEmitting() const { return _playing && !_paused && !_stopEmitting && !_emissionDone; }
    // Playing or holding particles, this one or (withChildren) one below it.
    bool IsAlive(bool withChildren = true) const;
    int32_t particleCount() const { return _count; }
    // Seconds into the current cycle.
    float time() const;

    // The live particles: valid until the next simulation step or change of this system.
    const Particle* particles() const { return _particles.data(); }
    // From the simulation space to the world: the object's matrix for Local, identity for World.
    Matrix4x4 ParticlesToWorld() const;
    // Whether ParticleRegistry lists it (enabled on an active object).
    bool isDrawn() const { return _registryIndex >= 0; }

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ParticleRegistry;
    template <typename Fn>
    void ForEach(bool withChildren, Fn&& fn);
    void PlaySelf();
    void StopSelf(StopBehavior behavior);
    void EnsureCapacity();
    void SpawnOne();
    void SampleShape(Vector3& position, Vector3& direction) const;
    void EmitInterval(double from, double to);
    void FireBursts(double cycleStart, double from, double to);

    std::vector<Particle> _particles;
    int32_t _count = 0;
    bool _playing = false;
    bool _paused = false;
    bool _stopEmitting = false;
    bool _emissionDone = false;
    double _time = 0.0;  // seconds since Play, at simulationSpeed
    double _emitCarry = 0.0;
    int32_t _registryIndex = -1;
};

}  // namespace engine
