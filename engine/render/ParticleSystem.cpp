/*
 * Simulates particles on the CPU and reads their settings from content. Live particles fill the
 * first _count slots of a buffer that SpawnOne appends to and Step compacts. LateUpdate calls
 * Step, which ages and moves the living, then turns elapsed time into new particles through
 * EmitInterval and FireBursts. Play, Stop, Pause and Clear only change flags, clocks and the
 * count, on this system and optionally on those below it; Step acts on them later and ends
 * playback once emission is over and no particle is left.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/AnimationFieldTraits.h"
#include "engine/render/ParticleRegistry.h"

namespace engine {

TR_NAMED_ENUM_FIELD(ParticleSystem::SimulationSpace, "Local", "World");
TR_NAMED_ENUM_FIELD(ParticleSystem::ShapeType, "Sphere", "Hemisphere", "Cone", "Box");

template <>
struct FieldTraits<ParticleSystem::MinMaxCurve> {
    // Accepts 2, [1, 3] or {"min": 1, "max": 3}. The bounds are kept in the order given, and on
    // any other form the old value stays untouched.
    static bool Read(ParticleSystem::MinMaxCurve& v, const nlohmann::json& j, FieldReadContext& ctx) {
        if (j.is_number()) {
            v = ParticleSystem::MinMaxCurve(j.get<float>());
            return true;
        }
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            v = ParticleSystem::MinMaxCurve(j[0].get<float>(), j[1].get<float>());
            return true;
        }
        if (j.is_object() && j.size() == 2 && j.contains("min") && j.contains("max") && j["min"].is_number() &&
            j["max"].is_number()) {
            v = ParticleSystem::MinMaxCurve(j["min"].get<float>(), j["max"].get<float>());
            return true;
        }
        ctx.Error("expected a number, [min, max] or {\"min\": number, \"max\": number}");
        return false;
    }
    static void Remap(ParticleSystem::MinMaxCurve&, const RemapTable&) {}
    static void Hash(const ParticleSystem::MinMaxCurve& v, StateHasher& h) { h.F32(v.min), h.F32(v.max); }
    static std::string Describe(const ParticleSystem::MinMaxCurve& v) {
        return v.min == v.max ? fmt::format("{}", v.min) : fmt::format("[{}, {}]", v.min, v.max);
    }
};

template <>
struct FieldTraits<ParticleSystem::MinMaxGradient> {
    static bool Read(ParticleSystem::MinMaxGradient& v, const nlohmann::json& j, FieldReadContext& ctx) {
        if (j.is_object()) {
            // Any object is taken as a min/max pair, so a single colour has to come in another
            // form.
            if (j.size() != 2 || !j.contains("min") || !j.contains("max"))
                return ctx.Error("expected a colour or {\"min\": colour, \"max\": colour}"), false;
            Color a, b;
            ctx.PushPointer("min");
            bool ok = FieldTraits<Color>::Read(a, j["min"], ctx);
            ctx.PopPointer();
            ctx.PushPointer("max");
            // The read stands before "&& ok" so that a bad min does not skip max, and errors in
            // both are reported.
            ok = FieldTraits<Color>::Read(b, j["max"], ctx) && ok;
            ctx.PopPointer();
            if (ok) v = ParticleSystem::MinMaxGradient(a, b);
            return ok;
        }
        Color c;
        if (!FieldTraits<Color>::Read(c, j, ctx)) return false;
        v = ParticleSystem::MinMaxGradient(c);
        return true;
    }
    static void Remap(ParticleSystem::MinMaxGradient&, const RemapTable&) {}
    static void Hash(const ParticleSystem::MinMaxGradient& v, StateHasher& h) {
        FieldTraits<Color>::Hash(v.min, h);
        FieldTraits<Color>::Hash(v.max, h);
    }
    static std::string Describe(const ParticleSystem::MinMaxGradient& v) {
        return v.min == v.max ? FieldTraits<Color>::Describe(v.min)
                              : FieldTraits<Color>::Describe(v.min) + " .. " + FieldTraits<Color>::Describe(v.max);
    }
};

TR_REGISTER_NAMED(ParticleSystemBurst, ParticleSystem::Burst, void, "ParticleSystem.Burst") {
    TR_FIELD(time);
    TR_FIELD(minCount);
    TR_FIELD(maxCount);
    TR_FIELD(cycleCount);
    TR_FIELD(repeatInterval);
    TR_FIELD(probability);
}

TR_REGISTER_NAMED(ParticleSystemShapeModule, ParticleSystem::ShapeModule, void, "ParticleSystem.ShapeModule") {
    TR_FIELD(enabled);
    TR_FIELD(shapeType);
    TR_FIELD(radius);
    TR_FIELD(angle);
    TR_FIELD(boxSize);
    TR_FIELD(emitFromShell);
}

TR_REGISTER_NAMED(ParticleSystemColorOverLifetime, ParticleSystem::ColorOverLifetimeModule, void,
                  "ParticleSystem.ColorOverLifetimeModule") {
    TR_FIELD(enabled);
    TR_FIELD(start);
    TR_FIELD(end);
}

TR_REGISTER_NAMED(ParticleSystemSizeOverLifetime, ParticleSystem::SizeOverLifetimeModule, void,
                  "ParticleSystem.SizeOverLifetimeModule") {
    TR_FIELD(enabled);
    TR_FIELD(start);
    TR_FIELD(end);
}

TR_REGISTER_TYPE(ParticleSystem, MonoBehaviour) {
    TR_FIELD(duration);
    TR_FIELD(looping);
    TR_FIELD(startDelay);
    TR_FIELD(startLifetime);
    TR_FIELD(startSpeed);
    TR_FIELD(startSize);
    TR_FIELD(startRotation);
    TR_FIELD(startColor);
    TR_FIELD(gravityModifier);
    TR_FIELD(simulationSpace);
    TR_FIELD(simulationSpeed);
    TR_FIELD(useUnscaledTime);
    TR_FIELD(playOnAwake);
    TR_FIELD(maxParticles);
    TR_FIELD(emissionEnabled);
    TR_FIELD(rateOverTime);
    TR_FIELD(bursts);
    TR_FIELD(shape);
    TR_FIELD(colorOverLifetime);
    TR_FIELD(sizeOverLifetime);
    TR_FIELD(material);
    TR_FIELD(sortingOrder);
}

// Equal bounds return without a random draw, so constant settings do not advance the random
// sequence.
float ParticleSystem::MinMaxCurve::Evaluate() const { return min == max ? min : Random::Range(min, max); }

Color ParticleSystem::MinMaxGradient::Evaluate() const {
    // One random factor blends all channels together, so results lie on the straight line between
    // the two colours.
    return min == max ? min : Color::Lerp(min, max, Random::value());
}

ParticleSystem::~ParticleSystem() { ParticleRegistry::Remove(this); }

// Calls fn on this system first, then depth first on the system of each object below it. Objects
// without a system are still descended into.
template <typename Fn>
void ParticleSystem::ForEach(bool withChildren, Fn&& fn) {
    fn(*this);
    if (!withChildren || !transform()) return;
    // Walks the children directly: no list is built.
    struct Walker {
        static void Visit(Transform* t, Fn& f) {
            for (Transform* c : t->Children()) {
                if (auto* ps = c->gameObject()->GetComponent<ParticleSystem>()) f(*ps);
                Visit(c, f);
            }
        }
    };
    Walker::Visit(transform(), fn);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) { ps.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& ps) { ps.StopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        // An idle system is not marked paused, because PlaySelf would then merely lift the pause
        // instead of starting it.
        if (ps._playing || ps._count > 0) ps._paused = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        ps._count = 0;
        // With emission over and the particles gone, nothing remains to play. A system that is
        // still emitting carries on from an empty buffer.
        if (ps._stopEmitting || ps._emissionDone) ps._playing = false;
    });
}

// Lifts a pause without touching the clock, does nothing while already emitting, and otherwise
// restarts from time 0. Particles still alive from the previous run stay, since _count is not
// reset.
void ParticleSystem::PlaySelf() {
    if (_paused) {
        _paused = false;
        return;
    }
    if (isEmitting()) return;
    EnsureCapacity();
    _playing = true;
    _stopEmitting = false;
    _emissionDone = false;
    _time = 0.0;
    _emitCarry = 0.0;
}

// Lifting the pause lets leftover particles live out their time, and makes the next Play restart
// rather than resume. While some remain, _playing stays set until Step sees the last one die.
void ParticleSystem::StopSelf(StopBehavior behavior) {
    _paused = false;
    _stopEmitting = true;
    if (behavior == StopBehavior::StopEmittingAndClear) _count = 0;
    if (_count == 0) _playing = false;
}

// The buffer grows but never shrinks; SpawnOne applies a lowered maxParticles itself. A raised one
// takes effect only when this runs again, on enabling, a fresh start or Emit.
void ParticleSystem::EnsureCapacity() {
    size_t wanted = static_cast<size_t>(std::max(maxParticles, 0));
    if (_particles.size() < wanted) _particles.resize(wanted);
}

void ParticleSystem::Emit(int32_t count) {
    EnsureCapacity();
    for (int32_t i = 0; i < count; ++i) SpawnOne();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_playing || _count > 0) return true;
    if (!withChildren || !transform()) return false;
    struct Walker {
        static bool Visit(const Transform* t) {
            for (Transform* c : t->Children()) {
                // Each child is asked only about itself, since Visit already does the descent;
                // passing true would walk the same subtrees repeatedly.
                if (auto* ps = c->gameObject()->GetComponent<ParticleSystem>(); ps && ps->IsAlive(false)) return true;
                if (Visit(c)) return true;
            }
            return false;
        }
    };
    return Walker::Visit(transform());
}

// Playback position without the start delay. With a delay of 1, a duration of 5 and _time at 7.5,
// a looping system gives 1.5 and a non-looping one stays at 5.
float ParticleSystem::time() const {
    double t = std::max(0.0, _time - startDelay);
    if (duration <= 0.0f) return 0.0f;
    if (looping) return static_cast<float>(std::fmod(t, static_cast<double>(duration)));
    return static_cast<float>(std::min(t, static_cast<double>(duration)));
}

Matrix4x4 ParticleSystem::ParticlesToWorld() const {
    // World-space particles were already carried into the world by SpawnOne, so applying the
    // object's matrix again would displace them twice.
    if (simulationSpace == SimulationSpace::World || !transform()) return Matrix4x4::identity();
    return transform()->localToWorldMatrix();
}

void ParticleSystem::OnEnable() {
    ParticleRegistry::Add(this);
    // The buffer is made here, while the scene loads, rather than at a first Play mid-race.
    EnsureCapacity();
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    ParticleRegistry::Remove(this);
    // Clearing here means that a system enabled again starts with no old particles.
    StopSelf(StopBehavior::StopEmittingAndClear);
}

void ParticleSystem::LateUpdate() { Step(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

// Picks a start point and direction in the object's local space. The defaults, the origin and
// forward, stand when the shape is disabled, and a box keeps the forward direction.
void ParticleSystem::SampleShape(Vector3& position, Vector3& direction) const {
    position = Vector3();
    direction = Vector3::forward();
    if (!shape.enabled) return;
    switch (shape.shapeType) {
        case ShapeType::Sphere:
        case ShapeType::Hemisphere: {
            Vector3 d = Random::onUnitSphere();
            if (shape.shapeType == ShapeType::Hemisphere && d.z < 0.0f) d.z = -d.z;
            // Volume grows with the cube of the radius, so the cube root spreads points evenly
            // instead of crowding the centre: a draw of 0.125 lands at half the radius, which
            // encloses an eighth of the volume.
            float r = shape.emitFromShell ? shape.radius : shape.radius * std::cbrt(Random::value());
            position = d * r;
            direction = d;
            break;
        }
        case ShapeType::Cone: {
            // A point on the base disc; the further out, the more it leans out, up to `angle`.
            float a = Random::Range(0.0f, 2.0f * Mathf::PI);
            // The square root does the same for the area of a disc: a draw of 0.25 gives half the
            // radius.
            float f = std::sqrt(Random::value());
            Vector3 radial(std::cos(a) * f, std::sin(a) * f, 0.0f);
            position = radial * shape.radius;
            // The tangent grows without bound towards 90 degrees, hence the limit of 89. At 45 it
            // is 1, so a particle at the rim leans 45 degrees and one halfway out about 27.
            float lean = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            direction = (Vector3::forward() + radial * lean).normalized();
            break;
        }
        case ShapeType::Box: {
            position =
                Vector3(Random::Range(-0.5f, 0.5f) * shape.boxSize.x, Random::Range(-0.5f, 0.5f) * shape.boxSize.y,
                        Random::Range(-0.5f, 0.5f) * shape.boxSize.z);
            break;
        }
    }
}

// Appends one particle, or silently drops it when the buffer or maxParticles is full.
void ParticleSystem::SpawnOne() {
    int32_t cap = std::min(static_cast<int32_t>(_particles.size()), std::max(maxParticles, 0));
    if (_count >= cap) return;
    Vector3 position, direction;
    SampleShape(position, direction);
    float speed = startSpeed.Evaluate();
    float lifetime = startLifetime.Evaluate();
    float size = startSize.Evaluate();
    float rotation = startRotation.Evaluate();
    Color color = startColor.Evaluate();
    // Step divides by the start lifetime to get the age, so a particle without a positive lifetime
    // must never enter the buffer.
    if (lifetime <= 0.0f) return;
    // The transform is applied once, at birth, so later movement of the object does not drag these
    // particles along.
    if (simulationSpace == SimulationSpace::World && transform()) {
        position = transform()->TransformPoint(position);
        direction = transform()->TransformDirection(direction);
    }
    Particle& p = _particles[static_cast<size_t>(_count++)];
    p.position = position;
    p.velocity = direction * speed;
    p.rotation = rotation;
    p.startSize = size;
    p.size = size * (sizeOverLifetime.enabled ? sizeOverLifetime.start : 1.0f);
    p.startLifetime = p.remainingLifetime = lifetime;
    p.startColor = color;
    p.color = Color32::FromColor(colorOverLifetime.enabled ? color * colorOverLifetime.start : color);
}

// Called with slices that lie within one cycle. For a burst at 0.5 repeating every 1 second, in a
// cycle that starts at 5, the firings are 5.5, 6.5 and so on; the slice from 6 to 7 starts at k =
// ceil(0.5) = 1 and fires only 6.5.
void ParticleSystem::FireBursts(double cycleStart, double from, double to) {
    // Bursts whose firing times fall in [from, to) of the cycle that started at cycleStart.
    for (const Burst& b : bursts) {
        int32_t cycles = b.cycleCount;
        // The floor of 0.01 avoids a division by zero below and keeps the loop advancing when no
        // repeat interval is set.
        double interval = std::max(static_cast<double>(b.repeatInterval), 0.01);
        double first = cycleStart + b.time;
        if (b.time < 0.0f || b.time >= duration) continue;
        // The small slack stops a quotient that rounding pushed just above a whole number from
        // skipping that firing; the test against from below drops it if it really is too early.
        double k0 = from > first ? std::ceil((from - first) / interval - 1e-9) : 0.0;
        for (double k = k0;; k += 1.0) {
            // A cycle count of zero or less sets no limit, so the burst repeats until the cycle
            // ends.
            if (cycles > 0 && k >= cycles) break;
            double at = first + k * interval;
            if (at >= to || at >= cycleStart + duration) break;
            if (at < from) continue;
            // Chance is drawn anew for each repeat, so one missed firing does not cancel the later
            // ones.
            if (b.probability < 1.0f && Random::value() > b.probability) continue;
            int32_t n = b.minCount >= b.maxCount ? b.minCount : Random::Range(b.minCount, b.maxCount + 1);
            for (int32_t i = 0; i < n; ++i) SpawnOne();
        }
    }
}

void ParticleSystem::EmitInterval(double from, double to) {
    // Emission time runs from 0 at the end of the start delay; cycles restart the bursts.
    if (to <= from || duration <= 0.0f) return;
    double d = duration;
    if (!looping) {
        to = std::min(to, d);
        if (to > from) {
            _emitCarry += rateOverTime * (to - from);
            FireBursts(0.0, from, to);
        }
        return;
    }
    // Cuts the interval at cycle boundaries so that bursts restart in each. With a duration of 5,
    // the step from 4.9 to 5.1 becomes 4.9 to 5 in the cycle at 0, then 5 to 5.1 in the cycle at
    // 5.
    while (from < to) {
        // The slack places a start that rounding left just under a boundary in the new cycle.
        double cycleStart = std::floor(from / d + 1e-9) * d;
        double end = std::min(to, cycleStart + d);
        _emitCarry += rateOverTime * (end - from);
        FireBursts(cycleStart, from, end);
        // Leaves the loop if rounding yields a slice without length, which would otherwise repeat
        // forever.
        if (end <= from) break;
        from = end;
    }
}

// Existing particles are advanced before new ones are spawned, so a particle emitted here is
// neither aged nor moved until the next step. Negative time or speed counts as zero, which freezes
// the system.
void ParticleSystem::Step(float deltaTime) {
    if (_paused || (!_playing && _count == 0)) return;
    double dt = static_cast<double>(std::max(deltaTime, 0.0f)) * std::max(simulationSpeed, 0.0f);
    if (dt <= 0.0) return;
    auto fdt = static_cast<float>(dt);

    Vector3 gravity = Vector3(0.0f, -GRAVITY * gravityModifier, 0.0f);
    // Local particles store positions and velocities in the object's space, so world-down gravity
    // must be turned into that space to keep pulling down when the object is rotated.
    if (simulationSpace == SimulationSpace::Local && transform())
        gravity = transform()->InverseTransformDirection(gravity);
    for (int32_t i = 0; i < _count;) {
        Particle& p = _particles[static_cast<size_t>(i)];
        p.remainingLifetime -= fdt;
        if (p.remainingLifetime <= 0.0f) {
            // The last live particle fills the gap and i stays put, so the moved one is still
            // advanced in this step. The buffer therefore does not keep birth order.
            p = _particles[static_cast<size_t>(--_count)];
            continue;
        }
        p.velocity += gravity * fdt;
        p.position += p.velocity * fdt;
        // Runs from 0 at birth towards 1 at death: with a lifetime of 2 and 0.5 left, the age is
        // 0.75.
        float age = 1.0f - p.remainingLifetime / p.startLifetime;
        if (sizeOverLifetime.enabled)
            p.size = p.startSize * Mathf::Lerp(sizeOverLifetime.start, sizeOverLifetime.end, age);
        if (colorOverLifetime.enabled)
            p.color =
                Color32::FromColor(p.startColor * Color::Lerp(colorOverLifetime.start, colorOverLifetime.end, age));
        ++i;
    }

    if (_playing && !_stopEmitting && !_emissionDone) {
        double from = _time - startDelay;
        _time += dt;
        double to = _time - startDelay;
        if (to > 0.0) {
            // Time inside the start delay is cut off: with a delay of 1, a step from 0.9 to 1.1
            // emits only for the last 0.1.
            if (emissionEnabled) EmitInterval(std::max(from, 0.0), to);
            // Set even when emission is disabled, so that a non-looping system still comes to an
            // end.
            if (!looping && to >= duration) _emissionDone = true;
        }
        // A hair of slack so that rate × time landing on a whole number counts it.
        auto n = static_cast<int32_t>(std::floor(_emitCarry + 1e-6));
        if (n > 0) {
            // The fraction carries over, which keeps the rate right at any frame time: at 25 per
            // second and steps of 0.1, the carry of 2.5 spawns 2, then 0.5 + 2.5 spawns 3.
            _emitCarry -= n;
            for (int32_t i = 0; i < n; ++i) SpawnOne();
        }
    }
    // Checked after spawning, so particles born in the final step keep the system playing until
    // they die.
    if (_playing && (_stopEmitting || _emissionDone) && _count == 0) _playing = false;
}

}  // namespace engine
